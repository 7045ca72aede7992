/*
 * Drives the card through the tuner port. It builds a 24-bit word with the divider in the low 16
 * bits and 0xC0 above, and sends it least significant bit first, each bit as two low then two high
 * port writes. The port is then held idle for the settle time, and the signal status is polled for
 * the detector time, both measured on the shared tuner clock. Mute is a port value alone.
 */
#include "core/CardFmi.h"

#include <chrono>

#include "core/ExtendedReal.h"
#include "core/TunerClock.h"
#include "core/TunerDevice.h"

namespace {

constexpr std::uint8_t kEnable = 0x01;
constexpr std::uint8_t kClock = 0x02;
constexpr std::uint8_t kData = 0x04;
constexpr std::uint8_t kIdle = 0x00;
constexpr std::uint8_t kSignalRequest = 0x10;
constexpr std::uint8_t kMutedValue = 0xC0;
constexpr std::uint8_t kUnmutedValue = 0xC8;
constexpr std::uint8_t kNoSignal = 0x02; // status bit, clear while a signal is received

constexpr std::uint32_t kControlByte = 0xC0;
constexpr int kWordBits = 24;

// The synthesizer needs the port quiet for 0.06 s after a word; the detector then 0.14 s.
constexpr std::chrono::nanoseconds kSettleWait = std::chrono::milliseconds(60);
constexpr std::chrono::nanoseconds kSignalWait = std::chrono::milliseconds(140);

} // namespace

std::uint16_t FmxDivider(double frequency) {
    const long double s = 10.7L + static_cast<long double>(frequency);
    const long double p = s * 1000000.0L;
    const long double q = p * 0.00002L;
    // Truncated, not rounded, so a product a hair below a whole number loses one; F = 100 gives a
    // product near 2214.
    return TruncToWord(q);
}

void FmxSendBit(std::uint8_t Value) {
    const auto high = static_cast<std::uint8_t>(Value + kClock);
    IoctlTunerWrite(Value);
    IoctlTunerWrite(Value);
    IoctlTunerWrite(high);
    IoctlTunerWrite(high);
}

bool FmxTune(double frequency) {
    const std::uint32_t word = FmxDivider(frequency) | (kControlByte << 16);
    for (int bit = 0; bit < kWordBits; ++bit) {
        const bool one = ((word >> bit) & 1u) != 0;
        FmxSendBit(one ? kEnable | kData : kEnable);
    }
    IoctlTunerWrite(kIdle);

    TunerClock& clock = CurrentTunerClock();
    auto since = clock.now();
    // Keeps writing idle until more than 60 ms have passed on the tuner clock.
    while (clock.now() - since <= kSettleWait) {
        IoctlTunerWrite(kIdle);
    }

    IoctlTunerWrite(kSignalRequest);
    std::uint8_t status = 0;
    since = clock.now();
    do {
        IoctlTunerStatus(status);
    } while (clock.now() - since <= kSignalWait);
    // Only the status read last, after more than 140 ms, decides; bit 0x02 clear means a signal.
    return (status & kNoSignal) == 0;
}

void FmxSetMute(bool mute) {
    if (mute) {
        IoctlTunerWrite(kIdle);
        IoctlTunerWrite(kMutedValue);
    } else {
        IoctlTunerWrite(kUnmutedValue);
    }
}
