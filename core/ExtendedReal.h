// The 80-bit extended reals of the synthesizer dividers, and their conversion to a 16-bit word.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the 80-bit extended format");

// The whole part, truncated toward zero, kept to its low 16 bits as the divider register would.
// A value that is not finite or lies beyond 32 bits gives 0.
inline std::uint16_t TruncToWord(long double value) {
    if (!std::isfinite(value) || std::fabs(value) >= 4294967296.0L) {
        return 0;
    }
    return static_cast<std::uint16_t>(static_cast<std::int64_t>(value) & 0xFFFF);
}

// Nearest whole number, halves away from zero, kept to its low 16 bits.
inline std::uint16_t RoundToWord(long double value) {
    return TruncToWord(std::round(value));
}
