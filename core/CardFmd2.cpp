/*
 * Drives the card through the tuner port, clocking bits out most significant first with three port
 * writes each. A tune is a 9-bit control word followed by the 16-bit divider. A seek presets just
 * above the start, issues the search word, waits, polls for the stop bit and reads the card's
 * frequency back bit by bit. Mute changes the mixer switch register and the port value together.
 */
#include "core/CardFmd2.h"

#include "core/ExtendedReal.h"
#include "core/TunerDevice.h"
#include "platform/dos/DosCalls.h"

namespace {

constexpr std::uint8_t kClock = 0x02;
constexpr std::uint8_t kWriteIdle = 0x00;
constexpr std::uint8_t kSoundOn = 0x04;
constexpr std::uint8_t kPoll = 0x05; // read mode, data released
constexpr std::uint8_t kReadClock = 0x07;
constexpr std::uint8_t kStopped = 0x01; // data bit low: the search stopped on a station

constexpr std::uint8_t kMixerSwitch = 0x48;
constexpr std::uint8_t kMixerSoundBits = 0x60;

constexpr std::uint16_t kPresetControl = 0x002;
constexpr std::uint16_t kSearchControl = 0x182;

constexpr dos::ULONG kSearchPauseMs = 500;
constexpr long kPollBound = 65001;
constexpr int kMaxTries = 6;
constexpr int kReadBackBits = 24;
constexpr std::uint32_t kReadBackDivider = 0x7FFC; // bits 2-14
constexpr std::int32_t kIfKHz = 10700;
constexpr std::int32_t kHighestKHz = 108000;
constexpr double kBandEnd = 108.0;

void Fmd2SendWord(std::uint16_t control, std::uint16_t value) {
    Fmd2SendBits(9, control);
    Fmd2SendBits(16, value);
}

std::uint32_t Fmd2ReadBit() {
    IoctlTunerWrite(kReadClock);
    IoctlTunerWrite(kPoll);
    // Pulses the read clock, returns the port to read mode and takes the data bit from bit 0 of
    // the port.
    return IoctlTunerRead() & 1u;
}

// The card's frequency from its 24-bit read-back, in kHz on the 50 kHz grid.
std::int32_t ReadStopKHz() {
    std::uint32_t readBack = 0;
    // Most significant first, so the first bit read lands at bit 23.
    for (int bit = kReadBackBits - 1; bit >= 0; --bit) {
        readBack |= Fmd2ReadBit() << bit;
    }
    const std::uint32_t divider = readBack & kReadBackDivider;
    // Each divider unit is 12.5 kHz, and the mask clears the low two bits, giving a 50 kHz grid;
    // divider 8856 gives 8856 * 25 / 2 - 10700 = 100000 kHz, and anything above 108000 is capped
    // there.
    const std::int32_t kHz = static_cast<std::int32_t>((divider * 25) >> 1) - kIfKHz;
    return kHz > kHighestKHz ? kHighestKHz : kHz;
}

} // namespace

std::uint16_t Fmd2Divider(double frequency) {
    const long double a = 100.0L * static_cast<long double>(frequency);
    const long double b = a + 1070.0L;
    const long double c = b * 10.0L;
    const long double x = c * 0.08L;
    // F = 100.0 runs through 10000, 11070 and 110700 to about 8856, which rounds to 8856.
    return RoundToWord(x);
}

void Fmd2SendBits(std::int16_t Count, std::uint16_t Value) {
    for (int bit = Count - 1; bit >= 0; --bit) {
        const auto d = static_cast<std::uint8_t>((Value >> bit) & 1u);
        IoctlTunerWrite(d);
        // Each bit stays on the data line while the clock rises and falls.
        IoctlTunerWrite(static_cast<std::uint8_t>(d + kClock));
        IoctlTunerWrite(d);
    }
}

void Fmd2Tune(double frequency) {
    Fmd2SendWord(kPresetControl, Fmd2Divider(frequency));
}

void Fmd2SetMute(bool mute) {
    const std::uint8_t mixer = MixerRead(kMixerSwitch);
    if (mute) {
        MixerWrite(kMixerSwitch, static_cast<std::uint8_t>(mixer & ~kMixerSoundBits));
        IoctlTunerWrite(kWriteIdle);
    } else {
        MixerWrite(kMixerSwitch, static_cast<std::uint8_t>(mixer | kMixerSoundBits));
        IoctlTunerWrite(kSoundOn);
    }
}

bool Fmd2SeekUp(double& Frequency) {
    TunerDeviceOpen();
    const double start = Frequency;
    int tries = 0;
    bool found = false;
    do {
        // Every try presets the same start + 0.05 MHz; only where the card stops can vary.
        Frequency = static_cast<double>(static_cast<long double>(start) + 0.05L);
        IoctlTunerWrite(kWriteIdle);
        Fmd2SendWord(kPresetControl, Fmd2Divider(Frequency));
        Fmd2SendWord(kSearchControl, 0);
        dos::currentDos().DosSleep(kSearchPauseMs);
        found = false;
        // Up to 65001 polls after the pause; if the data bit never drops, found stays false and
        // Frequency stays at start + 0.05.
        for (long poll = 0; poll < kPollBound; ++poll) {
            IoctlTunerWrite(kPoll);
            if ((IoctlTunerRead() & kStopped) == 0) {
                found = true;
                Frequency = static_cast<double>(static_cast<long double>(ReadStopKHz()) / 1000.0L);
                break;
            }
        }
        ++tries;
    } while (tries < kMaxTries && !(start < Frequency) && !(Frequency >= kBandEnd));
    TunerDeviceClose();
    return found;
}
