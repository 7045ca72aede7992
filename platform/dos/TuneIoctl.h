// The TUNE$ control requests: category 0x92, its function codes and the mute flag's sub-functions.
// Shared by the program's device access and the driver.
#pragma once

#include <cstdint>

namespace tuneioctl {

inline constexpr std::uint8_t TUNER_IOCTL_CATEGORY = 0x92;

inline constexpr std::uint8_t TUNER_WRITE_PORT = 0x04;
inline constexpr std::uint8_t TUNER_READ_STATUS = 0x05;
inline constexpr std::uint8_t SB_MIXER_WRITE = 0x06;
inline constexpr std::uint8_t SB_MIXER_READ = 0x07;
inline constexpr std::uint8_t GET_SB_PORT = 0x08;
inline constexpr std::uint8_t GET_TUNER_PORT = 0x09;
inline constexpr std::uint8_t SET_SB_PORT = 0x0A;
inline constexpr std::uint8_t SET_TUNER_PORT = 0x0B;
inline constexpr std::uint8_t RESET_SB_PORT = 0x0C;
inline constexpr std::uint8_t RESET_TUNER_PORT = 0x0D;
inline constexpr std::uint8_t MUTE_FLAG = 0x0E;
inline constexpr std::uint8_t REC_MIC_OFF = 0x0F;
inline constexpr std::uint8_t REC_MIC_RESTORE = 0x10;
inline constexpr std::uint8_t TUNER_READ_PORT = 0x11;

// Parameter byte 0 of MUTE_FLAG.
inline constexpr std::uint8_t MUTE_FLAG_SET = 0;
inline constexpr std::uint8_t MUTE_FLAG_CLEAR = 1;
inline constexpr std::uint8_t MUTE_FLAG_QUERY = 3;

} // namespace tuneioctl
