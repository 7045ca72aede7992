/*
 * Builds the 30-byte device header as little-endian fields at fixed offsets: the link to the next
 * header, the attributes, the strategy offset, an unused word, the eight-byte name, and the
 * capabilities. Any byte not written stays zero from the value-initialised array.
 */
#include "driver/DeviceHeader.h"

namespace brenlo {
namespace {

void putWord(std::array<std::uint8_t, kDeviceHeaderBytes>& header, std::size_t at, std::uint16_t value) {
    header[at] = static_cast<std::uint8_t>(value & 0xFF);
    header[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Low word first: kCapabilities 0x11 gives the bytes 11 00 00 00 at 0x1A.
void putLong(std::array<std::uint8_t, kDeviceHeaderBytes>& header, std::size_t at, std::uint32_t value) {
    putWord(header, at, static_cast<std::uint16_t>(value & 0xFFFF));
    putWord(header, at + 2, static_cast<std::uint16_t>(value >> 16));
}

} // namespace

std::array<std::uint8_t, kDeviceHeaderBytes> deviceHeader() {
    std::array<std::uint8_t, kDeviceHeaderBytes> header{};
    putLong(header, 0x00, kLastHeader);
    putWord(header, 0x04, kDeviceAttributes);
    putWord(header, 0x06, kStrategyOffset);
    putWord(header, 0x08, 0); // no inter-driver entry
    // All eight name bytes are copied, blanks included; there is no terminator.
    for (std::size_t i = 0; i < sizeof kDeviceName; ++i) {
        header[0x0A + i] = static_cast<std::uint8_t>(kDeviceName[i]);
    }
    // 0x12-0x19 reserved for the system: zeros.
    putLong(header, 0x1A, kCapabilities);
    return header;
}

} // namespace brenlo
