// SF16-FMP/FMI: the tune's exact port trace through the driver, the signal test, mute, and the
// cases without a card or a driver.
#include "tests/cards/CardFixture.h"

#include "core/TunerControl.h"

namespace {

using namespace cardtest;
using machine::FmiCard;

using FmiTrace = CardFixture<FmiCard>;

// The 24-bit word from bit 0: 1 for a 0 bit and 5 for a 1 bit, each written twice, then with the clock.
std::vector<machine::PortAccess> wordAccesses(std::uint32_t word) {
    std::vector<machine::PortAccess> accesses;
    for (int bit = 0; bit < 24; ++bit) {
        const std::uint8_t value = ((word >> bit) & 1u) != 0 ? 5 : 1;
        for (const std::uint8_t v : {value, value, std::uint8_t(value + 2), std::uint8_t(value + 2)}) {
            accesses.push_back(out(kTunerPort, v));
        }
    }
    return accesses;
}

TEST_F(FmiTrace, TuneTo100MHzIsTheWordTheTwoWaitsAndTheUnmute) {
    const bool signal = TunerSetFrequency(100.00, false);

    // With the clock moving 10 ms a reading: six quiet writes within 0.06 s, fifteen status reads
    // within 0.14 s.
    auto expected = wordAccesses(0xC00000 | 0x08A6);
    expected.push_back(out(kTunerPort, 0x00));
    expected.insert(expected.end(), 6, out(kTunerPort, 0x00));
    expected.push_back(out(kTunerPort, 0x10));
    expected.insert(expected.end(), 15, in(kStatusPort, 0xFD));
    expected.push_back(out(kTunerPort, 0xC8));
    EXPECT_EQ(cardAccesses(), expected);

    EXPECT_TRUE(signal);
    EXPECT_EQ(card->tunedHz(), 100'000'000);
    EXPECT_FALSE(card->muted());
    EXPECT_EQ(host->driverState().MuteFlag, 0);
    EXPECT_EQ(host->counts().opens, 1);
}

TEST_F(FmiTrace, WordFor1974StartsWithItsLowBitsAndEndsWithTheControlByte) {
    TunerSetFrequency(88.00, false);
    const auto writes = tunerWrites();
    ASSERT_GE(writes.size(), 96u);
    EXPECT_EQ(std::vector<std::uint8_t>(writes.begin(), writes.begin() + 8),
              (std::vector<std::uint8_t>{1, 1, 3, 3, 5, 5, 7, 7}));
    std::vector<std::uint8_t> controlByte;
    for (int bit = 0; bit < 8; ++bit) {
        controlByte.push_back(writes[64 + 4 * bit]);
    }
    EXPECT_EQ(controlByte, (std::vector<std::uint8_t>{1, 1, 1, 1, 1, 1, 5, 5}));
    EXPECT_EQ(card->word(), 0xC00000u | 1974);
}

TEST_F(FmiTrace, SignalTestFindsStationsAndMissesBetweenThem) {
    struct Case {
        double megahertz;
        bool signal;
    };
    // 95.55 truncates to the divider of 95.50; 97.00 and 88.00 have nothing near them.
    for (const auto& [megahertz, signal] : std::initializer_list<Case>{
             {95.50, true}, {95.55, true}, {97.00, false}, {100.00, true}, {88.00, false}}) {
        EXPECT_EQ(TunerSetFrequency(megahertz, false), signal) << megahertz;
    }
}

TEST_F(FmiTrace, MutedTuneAndMuteSwitchEndWithTheMutedValueAndTheFlag) {
    TunerMuted = true;
    TunerSetFrequency(95.50, true);
    auto writes = tunerWrites();
    EXPECT_EQ(std::vector<std::uint8_t>(writes.end() - 2, writes.end()),
              (std::vector<std::uint8_t>{0x00, 0xC0}));
    EXPECT_TRUE(card->muted());
    EXPECT_EQ(host->driverState().MuteFlag, 1);

    clearTrace();
    TunerSetMute(false);
    EXPECT_EQ(tunerWrites(), (std::vector<std::uint8_t>{0xC8}));
    EXPECT_FALSE(card->muted());
    EXPECT_EQ(host->driverState().MuteFlag, 0);
}

TEST_F(FmiTrace, UnknownCardTypeTouchesNoPortAndOnlySetsTheFlag) {
    CardType = 3;
    EXPECT_FALSE(TunerSetFrequency(100.00, false));
    TunerSetMute(false);
    EXPECT_TRUE(host->pc().trace().empty());
    EXPECT_EQ(host->driverState().MuteFlag, 0);
    EXPECT_FALSE(card->word());
}

// A card whose detector changes its answer after the first status read of a tune.
class ChangingFmiCard : public FmiCard {
  public:
    using FmiCard::FmiCard;
    bool signalAtFirstRead = true;

    std::uint8_t read(std::uint16_t port) override {
        if (port != kStatusPort) {
            return FmiCard::read(port);
        }
        const bool first = !readSinceRequest_;
        readSinceRequest_ = true;
        return first == signalAtFirstRead ? 0xFD : 0xFF;
    }
    void write(std::uint16_t port, std::uint8_t value) override {
        readSinceRequest_ = false;
        FmiCard::write(port, value);
    }

  private:
    bool readSinceRequest_ = false;
};

} // namespace

template <> std::int16_t cardtest::CardFixture<ChangingFmiCard>::cardType() {
    return 0;
}

namespace {

using ChangingFmi = CardFixture<ChangingFmiCard>;

// Only the last status byte of the wait decides.
TEST_F(ChangingFmi, SignalIsTheLastStatusReadNotAnyOrTheFirst) {
    for (const bool signalAtFirstRead : {true, false}) {
        card->signalAtFirstRead = signalAtFirstRead;
        EXPECT_EQ(TunerSetFrequency(97.00, false), !signalAtFirstRead) << signalAtFirstRead;
    }
}

// Without the driver every status read gives 0, which counts as a signal.
TEST_F(FmiTrace, WithoutTheDriverTheTuneReportsASignal) {
    host->setDriverMissing(true);
    EXPECT_TRUE(TunerSetFrequency(97.00, false));
    EXPECT_TRUE(host->pc().trace().empty());
}

// The waits read only the tuner clock: a clock that stands still for a while and then leaps ahead
// (as the time of day might) neither stretches nor cuts them beyond what it reports.
TEST_F(FmiTrace, WaitsFollowTheTunerClockAlone) {
    clock.step = std::chrono::milliseconds(1);
    TunerSetFrequency(100.00, false);
    const auto accesses = cardAccesses();
    const auto quietWrites = std::count(accesses.begin() + 96, accesses.end(), out(kTunerPort, 0x00));
    const auto statusReads =
        std::count_if(accesses.begin(), accesses.end(), [](const machine::PortAccess& a) {
            return a.direction == machine::PortAccess::Direction::In;
        });
    EXPECT_EQ(quietWrites, 1 + 60);
    EXPECT_EQ(statusReads, 1 + 140);

    clearTrace();
    clock.step = std::chrono::hours(24);
    TunerSetFrequency(100.00, false);
    const auto leapt = cardAccesses();
    EXPECT_EQ(std::count(leapt.begin() + 96, leapt.end(), out(kTunerPort, 0x00)), 1);
    EXPECT_EQ(std::count(leapt.begin(), leapt.end(), in(kStatusPort, 0xFD)), 1);
}

} // namespace
