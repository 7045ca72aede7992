// A "short string": at most 255 characters. Text is UTF-8; the cut never splits a character. A byte
// that is not part of a well-formed UTF-8 character counts as one character of its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rtl {

inline constexpr std::size_t ShortStringMax = 255;

// The first `maxChars` characters (code points) of a UTF-8 text.
std::string CutToChars(std::string_view text, std::size_t maxChars);

inline std::string ShortString(std::string_view text) {
    return CutToChars(text, ShortStringMax);
}

// Number of characters (code points) of a UTF-8 text.
std::size_t CharCount(std::string_view text);

// The length in bytes of the first `maxChars` characters of a UTF-8 text.
std::size_t CharsPrefixSize(std::string_view text, std::size_t maxChars);

} // namespace rtl
