// The SF16-FMD2 tuner card: 25-bit words (9 control bits, 16 value bits) clocked in most significant
// bit first while port bit 2 is low; a hardware search upward whose stop and divider are read back
// through the data bit; the sound switched by port bit 2 together with mixer register 0x48.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/machine/SbMixer.h"
#include "platform/machine/TunerCardDevice.h"
#include "platform/machine/cards/RadioBand.h"

namespace machine {

class Fmd2Card : public TunerCardDevice {
  public:
    // Port bits.
    static constexpr std::uint8_t kData = 0x01;
    static constexpr std::uint8_t kClock = 0x02;
    static constexpr std::uint8_t kReadMode = 0x04; // low while a word is written; also the sound switch
    // Mixer register 0x48: both bits set let the card's sound through.
    static constexpr std::uint8_t kMixerSwitch = 0x48;
    static constexpr std::uint8_t kMixerSoundBits = 0x60;

    static constexpr int kWordBits = 25;
    static constexpr int kReadBackBits = 24;
    static constexpr std::uint16_t kPresetControl = 0x002;
    static constexpr std::uint16_t kSearchControl = 0x182;
    static constexpr std::int64_t kStepHz = 12'500;

    Fmd2Card(std::uint16_t port, std::shared_ptr<const RadioBand> band);

    std::uint8_t read(std::uint16_t port) override;
    void write(std::uint16_t port, std::uint8_t value) override;
    void describe(std::map<std::string, std::string>& state) const override;
    TunerSound sound() const override;
    void connectMixer(const SbMixer& mixer) override { m_mixer = &mixer; }

    // The last complete word: control in bits 16-24, value in bits 0-15.
    std::optional<std::uint32_t> word() const { return m_word; }
    std::optional<std::uint16_t> divider() const { return m_divider; }
    std::optional<std::int64_t> tunedHz() const;
    bool searching() const { return m_searching; }
    bool stopped() const { return m_stopped; }
    bool muted() const;

  private:
    void writeMode(std::uint8_t before, std::uint8_t value);
    void readMode(std::uint8_t before, std::uint8_t value);
    void apply(std::uint32_t word);
    void search();

    std::shared_ptr<const RadioBand> m_band;
    const SbMixer* m_mixer = nullptr;
    std::uint8_t m_port = 0;
    std::uint32_t m_shift = 0;
    int m_shiftedBits = 0;
    std::optional<std::uint32_t> m_word;
    std::optional<std::uint16_t> m_divider;
    bool m_searching = false;
    bool m_stopped = false;
    int m_readBits = 0;
    std::uint8_t m_dataOut = 1; // 1 = the card leaves the data line high
};

} // namespace machine
