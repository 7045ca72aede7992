/*
 * Turns the system clock into the day-count date-time used by the recording dialog, formats a
 * date-time's time of day, reads the device's length text and rounds bytes to kilobytes.
 */
#include "ui/recording/RecordStatistic.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace {
constexpr long double kMillisecondsPerDay = 86'400'000.0L;
// Days from 30 December 1899 to 1 January 1970.
constexpr long double kUnixEpochDays = 25'569.0L;
} // namespace

TDateTime currentDateTime() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
    // Example: 43,200,000 ms after the Unix epoch gives 25,569 + 0.5 = 25,569.5.
    return kUnixEpochDays + static_cast<long double>(ms) / kMillisecondsPerDay;
}

std::string timeOfDayText(TDateTime value) {
    // fabs makes a negative difference show its size; 1.5 days gives 0.5, then 43,200,000 ms,
    // 43,200 s and "12:00:00".
    const long double dayFraction = std::fabs(value - std::trunc(value));
    auto ms = static_cast<std::int64_t>(std::llroundl(dayFraction * kMillisecondsPerDay));
    // A fraction that rounds up to a whole day wraps to 0: 23:59:59.9996 gives 86,400,000 ms and
    // shows "00:00:00", not "24:00:00".
    ms %= static_cast<std::int64_t>(kMillisecondsPerDay);
    const auto seconds = ms / 1000;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

std::optional<std::int64_t> decimalLength(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // A plus sign, surrounding spaces, trailing characters or a value beyond the int64 range give
    // nullopt; a leading minus is accepted.
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::int64_t roundedKilobytes(std::int64_t bytes) {
    return std::llroundl(static_cast<long double>(bytes) / 1024.0L);
}
