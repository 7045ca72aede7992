#include "platform/rtl/ShortString.h"

namespace rtl {

namespace {

bool inRange(unsigned char c, unsigned char low, unsigned char high) {
    return c >= low && c <= high;
}

// The length of the well-formed UTF-8 character at `i` (no overlong form, no surrogate, at most
// U+10FFFF), or 1 for a byte that begins none: such a byte is a character of its own.
std::size_t charLength(std::string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char lead = at(0);
    std::size_t length = 1;
    unsigned char low = 0x80; // the second byte's range; the later ones are 80..BF
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (inRange(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (inRange(lead, 0xE0, 0xEF)) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (inRange(lead, 0xF0, 0xF4)) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 1;
    }
    if (text.size() - i < length || !inRange(at(1), low, high)) {
        return 1;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (!inRange(at(k), 0x80, 0xBF)) {
            return 1;
        }
    }
    return length;
}

} // namespace

std::size_t CharsPrefixSize(std::string_view text, std::size_t maxChars) {
    std::size_t i = 0;
    for (std::size_t chars = 0; i < text.size() && chars < maxChars; ++chars) {
        i += charLength(text, i);
    }
    return i;
}

std::string CutToChars(std::string_view text, std::size_t maxChars) {
    return std::string(text.substr(0, CharsPrefixSize(text, maxChars)));
}

std::size_t CharCount(std::string_view text) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); i += charLength(text, i)) {
        ++chars;
    }
    return chars;
}

} // namespace rtl
