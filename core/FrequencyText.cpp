/*
 * Formats with std::to_chars, then corrects its ties-to-even rounding to half away from zero by
 * looking 30 digits further into the exact expansion. Parsing checks the whole grammar by hand
 * before std::from_chars converts, so the wider syntax from_chars accepts never gets through. A
 * result beyond the doubles becomes infinity or zero, chosen from the decimal exponent.
 */
#include "core/FrequencyText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skipDigits(std::string_view text, std::size_t i) {
    while (i < text.size() && isDigit(text[i])) {
        ++i;
    }
    return i;
}

// Adds one unit in the last place of a digit string, away from zero ("-0.124" -> "-0.125", "9.99" ->
// "10.00").
void incrementMagnitude(std::string& text) {
    // Walks back over the digits only, skipping the point and the sign; a 9 turns to 0 and
    // carries.
    for (std::size_t i = text.size(); i-- > 0;) {
        if (!isDigit(text[i])) {
            continue;
        }
        if (text[i] != '9') {
            ++text[i];
            return;
        }
        text[i] = '0';
    }
    const std::size_t sign = text.starts_with('-') ? 1 : 0;
    // All digits carried: a 1 goes in after any minus sign, so "-9.9" becomes "-10.0".
    text = text.substr(0, sign) + '1' + text.substr(sign);
}

std::string toFixed(double value, int decimals) {
    char buffer[512];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

} // namespace

std::string FixedFrequencyText(double freq, int decimals, std::string_view separator) {
    if (!std::isfinite(freq)) {
        return freq > 0 ? "inf" : (freq < 0 ? "-inf" : "nan");
    }
    if (freq == 0.0) {
        // -0.0 compares equal to 0.0, so this assignment drops the sign bit.
        freq = 0.0; // no "-0.00"
    }
    std::string text = toFixed(freq, decimals);
    // to_chars breaks exact ties to even. A double is an exact tie only when its exact expansion ends in 5
    // at the next place; far beyond the double's own precision the expansion shows that.
    constexpr int ExtraDigits = 30;
    const std::string exact = toFixed(freq, decimals + ExtraDigits);
    // next indexes the first of the 30 extra digits, the one just after the requested decimals.
    const std::size_t next = exact.size() - ExtraDigits;
    if (exact[next] == '5' && exact.find_first_not_of('0', next + 1) == std::string::npos) {
        // For 0.125 at 2 decimals, to_chars gives 0.12 and the exact text is 0.125000..., so 0.12
        // is incremented to 0.13; with 0 decimals, next - 1 also drops the point, so 2.5 gives 3.
        text = exact.substr(0, decimals == 0 ? next - 1 : next);
        incrementMagnitude(text);
    }
    if (const auto point = text.find('.'); point != std::string::npos) {
        text.replace(point, 1, separator);
    }
    return text;
}

std::optional<double> ParseDecimalNumber(std::string_view text) {
    std::size_t i = 0;
    // Only spaces are skipped, not tabs or other blanks.
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t digitsStart = i;
    i = skipDigits(text, i);
    const std::size_t integerEnd = i;
    // At least one digit must come before any point, so ".5" or a lone sign gives nothing.
    if (i == digitsStart) {
        return std::nullopt;
    }
    if (i < text.size() && text[i] == '.') {
        const std::size_t fraction = ++i;
        i = skipDigits(text, i);
        // A point needs digits after it, so "1." gives nothing.
        if (i == fraction) {
            return std::nullopt;
        }
    }
    const std::size_t mantissaEnd = i;
    long exponent = 0;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        const bool negativeExponent = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        const std::size_t exponentStart = i;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            // Clamped at 1000000 so that a long run of exponent digits cannot overflow the long.
            exponent = std::min(exponent * 10 + (text[i] - '0'), 1000000L);
        }
        if (i == exponentStart) {
            return std::nullopt;
        }
        exponent = negativeExponent ? -exponent : exponent;
    }
    if (i != text.size()) {
        return std::nullopt;
    }

    double value = 0.0;
    // Starts after the sign, which is put back at the end; because the text was checked already,
    // from_chars never sees the "inf" or "nan" it would otherwise accept.
    const auto result = std::from_chars(text.data() + digitsStart, text.data() + text.size(), value,
                                        std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond the doubles: the place of the first significant digit tells overflow from underflow.
        const std::string_view mantissa = text.substr(digitsStart, mantissaEnd - digitsStart);
        const std::size_t significant = mantissa.find_first_of("123456789");
        const long integerDigits = static_cast<long>(integerEnd - digitsStart);
        // place is the power of ten just above the first significant digit; past the point the "."
        // character is counted too, hence the +1. "123e400" gives 3 + 400 > 0, so infinity;
        // "0.00012e-400" gives -3 - 400, so zero.
        const long place = static_cast<long>(significant) < integerDigits
                               ? integerDigits - static_cast<long>(significant)
                               : integerDigits - static_cast<long>(significant) + 1;
        value = place + exponent > 0 ? HUGE_VAL : 0.0;
    } else if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    // Negation also turns the mapped results into -HUGE_VAL and -0.0.
    return negative ? -value : value;
}
