// The emulated radio band: the stations file and what a receiver picks up.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/machine/cards/RadioBand.h"

namespace {

using machine::RadioBand;

// Lines count from 1, with comment and blank lines included, so the five rejected lines are 5, 6,
// 7, 8 and 10; the comment and the empty line add no problem. A name is the rest of its line with
// the surrounding spaces, tab and carriage return removed, but the double space inside is kept.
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

// A rejected word is shown cut short, with every byte a terminal could act on written as \xNN.
TEST(RadioBandTest, RejectedLinesAreShownShortAndWithoutControlCharacters) {
    struct Case {
        const char* what;
        std::string line;
        std::string shown; // the problem text between its quotes
    };
    // Only the first word of the line is shown. The backslash itself becomes \x5c, so each \xNN in
    // the text stands for one source byte. The second literal is split so that the hex escape does
    // not take the following 2 into its number. The cut counts source bytes: 100 bytes of 0x1b
    // keep 32, each shown as four characters, then the dots.
    const std::vector<Case> cases = {
        {"a title escape", "\x1b]0;owned\x07 Name", "\\x1b]0;owned\\x07"},
        {"an 8-bit CSI and a backslash",
         "9\x9b"
         "2J\\ Name",
         "9\\x9b2J\\x5c"},
        {"a long word", std::string(200'000, 'A') + " Name", std::string(32, 'A') + "..."},
        {"a long run of escapes", std::string(100, '\x1b'),
         [] {
             std::string text;
             for (int i = 0; i < 32; ++i) {
                 text += "\\x1b";
             }
             return text + "...";
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream text(c.line + "\n");
        std::vector<std::string> problems;
        RadioBand::parse(text, problems);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0], "line 1: \"" + c.shown + "\" is not a frequency in MHz; line skipped");
    }
}

// The offset is the tuned frequency minus the station's, and a station is received only while that
// lies strictly within 100 kHz. 95'400'000 is exactly 100 kHz below A and gets nothing; 95'720'000
// is 220 kHz from A but 80 kHz below B; 95'650'000 is 150 kHz from both.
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
    // A band without stations receives nothing.
    EXPECT_FALSE(RadioBand().receivedOffsetHz(95'500'000));
}

} // namespace
