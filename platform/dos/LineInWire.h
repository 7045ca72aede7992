// The emulated sound card's recording inputs as BRENLO serves them: a SOCK_SEQPACKET socket named
// kLineInName in the device directory, owner-only like TUNE$. Shared by BRENLO and the program's
// capture code.
//
//   client -> "FORMAT <rate> <channels> <bits>"   e.g. "FORMAT 44100 2 16"
//   host   -> "OK"  or  "ERROR <reason>" (then the host hangs up)
//   host   -> PCM messages, each a whole number of frames, paced in real time from the OK on:
//             8 bits unsigned, 16 bits signed little-endian, channels interleaved (left first).
// A client that does not read loses what did not fit (an overrun), as a sound card's FIFO would.
#pragma once

#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace linein {

inline constexpr const char* kLineInName = "TUNE$.linein";
inline constexpr std::size_t kMaxMessageBytes = 65536;

struct Format {
    int rate = 0;
    int channels = 0;
    int bits = 0;

    int frameBytes() const { return channels * bits / 8; }
    bool operator==(const Format&) const = default;
};

inline bool supported(const Format& format) {
    const bool rate =
        format.rate == 8000 || format.rate == 11025 || format.rate == 22050 || format.rate == 44100;
    return rate && (format.channels == 1 || format.channels == 2) && (format.bits == 8 || format.bits == 16);
}

inline std::string formatRequest(const Format& format) {
    return "FORMAT " + std::to_string(format.rate) + " " + std::to_string(format.channels) + " " +
           std::to_string(format.bits);
}

// The format a request names, when it is well formed and supported.
inline std::optional<Format> parseFormatRequest(std::string_view text) {
    constexpr std::string_view kVerb = "FORMAT";
    if (text.substr(0, kVerb.size()) != kVerb) {
        return std::nullopt;
    }
    text.remove_prefix(kVerb.size());
    int values[3] = {};
    for (int& value : values) {
        if (text.empty() || text.front() != ' ') {
            return std::nullopt;
        }
        text.remove_prefix(1);
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end == text.data()) {
            return std::nullopt;
        }
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    }
    const Format format{values[0], values[1], values[2]};
    if (!text.empty() || !supported(format)) {
        return std::nullopt;
    }
    return format;
}

} // namespace linein
