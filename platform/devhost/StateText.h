// "key=value\n" lines of a state map, as the inspection socket answers them.
#pragma once

#include <map>
#include <string>

namespace devhost {

std::string stateText(const std::map<std::string, std::string>& state);
std::map<std::string, std::string> parseStateText(const std::string& text);

} // namespace devhost
