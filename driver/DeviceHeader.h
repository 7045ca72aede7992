// The device header at the start of the driver's data segment (30 bytes).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace brenlo {

inline constexpr std::size_t kDeviceHeaderBytes = 30;
inline constexpr std::uint32_t kLastHeader = 0xFFFFFFFF;
// Character device 0x8000, shareable 0x1000, OPEN/CLOSE 0x0800, function level 3 0x0180.
inline constexpr std::uint16_t kDeviceAttributes = 0x9980;
// Extended IOCtl and SHUTDOWN (bit 0), INIT COMPLETE (bit 4).
inline constexpr std::uint32_t kCapabilities = 0x11;
inline constexpr char kDeviceName[8] = {'T', 'U', 'N', 'E', '$', ' ', ' ', ' '};
// DriverStrategy is the first routine of the code segment.
inline constexpr std::uint16_t kStrategyOffset = 0x0000;

std::array<std::uint8_t, kDeviceHeaderBytes> deviceHeader();

} // namespace brenlo
