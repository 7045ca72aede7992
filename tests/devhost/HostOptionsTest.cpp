// BRENLO's command line: host options are taken out, the rest is the boot line.
#include <variant>

#include <gtest/gtest.h>

#include "platform/devhost/HostOptions.h"

using devhost::HostOptions;

namespace {

// Each argv must parse to options whose `initText` is the boot line: the program path followed by
// whatever argv is left once host options are taken out.
TEST(HostOptions, HostOptionsAreRemovedFromTheBootLine) {
    struct Case {
        std::vector<std::string> argv;
        std::string initText;
    };
    // Case 4: "--" ends the host options, so "--odd" passes through. Case 5: an option after a
    // positional argument stays in the boot line. Case 6: a space in the path becomes an
    // underscore.
    const Case cases[] = {
        {{"/opt/BRENLO"}, "/opt/BRENLO"},
        {{"/opt/BRENLO", "240", "388"}, "/opt/BRENLO 240 388"},
        {{"/opt/BRENLO", "--device-dir", "/tmp/d", "--hardware", "emulated", "--card", "latch", "--stations",
          "band.txt", "240", "388"},
         "/opt/BRENLO 240 388"},
        {{"/opt/BRENLO", "--device-dir=/tmp/d", "--", "--odd", "388"}, "/opt/BRENLO --odd 388"},
        {{"/opt/BRENLO", "240", "--card", "latch"}, "/opt/BRENLO 240 --card latch"},
        {{"/opt/my radio/BRENLO", "240", "388"}, "/opt/my_radio/BRENLO 240 388"},
    };
    for (const Case& c : cases) {
        const auto parsed = devhost::parseHostOptions(c.argv);
        ASSERT_TRUE(std::holds_alternative<HostOptions>(parsed)) << c.initText;
        EXPECT_EQ(devhost::initText(std::get<HostOptions>(parsed)), c.initText);
    }
    // `cases[2]` uses every host option, so parsing it again checks the field each value lands in.
    const auto full = std::get<HostOptions>(devhost::parseHostOptions(cases[2].argv));
    EXPECT_EQ(full.deviceDir, "/tmp/d");
    EXPECT_EQ(full.hardware, HostOptions::Hardware::Emulated);
    EXPECT_EQ(full.machine.card, "latch");
    EXPECT_EQ(full.machine.stationsFile, "band.txt");
}

TEST(HostOptions, BadOptionsAreRefusedWithAReason) {
    // Respectively an unknown option, a missing value, an empty value after '=', an unknown
    // hardware kind and an unknown card name.
    const std::vector<std::vector<std::string>> cases = {
        {"BRENLO", "--verbose"},         {"BRENLO", "--device-dir"},         {"BRENLO", "--device-dir="},
        {"BRENLO", "--hardware", "isa"}, {"BRENLO", "--card", "nosuchcard"},
    };
    for (const auto& argv : cases) {
        const auto parsed = devhost::parseHostOptions(argv);
        // A refusal is the string alternative, and it must carry a non-empty reason.
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << argv[1];
        EXPECT_FALSE(std::get<std::string>(parsed).empty());
    }
}

} // namespace
