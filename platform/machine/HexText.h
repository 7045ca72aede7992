// Upper-case hexadecimal text for snapshots: "3D", "0220".
#pragma once

#include <cstdint>
#include <string>

namespace machine {

std::string hexByte(std::uint8_t value);
std::string hexWord(std::uint16_t value);

} // namespace machine
