// One MCI command string taken apart: "<verb> <alias> <words...> [wait] [notify]".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mm {

struct MciCommand {
    std::string verb;               // lower case
    std::string target;             // the word after the verb: an alias, or the device of "open"
    std::vector<std::string> words; // the words after it, lower case, without the trailing flags
    std::string raw;                // the text after the target and its one blank, exactly as sent
    bool wait = false;
    bool notify = false;
};

// Empty for a blank command.
std::optional<MciCommand> parseCommand(std::string_view command);

// A file name argument: the raw text less one trailing " wait" or " notify" (which sets the flag);
// nothing else is cut, so blanks at either end of the name are kept.
std::string takeFileName(const MciCommand& command, bool& wait, bool& notify);

std::string lowerCase(std::string_view text);

// A decimal number without sign of at most nine digits.
std::optional<std::uint32_t> parseNumber(std::string_view text);

} // namespace mm
