/*
 * Drives the card through framed transfers on the tuner port: a frame start, an 8-bit address
 * least significant bit first, data bits with the frame line high, and a frame end. A tune sends
 * the 16-bit divider and a control byte, then polls status frames for the settled bit. The IF
 * count starts the counter with a control frame, polls until its busy bits clear, and takes the
 * low 16 bits of one more status frame. Volume is a separate serial load, a 12-bit code on the
 * volume lines and then a fixed tail, with the device opened and closed around it.
 */
#include "core/CardFmr.h"

#include <cstdlib>

#include "core/ExtendedReal.h"
#include "core/TunerDevice.h"

// Indexed by the clamped level 0 to 15; only the low 12 bits of each entry are sent, most
// significant first.
const std::array<std::uint16_t, 16> FmrVolumeCodes = {
    0x021, 0x084, 0x090, 0x104, 0x110, 0x204, 0x210, 0x402,
    0x404, 0x408, 0x410, 0x801, 0x802, 0x804, 0x808, 0x810,
};

// Six more volume bits (0, 1, 1, 0, 0, 0), then the latch raised with the bus lines high.
const std::array<std::uint16_t, 19> FmrVolumeTail = {
    0x07, 0x17, 0x07, 0x27, 0x37, 0x27, 0x27, 0x37, 0x27, 0x07,
    0x17, 0x07, 0x07, 0x17, 0x07, 0x07, 0x17, 0x07, 0x0F,
};

namespace {

// Bus lines of the port.
constexpr std::uint8_t kClock = 0x02;
constexpr std::uint8_t kFrame = 0x04;
constexpr std::uint8_t kFrameStartHigh = 0x07;
constexpr std::uint8_t kFrameStartLow = 0x03; // frame falls with the clock high
constexpr std::uint8_t kFrameEnd = 0x03;
constexpr std::uint8_t kReadLow = 0x05; // data released, frame high
constexpr std::uint8_t kReadHigh = 0x07;

// Volume lines of the port (the bus lines stay high meanwhile).
constexpr std::uint8_t kVolumeIdle = 0x07;
constexpr std::uint8_t kVolumeClock = 0x10;
constexpr std::uint8_t kVolumeData = 0x20;
constexpr int kVolumeCodeBits = 12;

constexpr std::int16_t kTuneAddress = 0xD0;
constexpr std::int16_t kStatusAddress = 0xD1;
constexpr std::int16_t kControlAddress = 0xD2;
constexpr std::int16_t kTuneControl = 0x5A;

constexpr int kStatusBits = 24;
// 0xFFFFFF, so every status bit is read; bits 16 and 17 are the counter's busy bits and bit 18 the
// settled flag.
constexpr std::uint32_t kAllStatusBits = (1u << kStatusBits) - 1;
constexpr std::uint32_t kCounterBusy = 0x3u << 16;
constexpr std::uint32_t kSettled = 1u << 18;
constexpr std::uint32_t kCountMask = 0xFFFF;
constexpr int kSettleFrames = 10;
constexpr int kCounterFrames = 100;

constexpr std::int32_t kIfReference = 10700;
constexpr std::int32_t kStationWindow = 100;

void FmrFrameStart() {
    IoctlTunerWrite(kFrameStartHigh);
    IoctlTunerWrite(kFrameStartLow);
}

void FmrFrameEnd() {
    IoctlTunerWrite(kFrameEnd);
}

// A status frame: the address, 24 read clocks; the bits in readMask are read from the port.
std::uint32_t FmrStatusFrame(std::uint32_t readMask) {
    FmrFrameStart();
    FmrSendAddress(kStatusAddress);
    std::uint32_t status = 0;
    for (int bit = 0; bit < kStatusBits; ++bit) {
        IoctlTunerWrite(kReadLow);
        IoctlTunerWrite(kReadHigh);
        if (((readMask >> bit) & 1u) != 0) {
            // Bits outside readMask are still clocked but left 0, so FmrTune reads only bit 18.
            status |= static_cast<std::uint32_t>(IoctlTunerRead() & 1u) << bit;
        }
    }
    FmrFrameEnd();
    return status;
}

// A control frame without its frame end.
void FmrControlFrame(std::uint8_t byte1, std::uint8_t byte2, std::uint8_t byte3) {
    FmrFrameStart();
    FmrSendAddress(kControlAddress);
    // Last = 7 sends bits 0 to 7, so each byte goes out as 8 bits and the frame carries 24 data
    // bits.
    FmrSendBits(byte1, 7);
    FmrSendBits(byte2, 7);
    FmrSendBits(byte3, 7);
}

} // namespace

