#include "platform/rtl/ShortString.h"

namespace rtl {

namespace {
bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
} // namespace

std::size_t CharsPrefixSize(std::string_view text, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isContinuation(static_cast<unsigned char>(text[i]))) {
            if (chars == maxChars) {
                return i;
            }
            ++chars;
        }
    }
    return text.size();
}

std::string CutToChars(std::string_view text, std::size_t maxChars) {
    return std::string(text.substr(0, CharsPrefixSize(text, maxChars)));
}

std::size_t CharCount(std::string_view text) {
    std::size_t chars = 0;
    for (unsigned char c : text) {
        chars += isContinuation(c) ? 0 : 1;
    }
    return chars;
}

} // namespace rtl
