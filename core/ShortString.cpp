/*
 * Counts and cuts UTF-8 text by characters: a byte 10xxxxxx continues a character, and any other
 * byte starts one.
 */
#include "ShortString.h"

namespace {
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
} // namespace

std::string CutToChars(std::string_view text, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isContinuation(static_cast<unsigned char>(text[i]))) {
            // Cutting only at a lead byte never splits a character: "aéb" with maxChars 2 keeps
            // "aé".
            if (chars == maxChars) {
                return std::string(text.substr(0, i));
            }
            ++chars;
        }
    }
    return std::string(text);
}

std::size_t CharCount(std::string_view text) {
    std::size_t chars = 0;
    for (unsigned char c : text) {
        chars += isContinuation(c) ? 0 : 1;
    }
    return chars;
}
