// The driver's state words: one set for the whole system, zero at load, first set by INIT.
#pragma once

#include <cstdint>

namespace brenlo {

inline constexpr std::uint16_t kBuiltInSbPort = 0x220;
inline constexpr std::uint16_t kBuiltInTunerPort = 0x384;

struct DriverState {
    std::uint16_t SbPort = 0;
    std::uint16_t TunerPort = 0;
    std::uint16_t DefaultSbPort = 0;
    std::uint16_t DefaultTunerPort = 0;
    std::uint16_t MuteFlag = 0;
    std::uint16_t SavedInputLeft = 0;
    std::uint16_t SavedInputRight = 0;
    bool operator==(const DriverState&) const = default;
};

} // namespace brenlo
