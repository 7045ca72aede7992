// The numbers of the recording's statistics line: elapsed time and recorded kilobytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A date-time: days since 30 December 1899, the fraction being the time of day (80-bit real).
using TDateTime = long double;

// Now, in universal time, so that a change of summer time does not move an elapsed time.
TDateTime currentDateTime();

// A date-time's time of day as "hh:nn:ss" (whole days are dropped: 25 hours show 01:00:00).
std::string timeOfDayText(TDateTime value);

// Decimal text without anything around it, as a length; empty for any other text.
std::optional<std::int64_t> decimalLength(const std::string& text);

// bytes / 1024 rounded to the nearest integer, halves away from zero.
std::int64_t roundedKilobytes(std::int64_t bytes);
