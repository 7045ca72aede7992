// Sound Blaster 16 mixer registers the driver uses.
#pragma once

#include <cstdint>

namespace brenlo {

inline constexpr std::uint8_t kMixerReset = 0x00;
inline constexpr std::uint8_t kMixerInputLeft = 0x3D;
inline constexpr std::uint8_t kMixerInputRight = 0x3E;
inline constexpr std::uint8_t kMixerMicrophoneBit = 0x01;

} // namespace brenlo
