/*
 * Holds the emulated stations sorted by frequency and answers which carrier a receiver tuned to a
 * given frequency picks up. parse reads a stations text line by line, trims each line, splits the
 * frequency from the name at the first blank and converts it with parseMegahertz. It keeps a
 * station only inside 60-120 MHz and adds a message for each rejected line. receivedOffsetHz scans
 * all stations for the nearest one and reports the tuned frequency's distance from it when that
 * distance is within the capture width.
 */
#include "platform/machine/cards/RadioBand.h"

#include <algorithm>
#include <cstdlib>

namespace machine {
namespace {

constexpr const char* kBlanks = " \t\r\n";

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// A rejected word as a message may show it: its first bytes only, every byte that is not printable
// ASCII as \xNN, so that a terminal never takes it for a control sequence.
std::string shown(const std::string& word) {
    constexpr std::size_t kShownBytes = 32;
    constexpr const char* kHex = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < word.size() && i < kShownBytes; ++i) {
        const auto byte = static_cast<unsigned char>(word[i]);
        // The backslash is escaped too, so a literal backslash in the output cannot be mistaken
        // for the start of an escape.
        if (byte < 0x20 || byte >= 0x7F || byte == '\\') {
            text += "\\x";
            text += kHex[byte >> 4];
            text += kHex[byte & 0x0F];
        } else {
            text += static_cast<char>(byte);
        }
    }
    if (word.size() > kShownBytes) {
        text += "...";
    }
    return text;
}

std::int64_t distance(std::int64_t a, std::int64_t b) {
    return a > b ? a - b : b - a;
}

} // namespace

std::optional<std::int64_t> parseMegahertz(const std::string& text) {
    constexpr int kMaxDecimals = 6;
    constexpr int kMaxWholeDigits = 4;
    std::int64_t whole = 0;
    std::int64_t fraction = 0;
    int wholeDigits = 0;
    int decimals = 0;
    bool point = false;
    for (const char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            if (point) {
                if (++decimals > kMaxDecimals) {
                    return std::nullopt;
                }
                fraction = fraction * 10 + (c - '0');
            } else {
                // With at most four whole digits and six decimals, the result stays below 10^10,
                // far from overflowing.
                if (++wholeDigits > kMaxWholeDigits) {
                    return std::nullopt;
                }
                whole = whole * 10 + (c - '0');
            }
        } else {
            return std::nullopt;
        }
    }
    if (wholeDigits + decimals == 0) {
        return std::nullopt;
    }
    // Pads the fraction to six decimals. "95.5" gives whole 95 and fraction 5 with one decimal, so
    // 5 × 100000 = 500000 and the result is 95,500,000. ".5" gives 500,000.
    for (int i = decimals; i < kMaxDecimals; ++i) {
        fraction *= 10;
    }
    return whole * 1'000'000 + fraction;
}

RadioBand::RadioBand(std::vector<Station> stations) : m_stations(std::move(stations)) {
    // A stable sort keeps stations with equal frequencies in their given order.
    std::stable_sort(m_stations.begin(), m_stations.end(),
                     [](const Station& a, const Station& b) { return a.frequencyHz < b.frequencyHz; });
}

RadioBand RadioBand::builtIn() {
    return RadioBand({
        {72'500'000, "Dacha FM"},
        {88'500'000, "Radio Nord"},
        {91'200'000, "Classic 91"},
        {95'500'000, "City Wave"},
        {100'000'000, "Hundred"},
        {104'300'000, "Rock Line"},
        {107'900'000, "Top of the Band"},
    });
}

RadioBand RadioBand::parse(std::istream& text, std::vector<std::string>& problems) {
    std::vector<Station> stations;
    std::string line;
    // Blank and comment lines are counted too, so each message names the line's position in the
    // file.
    for (int number = 1; std::getline(text, line); ++number) {
        const std::string content = trimmed(line);
        if (content.empty() || content.front() == '#') {
            continue;
        }
        const auto end = content.find_first_of(kBlanks);
        const std::string frequencyText = content.substr(0, end);
        const std::string name = end == std::string::npos ? std::string() : trimmed(content.substr(end));
        const auto hz = parseMegahertz(frequencyText);
        if (!hz) {
            problems.push_back("line " + std::to_string(number) + ": \"" + shown(frequencyText) +
                               "\" is not a frequency in MHz; line skipped");
        } else if (*hz < kLowestHz || *hz > kHighestHz) {
            // frequencyText has passed parseMegahertz, so it holds only digits and a point and is
            // shown as it stands.
            problems.push_back("line " + std::to_string(number) + ": " + frequencyText +
                               " MHz lies outside 60-120 MHz; line skipped");
        } else {
            stations.push_back({*hz, name});
        }
    }
    return RadioBand(std::move(stations));
}

std::optional<std::int64_t> RadioBand::receivedOffsetHz(std::int64_t tunedHz, std::int64_t captureHz) const {
    const Station* nearest = nullptr;
    for (const Station& station : m_stations) {
        // The strict comparison keeps the first of two equally distant stations, which after
        // sorting is the lower frequency.
        if (!nearest || distance(station.frequencyHz, tunedHz) < distance(nearest->frequencyHz, tunedHz)) {
            nearest = &station;
        }
    }
    // An empty band receives nothing, and so does a nearest carrier exactly captureHz away or
    // farther. For example, tuned to 95,600,000 against a station at 95,500,000 is not received at
    // the default 100 kHz.
    if (!nearest || distance(nearest->frequencyHz, tunedHz) >= captureHz) {
        return std::nullopt;
    }
    return tunedHz - nearest->frequencyHz;
}

} // namespace machine
