// Runs the tuner core against the real driver and host over an emulated PC holding one of the
// three cards (in process, see HostDos), with a tuner clock that moves only when read.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "core/TunerClock.h"
#include "core/TunerGlobals.h"
#include "platform/machine/cards/Fmd2Card.h"
#include "platform/machine/cards/FmiCard.h"
#include "platform/machine/cards/FmrCard.h"
#include "tests/support/CountingDos.h"
#include "tests/support/HostDos.h"

namespace cardtest {

constexpr std::uint16_t kTunerPort = 0x384;
constexpr std::uint16_t kStatusPort = 0x385;

// Every reading moves the clock on by one step.
class SteppingClock : public TunerClock {
  public:
    std::chrono::nanoseconds step = std::chrono::milliseconds(10);
    std::chrono::nanoseconds now() override { return time_ += step; }

  private:
    std::chrono::nanoseconds time_{};
};

inline std::shared_ptr<const machine::RadioBand> testBand() {
    return std::make_shared<const machine::RadioBand>(
        machine::RadioBand({{72'500'000, "Low"}, {95'500'000, "Middle"}, {100'000'000, "Hundred"}}));
}

using testsupport::CountingDos;

template <typename Card> class CardFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetTunerGlobals();
        CardType = cardType();
        SetTunerClock(&clock);
        plugCard(testBand());
    }

    // A fresh machine whose card receives this band.
    void plugCard(std::shared_ptr<const machine::RadioBand> band) {
        dos::setCurrentDos(nullptr);
        auto owned = std::make_unique<Card>(kTunerPort, std::move(band));
        card = owned.get();
        host = std::make_unique<testsupport::HostDos>("BRENLO", std::move(owned));
        host->setRealSleep(false);
        host->pc().setTracing(true);
        dos.inner = host.get();
        dos.requests = 0;
        dos::setCurrentDos(&dos);
    }

    void TearDown() override {
        dos::setCurrentDos(nullptr);
        SetTunerClock(nullptr);
        ResetTunerGlobals();
    }

    static std::int16_t cardType();

    // Accesses of the card's two ports, in order.
    std::vector<machine::PortAccess> cardAccesses() const {
        std::vector<machine::PortAccess> accesses;
        for (const auto& access : host->pc().trace()) {
            if (access.port == kTunerPort || access.port == kStatusPort) {
                accesses.push_back(access);
            }
        }
        return accesses;
    }

    // Values written to the tuner port, in order.
    std::vector<std::uint8_t> tunerWrites() const {
        std::vector<std::uint8_t> values;
        for (const auto& access : cardAccesses()) {
            if (access.port == kTunerPort && access.direction == machine::PortAccess::Direction::Out) {
                values.push_back(access.value);
            }
        }
        return values;
    }

    void clearTrace() { host->pc().clearTrace(); }

    SteppingClock clock;
    std::unique_ptr<testsupport::HostDos> host;
    CountingDos dos;
    Card* card = nullptr;
};

template <> inline std::int16_t CardFixture<machine::FmiCard>::cardType() {
    return 0;
}
template <> inline std::int16_t CardFixture<machine::Fmd2Card>::cardType() {
    return 1;
}
template <> inline std::int16_t CardFixture<machine::FmrCard>::cardType() {
    return 2;
}

inline machine::PortAccess out(std::uint16_t port, std::uint8_t value) {
    return {port, machine::PortAccess::Direction::Out, value};
}

inline machine::PortAccess in(std::uint16_t port, std::uint8_t value) {
    return {port, machine::PortAccess::Direction::In, value};
}

} // namespace cardtest
