// The SF16-FMR tuner card: a framed serial bus (data, clock, frame) to its tuner, which takes a tune
// frame, control frames and answers 24-bit status frames with its IF counter, and a volume bus
// (data, clock, latch) to its volume chip.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/machine/TunerCardDevice.h"
#include "platform/machine/cards/RadioBand.h"

namespace machine {

class FmrCard : public TunerCardDevice {
  public:
    // Port bits.
    static constexpr std::uint8_t kBusData = 0x01;
    static constexpr std::uint8_t kBusClock = 0x02;
    static constexpr std::uint8_t kBusFrame = 0x04;
    static constexpr std::uint8_t kVolumeLatch = 0x08;
    static constexpr std::uint8_t kVolumeClock = 0x10;
    static constexpr std::uint8_t kVolumeData = 0x20;

    static constexpr std::uint8_t kTuneAddress = 0xD0;
    static constexpr std::uint8_t kStatusAddress = 0xD1;
    static constexpr std::uint8_t kControlAddress = 0xD2;
    static constexpr int kFrameDataBits = 24;

    // Status word bits.
    static constexpr std::uint32_t kCounting = 0x3u << 16;
    static constexpr std::uint32_t kSettled = 1u << 18;

    // Control frame: byte 1 bit 7 starts the counter, byte 3 bit 1 turns the sound on.
    static constexpr std::uint32_t kCounterStart = 0x80;
    static constexpr std::uint32_t kSoundOn = 0x02u << 16;

    // The tuner settles, and the counter finishes, after this many status frames.
    static constexpr int kSettleFrames = 2;
    static constexpr int kCounterFrames = 3;

    static constexpr int kIfCount = 10700; // counter value for a carrier exactly on the IF
    // The counter sees any carrier inside the IF filter, which is wider than a station's window.
    static constexpr std::int64_t kCounterCaptureHz = 150'000;
    static constexpr int kNoCarrierCount = 0; // nothing in the pass band to count
    static constexpr std::int64_t kStepHz = 10'000;

    static constexpr int kVolumeBits = 18;
    static constexpr std::array<std::uint16_t, 16> kVolumeCodes = {
        0x021, 0x084, 0x090, 0x104, 0x110, 0x204, 0x210, 0x402,
        0x404, 0x408, 0x410, 0x801, 0x802, 0x804, 0x808, 0x810,
    };

    FmrCard(std::uint16_t port, std::shared_ptr<const RadioBand> band);

    std::uint8_t read(std::uint16_t port) override;
    void write(std::uint16_t port, std::uint8_t value) override;
    void describe(std::map<std::string, std::string>& state) const override;
    TunerSound sound() const override;

    std::optional<std::uint16_t> divider() const { return m_divider; }
    std::optional<std::int64_t> tunedHz() const;
    std::optional<std::uint32_t> tuneWord() const { return m_tuneWord; }       // divider, then byte 3
    std::optional<std::uint32_t> controlWord() const { return m_controlWord; } // bytes 1-3
    bool muted() const { return !m_soundOn; }
    int counterStarts() const { return m_counterStarts; }
    int statusFrames() const { return m_statusFrames; }
    // The 18 bits last latched into the volume chip, and the level they select (-1: unknown code).
    std::optional<std::uint32_t> volumeBits() const { return m_volumeBits; }
    int volumeLevel() const;

  private:
    void bus(std::uint8_t before, std::uint8_t value);
    void busBit(std::uint8_t data);
    void volumeBus(std::uint8_t before, std::uint8_t value);
    void applyWrite();
    std::uint32_t status();
    int measuredCount() const;

    std::shared_ptr<const RadioBand> m_band;
    std::uint8_t m_port = 0;

    bool m_inFrame = false;
    int m_frameBits = 0;
    std::uint8_t m_address = 0;
    std::uint32_t m_frameData = 0;
    std::uint32_t m_statusWord = 0;
    std::uint8_t m_dataOut = 1; // 1 = the card leaves the data line high

    std::optional<std::uint16_t> m_divider;
    std::optional<std::uint32_t> m_tuneWord;
    std::optional<std::uint32_t> m_controlWord;
    int m_framesSinceTune = 0;
    bool m_counting = false;
    int m_framesSinceCounterStart = 0;
    int m_count = 0;
    int m_counterStarts = 0;
    int m_statusFrames = 0;
    bool m_soundOn = false;

    std::uint32_t m_volumeShift = 0;
    std::optional<std::uint32_t> m_volumeBits;
};

} // namespace machine