std::uint16_t FmrDivider(double frequency) {
    const long double s = 10.7L + static_cast<long double>(frequency);
    const long double p = s * 1000000.0L;
    const long double q = p * 0.0001L;
    return TruncToWord(q);
}

// The frame bit stays low for the first two address bits.
void FmrSendAddress(std::int16_t A) {
    for (int bit = 0; bit < 8; ++bit) {
        const auto d = static_cast<std::uint8_t>((A >> bit) & 1);
        const auto value = static_cast<std::uint8_t>(bit >= 2 ? d + kFrame : d);
        IoctlTunerWrite(value);
        IoctlTunerWrite(static_cast<std::uint8_t>(value + kClock));
    }
}

void FmrSendBits(std::int16_t V, std::uint8_t Last) {
    // The bound is inclusive: Last = 15 sends 16 bits, the whole divider, least significant first.
    for (int bit = 0; bit <= Last; ++bit) {
        const auto d = static_cast<std::uint8_t>((static_cast<std::uint16_t>(V) >> bit) & 1u);
        IoctlTunerWrite(static_cast<std::uint8_t>(d + kFrame));
        IoctlTunerWrite(static_cast<std::uint8_t>(d + kFrame + kClock));
    }
}

void FmrTune(double frequency) {
    FmrFrameStart();
    FmrSendAddress(kTuneAddress);
    FmrSendBits(static_cast<std::int16_t>(FmrDivider(frequency)), 15);
    FmrSendBits(kTuneControl, 7);
    FmrFrameEnd();
    // Gives up quietly after ten status frames if the settled bit never appears; nothing reports
    // it.
    for (int frame = 0; frame < kSettleFrames; ++frame) {
        if ((FmrStatusFrame(kSettled) & kSettled) != 0) {
            break;
        }
    }
}

// Sent twice; the port stays at 0x06 afterwards.
void FmrSetMute(bool mute) {
    const std::uint8_t byte3 = mute ? 0x00 : 0x02;
    FmrControlFrame(0x00, 0x00, byte3);
    FmrControlFrame(0x00, 0x00, byte3);
}

std::int32_t FmrIfCount(std::int32_t Ref) {
    FmrControlFrame(0x90, 0x01, 0x00);
    FmrFrameEnd();
    for (int frame = 0; frame < kCounterFrames; ++frame) {
        // Waits at most 100 frames for both busy bits to clear, then reads the count from a fresh
        // frame either way.
        if ((FmrStatusFrame(kAllStatusBits) & kCounterBusy) == 0) {
            break;
        }
    }
    const auto count = static_cast<std::int32_t>(FmrStatusFrame(kAllStatusBits) & kCountMask);
    // A count of 10750 against the 10700 reference gives 50.
    return count - Ref;
}

// The first count is discarded.
bool FmrStationCounted() {
    FmrIfCount(kIfReference);
    const std::int32_t offset = FmrIfCount(kIfReference);
    // Counts from 10601 to 10799 lie inside the window of 100.
    return std::abs(offset) < kStationWindow;
}

// A level outside 0-15 is taken as the nearest of them.
void FmrSetVolume(std::int16_t Level) {
    TunerDeviceOpen();
    // -3 becomes 0 and 20 becomes 15, which keeps the table index in range.
    const std::int16_t level = Level < 0 ? 0 : (Level > 15 ? 15 : Level);
    const std::uint16_t code = FmrVolumeCodes[static_cast<std::size_t>(level)];
    IoctlTunerWrite(kVolumeIdle);
    for (int bit = kVolumeCodeBits - 1; bit >= 0; --bit) {
        // Data is bit 0x20 over the idle bus value 0x07, clocked by 0x10; level 3 (code 0x104)
        // sends 000100000100.
        const auto d =
            static_cast<std::uint8_t>(((code >> bit) & 1u) != 0 ? kVolumeIdle | kVolumeData : kVolumeIdle);
        IoctlTunerWrite(d);
        IoctlTunerWrite(static_cast<std::uint8_t>(d + kVolumeClock));
        IoctlTunerWrite(d);
    }
    for (const std::uint16_t value : FmrVolumeTail) {
        // Every tail value fits a byte; the mask only makes the narrowing explicit.
        IoctlTunerWrite(static_cast<std::uint8_t>(value & 0xFF));
    }
    TunerDeviceClose();
}
