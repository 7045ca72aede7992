/*
 * Splits an MCI command string into a lower-case verb, the target word, the lower-case words after
 * it and the text after the target exactly as sent. Trailing wait and notify flags are removed and
 * set on the result. Parsing works on string_view slices of the input, so raw is located by the
 * pointer offset into the original string. takeFileName works from raw rather than the words, so a
 * file name keeps its case and blanks. Shared helpers lower text and parse bounded unsigned
 * decimals.
 */
#include "platform/mm/MciCommand.h"

#include <cctype>

namespace mm {
namespace {

// Only space and tab separate words; any other character, a line break included, stays inside a
// word.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Takes the first word off text.
std::string_view takeWord(std::string_view& text) {
    text = trim(text);
    std::size_t end = 0;
    while (end < text.size() && !isBlank(text[end])) {
        ++end;
    }
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

// Takes a trailing " wait" or " notify" off text; false when it ends in neither.
bool takeFlag(std::string_view& text, MciCommand& command) {
    // Each call removes at most one flag; parseCommand repeats it, so "record a notify wait" sets
    // both flags in either order.
    for (const std::string_view flag : {std::string_view("wait"), std::string_view("notify")}) {
        // The flag must follow a blank, so "a await" keeps "await" as a word; text that is nothing
        // but the flag is taken by the second test.
        if (text.size() > flag.size() && isBlank(text[text.size() - flag.size() - 1]) &&
            lowerCase(text.substr(text.size() - flag.size())) == flag) {
            (flag == "wait" ? command.wait : command.notify) = true;
            text = trim(text.substr(0, text.size() - flag.size()));
            return true;
        }
        if (lowerCase(text) == flag) {
            (flag == "wait" ? command.wait : command.notify) = true;
            text = {};
            return true;
        }
    }
    return false;
}

} // namespace

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        // The char goes through unsigned char because std::tolower accepts only values an unsigned
        // char can hold, or EOF.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

std::optional<std::uint32_t> parseNumber(std::string_view text) {
    // Nine digits keep the value at or below 999999999, under the uint32 limit, so the loop cannot
    // overflow; signs and blanks are rejected.
    constexpr std::size_t kMaxDigits = 9;
    if (text.empty() || text.size() > kMaxDigits) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return value;
}

std::string takeFileName(const MciCommand& command, bool& wait, bool& notify) {
    std::string_view text = command.raw;
    wait = false;
    notify = false;
    // Only the keyword itself and its one blank go: blanks of the name stay, at either end.
    for (const std::string_view flag : {std::string_view("wait"), std::string_view("notify")}) {
        // wait is tried first and the loop stops at the first match, so "x.wav notify wait" yields
        // the name "x.wav notify" with wait set.
        const bool whole = lowerCase(text) == flag;
        const bool trailing = text.size() > flag.size() && isBlank(text[text.size() - flag.size() - 1]) &&
                              lowerCase(text.substr(text.size() - flag.size())) == flag;
        if (whole || trailing) {
            (flag == "wait" ? wait : notify) = true;
            text.remove_suffix(whole ? flag.size() : flag.size() + 1);
            break;
        }
    }
    return std::string(text);
}

std::optional<MciCommand> parseCommand(std::string_view command) {
    MciCommand parsed;
    std::string_view rest = trim(command);
    parsed.verb = lowerCase(takeWord(rest));
    if (parsed.verb.empty()) {
        return std::nullopt;
    }
    parsed.target = std::string(takeWord(rest));
    // The raw text starts after the one blank that ends the target and runs to the very end.
    std::string_view raw = command.substr(static_cast<std::size_t>(rest.data() - command.data()));
    if (!raw.empty()) {
        raw.remove_prefix(1);
    }
    parsed.raw = std::string(raw);
    rest = trim(rest);
    while (takeFlag(rest, parsed)) {
    }
    // Whatever remains is split at blanks; runs of blanks produce no empty words.
    while (!rest.empty()) {
        parsed.words.push_back(lowerCase(takeWord(rest)));
        rest = trim(rest);
    }
    return parsed;
}

} // namespace mm
