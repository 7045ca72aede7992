// The SF16-FMP/FMI tuner card: a 24-bit synthesizer word shifted in through its byte port, a signal
// detector read at port + 1, and the sound switched by the port value.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/machine/TunerCardDevice.h"
#include "platform/machine/cards/RadioBand.h"

namespace machine {

class FmiCard : public TunerCardDevice {
  public:
    // Port bits.
    static constexpr std::uint8_t kEnable = 0x01;
    static constexpr std::uint8_t kClock = 0x02;
    static constexpr std::uint8_t kData = 0x04;
    static constexpr std::uint8_t kSoundOn = 0x08;
    static constexpr std::uint8_t kSignalRequest = 0x10;
    // Status bit at port + 1: clear while a carrier is received.
    static constexpr std::uint8_t kNoSignal = 0x02;
    static constexpr int kWordBits = 24;
    static constexpr std::int64_t kStepHz = 50'000;

    FmiCard(std::uint16_t port, std::shared_ptr<const RadioBand> band);

    std::uint8_t read(std::uint16_t port) override;
    void write(std::uint16_t port, std::uint8_t value) override;
    void describe(std::map<std::string, std::string>& state) const override;
    TunerSound sound() const override;

    // The last latched word: divider in bits 0-15, control byte in bits 16-23.
    std::optional<std::uint32_t> word() const { return m_word; }
    std::optional<std::int64_t> tunedHz() const;
    bool muted() const { return (m_port & kSoundOn) == 0; }
    bool signal() const;

  private:
    std::shared_ptr<const RadioBand> m_band;
    std::uint8_t m_port = 0;
    std::uint32_t m_shift = 0;
    bool m_shifted = false; // a bit was clocked in since enable rose
    std::optional<std::uint32_t> m_word;
};

} // namespace machine
