/*
 * Builds fixed-width upper-case hex text; hexDigits(0x220, 4) fills digits from the right as 0, 2,
 * 2, 0 and gives "0220".
 */
#include "platform/machine/HexText.h"

namespace machine {

std::string hexDigits(std::uint32_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(static_cast<std::size_t>(digits), '0');
    // Digits above `digits` are dropped: hexDigits(0x1234, 2) gives "34".
    for (int i = digits - 1; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
        value >>= 4;
    }
    return text;
}

std::string hexByte(std::uint8_t value) {
    return hexDigits(value, 2);
}
std::string hexWord(std::uint16_t value) {
    return hexDigits(value, 4);
}

} // namespace machine
