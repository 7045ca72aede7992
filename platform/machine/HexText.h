// Upper-case hexadecimal text for snapshots: "3D", "0220", "C01234".
#pragma once

#include <cstdint>
#include <string>

namespace machine {

// The low `digits` hexadecimal digits of a value, most significant first, padded with zeros.
std::string hexDigits(std::uint32_t value, int digits);
std::string hexByte(std::uint8_t value);
std::string hexWord(std::uint16_t value);

} // namespace machine
