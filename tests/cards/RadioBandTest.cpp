// The emulated radio band: the stations file and what a receiver picks up.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/machine/cards/RadioBand.h"

namespace {

using machine::RadioBand;

TEST(RadioBandTest, StationsFileKeepsGoodLinesAndReportsEachBadOne) {
    std::istringstream text("# my band\n"
                            "101.7 Radio One\n"
                            "\n"
                            "  88.05\tJazz  FM  \r\n"
                            "95,5 Comma\n"
                            "abc Letters\n"
                            "150.0 Too high\n"
                            "95.1234567 Too fine\n"
                            "72 Whole\n"
                            ". Point alone\n");
    std::vector<std::string> problems;
    const RadioBand band = RadioBand::parse(text, problems);

    ASSERT_EQ(band.stations().size(), 3u);
    EXPECT_EQ(band.stations()[0].frequencyHz, 72'000'000);
    EXPECT_EQ(band.stations()[0].name, "Whole");
    EXPECT_EQ(band.stations()[1].frequencyHz, 88'050'000);
    EXPECT_EQ(band.stations()[1].name, "Jazz  FM");
    EXPECT_EQ(band.stations()[2].frequencyHz, 101'700'000);
    ASSERT_EQ(problems.size(), 5u);
    EXPECT_NE(problems[0].find("line 5"), std::string::npos);
    EXPECT_NE(problems[2].find("line 7"), std::string::npos);
}

TEST(RadioBandTest, CarrierIsReceivedInsideThePassBandOnly) {
    const RadioBand band({{95'500'000, "A"}, {95'800'000, "B"}});
    struct Case {
        std::int64_t tunedHz;
        std::optional<std::int64_t> offsetHz;
    };
    for (const auto& [tunedHz, offsetHz] : std::initializer_list<Case>{{95'500'000, 0},
                                                                       {95'450'000, -50'000},
                                                                       {95'599'999, 99'999},
                                                                       {95'400'000, std::nullopt},
                                                                       {95'720'000, -80'000},
                                                                       {95'650'000, std::nullopt},
                                                                       {95'900'000, std::nullopt}}) {
        EXPECT_EQ(band.receivedOffsetHz(tunedHz), offsetHz) << tunedHz;
    }
    EXPECT_FALSE(RadioBand().receivedOffsetHz(95'500'000));
}

} // namespace
