// The driver frame: device header, INIT with the boot line and boot messages, the command table.
#include <gtest/gtest.h>

#include "platform/devhost/RequestPacket.h"
#include "tests/driver/DriverFixture.h"

using namespace brenlo;
using namespace drivertest;
namespace packet = devhost::packet;

namespace {

constexpr std::string_view kFirstBannerLine = "\r\nZelvanorSysDrv v1.0 beta A Installed.\r\n";

std::string portLine(const char* sb, const char* tuner) {
    return std::string("\r\nSB port: ") + sb + "h, FM port: " + tuner + "h \r\n\r\n";
}

// Each case gives the ports and the port line that a boot line leads to, with the boot status and
// the mixer reset checked too.
TEST(DriverInit, BootLineGivesThePortsAndThePortLine) {
    struct Case {
        const char* line;
        std::uint16_t sbPort;
        std::uint16_t tunerPort;
        const char* sbText;
        const char* tunerText;
    };
    // The cases show how the line is read. The words after the path give the two ports, and spaces
    // around them are skipped. A missing pair keeps 0x220 and 0x384, while a missing second word
    // gives 0. Each character folds in as value*16 + HexDigitValue, kept to 16 bits: "12345"
    // becomes 0x2345, "220h" becomes 0x2200+17 = 0x2211, and "2/0" becomes (2*16+0xFFFF)&0xFFFF =
    // 0x1F, then 0x1F0. A tab ends a number, but after the path it only joins the path's word, so
    // "388" becomes the first port.
    const Case cases[] = {
        {"C:\\DRV\\BRENLO.SYS", 0x220, 0x384, "0220", "0384"},
        {"C:\\DRV\\BRENLO.SYS   ", 0x220, 0x384, "0220", "0384"},
        {"C:\\DRV\\BRENLO.SYS 240 388", 0x240, 0x388, "0240", "0388"},
        {"C:\\DRV\\BRENLO.SYS 240", 0x240, 0x000, "0240", "0000"},
        {"C:\\DRV\\BRENLO.SYS 2a0 30c", 0x2A0, 0x30C, "02A0", "030C"},
        {"C:\\DRV\\BRENLO.SYS 12345 384", 0x2345, 0x384, "2345", "0384"},
        {"C:\\DRV\\BRENLO.SYS 220h 384h", 0x2211, 0x3851, "2211", "3851"},
        {"C:\\DRV\\BRENLO.SYS 0x220 0x384", 0x1220, 0x1384, "1220", "1384"},
        {"C:\\DRV\\BRENLO.SYS 220 384 ", 0x220, 0x384, "0220", "0384"},
        {"C:\\DRV\\BRENLO.SYS 220 384 extra", 0x220, 0x384, "0220", "0384"},
        {"C:\\DRV\\BRENLO.SYS 240\t388", 0x240, 0x000, "0240", "0000"},
        {"C:\\DRV\\BRENLO.SYS\t240 388", 0x388, 0x000, "0388", "0000"},
        {"C:\\DRV\\BRENLO.SYS  240   388", 0x240, 0x388, "0240", "0388"},
        {"C:\\DRV\\BRENLO.SYS 2/0", 0x01F0, 0x000, "01F0", "0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // INIT is traced here so that its mixer reset shows in the trace.
        BootedDriver booted(c.line, true);
        EXPECT_EQ(booted.bootStatus, 0x0100);
        EXPECT_EQ(booted.driver.state().SbPort, c.sbPort);
        EXPECT_EQ(booted.driver.state().TunerPort, c.tunerPort);
        // There are exactly two messages, the banner and then the port line.
        ASSERT_EQ(booted.output.messages.size(), 2u);
        EXPECT_EQ(booted.output.messages[1], portLine(c.sbText, c.tunerText));
        // The mixer reset goes to the port INIT ended up with.
        const auto index = static_cast<std::uint16_t>(c.sbPort + 4);
        // The reset writes 0 to the index port SbPort+4 and then 0 to the data port SbPort+5. For
        // the port 0x240 that is out(0x244,0) and out(0x245,0).
        EXPECT_EQ(booted.pc.trace(), (std::vector<machine::PortAccess>{out(index, 0), out(index + 1, 0)}));
    }
}

TEST(DriverInit, SetsTheStateAndResetsTheMixer) {
    BootedDriver booted;
    booted.pc.setMixerRegister(0x3D, 0x00);
    booted.pc.setMixerRegister(0x30, 0x12);
    // The mixer answers at 0x224, so the 0x00 written to 0x3D just before survives this boot.
    booted.host.boot("C:\\BRENLO.SYS 240 388");
    // A second boot on the same driver resets the mixer at 0x244, where no mixer answers.
    EXPECT_EQ(booted.pc.mixerRegister(0x3D), 0x00);

    BootedDriver fresh;
    fresh.pc.setMixerRegister(0x3D, 0x00);
    // The default line resets at 0x224, which sets 0x3D back to 0x15 and 0x30 to 0xC0.
    fresh.host.boot("C:\\BRENLO.SYS");
    EXPECT_EQ(fresh.pc.mixerRegister(0x3D), 0x15);
    EXPECT_EQ(fresh.pc.mixerRegister(0x30), 0xC0);

    // After the second boot the built-in ports stay 0x220 and 0x384 although the line named 240
    // 388. The mute flag is 1 and both saved inputs are 0.
    const DriverState& state = booted.driver.state();
    EXPECT_EQ(state.MuteFlag, 1);
    EXPECT_EQ(state.DefaultSbPort, 0x220);
    EXPECT_EQ(state.DefaultTunerPort, 0x384);
    EXPECT_EQ(state.SavedInputLeft, 0);
    EXPECT_EQ(state.SavedInputRight, 0);
    EXPECT_EQ(booted.driver.devHlpEntry(), devhost::DeviceHost::kDevHlpEntry);
}

TEST(DriverInit, PrintsTheBannerThenThePortLineOnStandardOutput) {
    BootedDriver booted;
    ASSERT_EQ(booted.output.messages.size(), 2u);
    // Both messages go to handle 1.
    EXPECT_EQ(booted.output.handles, (std::vector<std::uint16_t>{1, 1}));
    const std::string& banner = booted.output.messages[0];
    EXPECT_EQ(banner.substr(0, kFirstBannerLine.size()), kFirstBannerLine);
    EXPECT_EQ(banner.substr(banner.size() - 2), "\r\n");
    // 37 is the length of portLine("0220", "0384"): 2 + 9 + 4 + 12 + 4 + 2 + 4.
    EXPECT_EQ(booted.output.messages[1].size(), 37u);
    EXPECT_EQ(booted.host.codeEnd(), BrenloDriver::kCodeEnd);
    EXPECT_EQ(booted.host.dataEnd(), BrenloDriver::kDataEnd);
}

// As the cases show, no character is refused. Letters fold case and count on past F, so 'x' is
// 'X'-'A'+10 = 33. A character below '0' wraps, so '/' gives 0xFFFF.
TEST(DriverInit, HexDigitValueFoldsEveryCharacterByOneRule) {
    const std::pair<char, std::uint16_t> cases[] = {{'0', 0},  {'9', 9},     {'A', 10}, {'F', 15},
                                                    {'a', 10}, {'f', 15},    {'G', 16}, {'h', 17},
                                                    {'x', 33}, {'/', 0xFFFF}};
    for (const auto& [character, value] : cases) {
        EXPECT_EQ(HexDigitValue(static_cast<std::uint8_t>(character)), value) << character;
    }
}

// The 30 header bytes are compared one by one. The name field "TUNE$" is padded with spaces to
// eight bytes.
TEST(DriverFrame, DeviceHeaderNamesTuneDollar) {
    const auto header = deviceHeader();
    const std::array<std::uint8_t, 30> expected = {
        0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x99, 0x00, 0x00, 0x00, 0x00, 'T', 'U',  'N',  'E',  '$',
        ' ',  ' ',  ' ',  0,    0,    0,    0,    0,    0,    0,    0,   0x11, 0x00, 0x00, 0x00};
    EXPECT_EQ(header, expected);
}

// Every command code answers a fixed status without touching state or ports. Open, close,
// deinstall, shutdown, read and write answer 0x0100. INIT complete and every unknown code answer
// 0x8103.
TEST(DriverFrame, CommandCodesAnswerTheirStatusAndChangeNothing) {
    const std::pair<std::uint8_t, std::uint16_t> cases[] = {
        {packet::kCmdOpen, 0x0100},
        {packet::kCmdClose, 0x0100},
        {packet::kCmdDeinstall, 0x0100},
        {packet::kCmdShutdown, 0x0100},
        {packet::kCmdRead, 0x0100},
        {packet::kCmdWrite, 0x0100},
        {packet::kCmdInitComplete, 0x8103},
        {0x01, 0x8103},
        {0x05, 0x8103},
        {0x20, 0x8103},
        {0x25, 0x8103},
        {0xFF, 0x8103},
    };
    for (const auto& [command, status] : cases) {
        SCOPED_TRACE(static_cast<int>(command));
        // Without traceBoot the trace starts empty after INIT, so any port access by the command
        // would show.
        BootedDriver booted("C:\\BRENLO.SYS 240 388");
        const DriverState before = booted.driver.state();
        EXPECT_EQ(booted.host.runCommand(command), status);
        EXPECT_EQ(booted.driver.state(), before);
        EXPECT_TRUE(booted.pc.trace().empty());
    }
}

// The read packet is built by hand and passed straight to DriverStrategy, bypassing the host. It
// is done with its count unchanged, and the 0x77 buffer stays as it was.
TEST(DriverFrame, ReadTransfersNothingAndKeepsTheByteCount) {
    BootedDriver booted;
    const std::vector<std::uint8_t> buffer(10, 0x77);
    const devhost::FarPtr transfer = booted.memory.map(buffer);
    std::array<std::uint8_t, packet::kMaxBytes> bytes{};
    bytes[packet::kLength] = packet::kRwBytes;
    bytes[packet::kCommand] = packet::kCmdRead;
    packet::putFar(bytes, packet::kRwTransfer, transfer);
    packet::putWord(bytes, packet::kRwCount, 10);
    booted.driver.DriverStrategy(bytes);
    EXPECT_EQ(packet::getWord(bytes, packet::kStatus), 0x0100);
    EXPECT_EQ(packet::getWord(bytes, packet::kRwCount), 10);
    EXPECT_EQ(booted.memory.contents(transfer), buffer);
}

} // namespace
