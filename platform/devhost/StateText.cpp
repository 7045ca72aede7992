/*
 * Writes a state map as key=value lines, in key order, and reads such lines back.
 */
#include "platform/devhost/StateText.h"

#include <sstream>

namespace devhost {

std::string stateText(const std::map<std::string, std::string>& state) {
    std::string text;
    for (const auto& [key, value] : state) {
        text += key + "=" + value + "\n";
    }
    return text;
}

std::map<std::string, std::string> parseStateText(const std::string& text) {
    std::map<std::string, std::string> state;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Splits at the first '='; lines without one are skipped, and a repeated key keeps its
        // last value.
        if (const auto equals = line.find('='); equals != std::string::npos) {
            state[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return state;
}

} // namespace devhost
