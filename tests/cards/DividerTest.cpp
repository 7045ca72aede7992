// The synthesizer dividers of the three cards, in 80-bit extended arithmetic.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/CardFmd2.h"
#include "core/CardFmi.h"
#include "core/CardFmr.h"

namespace {

// A frequency in MHz and the 16-bit divider that its card's formula must give.
struct DividerCase {
    double megahertz;
    std::uint16_t divider;
};

TEST(DividerTest, FmpFmiTruncatesOnTheFiftyKilohertzGrid) {
    // Exact dividers are (hundredths + 1070) / 5. 88.05 and 88.10 come out one below their exact
    // 1975 and 1976, while 88.04 truncates to 1974 and 88.07 to 1975.
    for (const auto& [megahertz, divider] : std::initializer_list<DividerCase>{{88.00, 1974},
                                                                               {88.04, 1974},
                                                                               {88.05, 1974},
                                                                               {88.07, 1975},
                                                                               {88.10, 1975},
                                                                               {100.00, 2214},
                                                                               {107.90, 2372},
                                                                               {108.00, 2374}}) {
        EXPECT_EQ(FmxDivider(megahertz), divider) << megahertz;
    }
}

TEST(DividerTest, Fmd2RoundsToTheNearestStep) {
    // Dividers are (hundredths + 1070) * 8 / 10, rounded: 88.01 gives 7896.8, so 7897, and 100.00
    // gives exactly 8856.
    for (const auto& [megahertz, divider] : std::initializer_list<DividerCase>{
             {88.00, 7896}, {88.01, 7897}, {88.05, 7900}, {100.00, 8856}, {108.00, 9496}}) {
        EXPECT_EQ(Fmd2Divider(megahertz), divider) << megahertz;
    }
}

TEST(DividerTest, FmrTruncatesOnTheTenKilohertzGrid) {
    // Exact dividers are hundredths + 1070. Here 71.71, 71.72, 88.05 and 88.10 come out one less
    // than that, and the others come out exact.
    for (const auto& [megahertz, divider] : std::initializer_list<DividerCase>{{71.70, 8240},
                                                                               {71.71, 8240},
                                                                               {71.72, 8241},
                                                                               {88.00, 9870},
                                                                               {88.05, 9874},
                                                                               {88.10, 9879},
                                                                               {100.00, 11070},
                                                                               {108.00, 11870}}) {
        EXPECT_EQ(FmrDivider(megahertz), divider) << megahertz;
    }
}

// Frequencies are the nearest doubles to hundredths of a MHz: hundredths / 100.0 is exactly that.
TEST(DividerTest, FmpFmiGridComesOutOneLessFor160Of401) {
    int oneLess = 0;
    for (int step = 0; step <= 400; ++step) {
        // Every 50 kHz step from 88.00 to 108.00 MHz, which is 401 frequencies.
        const int hundredths = 8800 + 5 * step;
        // The divider that exact arithmetic gives; the test allows only this value or one less.
        const int exact = (hundredths + 1070) / 5;
        const int divider = FmxDivider(hundredths / 100.0);
        ASSERT_TRUE(divider == exact || divider == exact - 1) << hundredths;
        oneLess += divider == exact - 1;
    }
    // The count is pinned, so any change in how the arithmetic rounds shows up here.
    EXPECT_EQ(oneLess, 160);
}

TEST(DividerTest, FmrGridComesOutOneLessFor1743Of3631) {
    int oneLess = 0;
    // 3631 frequencies: every hundredth from 71.70 to 108.00 MHz.
    for (int hundredths = 7170; hundredths <= 10800; ++hundredths) {
        const int exact = hundredths + 1070;
        const int divider = FmrDivider(hundredths / 100.0);
        ASSERT_TRUE(divider == exact || divider == exact - 1) << hundredths;
        oneLess += divider == exact - 1;
    }
    EXPECT_EQ(oneLess, 1743);
}

TEST(DividerTest, Fmd2GridAlwaysGivesTheNearestDivider) {
    for (int hundredths = 8800; hundredths <= 10800; ++hundredths) {
        // Adding 5 before dividing by 10 rounds halves up: for 88.01, 78968 + 5 = 78973, giving
        // 7897.
        const int nearest = ((hundredths + 1070) * 8 + 5) / 10;
        ASSERT_EQ(Fmd2Divider(hundredths / 100.0), nearest) << hundredths;
    }
}

TEST(DividerTest, NonsenseFrequenciesGiveAWordWithoutFault) {
    // -10.7 MHz cancels the 1070 hundredths added in each formula, leaving divider 0. 0 MHz leaves
    // only them: 1070 / 5 = 214.
    EXPECT_EQ(Fmd2Divider(-10.7), 0);
    EXPECT_EQ(FmxDivider(0.0), 214);
    // NaN and a frequency far beyond 16 bits both come out 0.
    EXPECT_EQ(FmrDivider(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(FmrDivider(1e300), 0);
}

} // namespace
