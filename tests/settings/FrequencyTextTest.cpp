/*
 * Checks FixedFrequencyText, which formats a frequency with a fixed number of decimals. It rounds
 * halves away from zero, carries into the integer part, and never prints a minus sign on a zero
 * result. An optional third argument replaces the '.' separator.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/FrequencyText.h"

TEST(FrequencyText, FixedPointRoundsHalfAwayFromZero) {
    struct Case {
        double freq;
        int decimals;
        const char* text;
    };
    // 99.9999 to three decimals carries to "100.000", and 88.125 and -0.125 are exact binary
    // halves that round outward. The rounding works on the stored double, so a decimal half that
    // binary stores just below, as with 0.995, rounds down.
    const std::vector<Case> cases = {
        {101.7, 3, "101.700"},     {88.0, 3, "88.000"},  {99.9999, 3, "100.000"},
        {999.9999, 3, "1000.000"}, {88.125, 2, "88.13"}, {88.375, 2, "88.38"},
        {-0.125, 2, "-0.13"},      {0.0625, 3, "0.063"}, {-0.0625, 3, "-0.063"},
        {-1.0, 2, "-1.00"},        {-0.0, 2, "0.00"},    {101.7049, 2, "101.70"},
        {0.004, 2, "0.00"},        {1e-300, 3, "0.000"}, {108.0, 3, "108.000"},
        {0.995, 2, "0.99"}, // 0.99499..
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FixedFrequencyText(c.freq, c.decimals), c.text) << c.freq << " to " << c.decimals;
    }
    // A third argument of "," is used as the separator.
    EXPECT_EQ(FixedFrequencyText(88.125, 2, ","), "88,13");
}
