// Small text helpers for the cards' snapshots.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace machine {

inline std::string hexDigits(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
    return text;
}

inline const char* flag(bool value) {
    return value ? "1" : "0";
}

} // namespace machine
