// Frequencies as text: fixed-point output and the settings file's decimal numbers. Locale-independent.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// `freq` with exactly `decimals` decimals, rounded half away from zero, a minus sign when negative,
// `separator` between the integer part and the decimals.
std::string FixedFrequencyText(double freq, int decimals, std::string_view separator = ".");

// A decimal number as a whole: leading blanks, optional sign, digits, optional "." and digits, optional
// exponent (E or e, optional sign, digits). Anything else (also "nan", "inf", hexadecimal) gives nothing.
std::optional<double> ParseDecimalNumber(std::string_view text);
