// The tuner core's device access through the program's real system calls to a running BRENLO on
// the emulated PC; the checks read what the emulated mixer, card and driver hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iostream>
#include <string>
#include <thread>

#include "core/TunerControl.h"
#include "core/TunerDevice.h"
#include "core/TunerGlobals.h"
#include "tests/support/BrenloProcess.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::BrenloProcess;

// Each test starts from reset tuner globals with no DosApi object set, and ends by checking that
// no open sequence is left counted.
class TunerDeviceEndToEndTest : public testing::Test {
  protected:
    void SetUp() override {
        ResetTunerGlobals();
        dos::setCurrentDos(nullptr);
    }
    // Removing the variable keeps a later test from reaching the device directory of a BRENLO this
    // test has already ended.
    void TearDown() override {
        ::unsetenv("TUNE_DEVICE_DIR");
        EXPECT_EQ(TunerOpenCount, 0);
    }

    // Points the device lookup at this BRENLO's directory and replaces any value already set, so
    // it must be called before the first device operation of a test.
    static void useDevicesOf(const BrenloProcess& brenlo) {
        ::setenv("TUNE_DEVICE_DIR", brenlo.deviceDir().c_str(), 1);
    }
};

// Mixer registers appear in the snapshot as two hex digits. The latch card gives back its last
// write, 0x37 rather than 0xC8, and counts both writes. The status request returns 0 and also
// stores it, overwriting the 0xFF.
TEST_F(TunerDeviceEndToEndTest, MixerAndTunerPortReachTheEmulatedPc) {
    BrenloProcess brenlo({"--card", "latch"});
    ASSERT_TRUE(brenlo.started()) << brenlo.errors();
    useDevicesOf(brenlo);

    MixerWrite(0x2E, 0xAA);
    MixerWrite(0x22, 0x5C);
    auto state = brenlo.snapshot();
    EXPECT_EQ(state["mixer.2E"], "AA");
    EXPECT_EQ(state["mixer.22"], "5C");
    EXPECT_EQ(MixerRead(0x2E), 0xAA);
    EXPECT_EQ(MixerRead(0x22), 0x5C);

    ASSERT_TRUE(TunerDeviceOpen());
    IoctlTunerWrite(0xC8);
    IoctlTunerWrite(0x37);
    EXPECT_EQ(IoctlTunerRead(), 0x37) << "the latch reads back";
    std::uint8_t status = 0xFF;
    EXPECT_EQ(IoctlTunerStatus(status), 0x00);
    EXPECT_EQ(status, 0x00);
    EXPECT_TRUE(TunerDeviceClose());
    state = brenlo.snapshot();
    EXPECT_EQ(state["card.latch"], "37");
    EXPECT_EQ(state["card.writes"], "2");
}

// With false as its first argument, IoctlMuteFlag queries the flag and returns it. With true, it
// sets the flag to the second argument and returns false. The driver starts muted, and the
// snapshot shows the flag as four hex digits.
TEST_F(TunerDeviceEndToEndTest, MuteFlagIsKeptByTheDriver) {
    BrenloProcess brenlo({"--card", "latch"});
    ASSERT_TRUE(brenlo.started()) << brenlo.errors();
    useDevicesOf(brenlo);

    EXPECT_TRUE(IoctlMuteFlag(false, false)) << "muted after boot";
    EXPECT_FALSE(IoctlMuteFlag(true, false));
    EXPECT_EQ(brenlo.snapshot()["driver.MuteFlag"], "0000");
    EXPECT_FALSE(IoctlMuteFlag(false, true));
    EXPECT_FALSE(IoctlMuteFlag(true, true));
    EXPECT_EQ(brenlo.snapshot()["driver.MuteFlag"], "0001");
    EXPECT_TRUE(IoctlMuteFlag(false, false));
}

// The two numbers after the card name are the driver's starting SB and tuner ports, given in hex.
TEST_F(TunerDeviceEndToEndTest, PortsAreReadSetAndResetInTheDriver) {
    BrenloProcess brenlo({"--card", "latch", "240", "388"});
    ASSERT_TRUE(brenlo.started()) << brenlo.errors();
    useDevicesOf(brenlo);

    IoctlGetSbPort();
    IoctlGetTunerPort();
    EXPECT_EQ(SbPortSetting, 0x240);
    EXPECT_EQ(TunerPortSetting, 0x388);

    SbPortSetting = 0x230;
    TunerPortSetting = 0x30C;
    IoctlSetSbPort();
    IoctlSetTunerPort();
    auto state = brenlo.snapshot();
    EXPECT_EQ(state["driver.SbPort"], "0230");
    EXPECT_EQ(state["driver.TunerPort"], "030C");

    // A reset puts the driver back at 0x220 and 0x384 but leaves the program's settings alone
    // until they are read again.
    ResetPortsFromDriver();
    state = brenlo.snapshot();
    EXPECT_EQ(state["driver.SbPort"], "0220");
    EXPECT_EQ(state["driver.TunerPort"], "0384");
    EXPECT_EQ(SbPortSetting, 0x230) << "a reset does not read the ports back";
    EXPECT_EQ(TunerPortSetting, 0x30C);
    IoctlGetSbPort();
    IoctlGetTunerPort();
    EXPECT_EQ(SbPortSetting, 0x220);
    EXPECT_EQ(TunerPortSetting, 0x384);
}

// Switching the microphone off keeps both recording input registers in the driver and leaves 0x14
// in each. Switching it back writes the kept values again, here 0x15 and 0x14.
TEST_F(TunerDeviceEndToEndTest, MicrophoneLeavesTheRecordingInputsAndComesBack) {
    BrenloProcess brenlo({"--card", "latch"});
    ASSERT_TRUE(brenlo.started()) << brenlo.errors();
    useDevicesOf(brenlo);

    MixerWrite(0x3D, 0x15);
    MixerWrite(0x3E, 0x14);
    IoctlRecordMic(true);
    auto state = brenlo.snapshot();
    EXPECT_EQ(state["mixer.3D"], "14");
    EXPECT_EQ(state["mixer.3E"], "14");
    EXPECT_EQ(state["driver.SavedInputLeft"], "0015");
    EXPECT_EQ(state["driver.SavedInputRight"], "0014");

    IoctlRecordMic(false);
    state = brenlo.snapshot();
    EXPECT_EQ(state["mixer.3D"], "15");
    EXPECT_EQ(state["mixer.3E"], "14");
}

TEST_F(TunerDeviceEndToEndTest, WithoutBrenloEveryOperationQuietlyDoesNothing) {
    // An empty directory named with the process id, so that parallel runs do not share it, holds
    // no device. Every operation therefore fails: reads give 0, the mute query gives false, and
    // both port settings stay as set.
    const fs::path empty = fs::temp_directory_path() / ("korvane-nodevice-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    ::setenv("TUNE_DEVICE_DIR", empty.c_str(), 1);
    SbPortSetting = 0x240;
    TunerPortSetting = 0x30C;

    EXPECT_FALSE(TunerDeviceOpen());
    IoctlTunerWrite(0xC8);
    EXPECT_EQ(IoctlTunerRead(), 0);
    EXPECT_FALSE(TunerDeviceClose());
    EXPECT_EQ(MixerRead(0x22), 0);
    MixerWrite(0x22, 0xFF);
    EXPECT_FALSE(IoctlMuteFlag(false, false));
    IoctlGetSbPort();
    IoctlGetTunerPort();
    ResetPortsFromDriver();
    IoctlRecordMic(true);
    EXPECT_EQ(SbPortSetting, 0x240);
    EXPECT_EQ(TunerPortSetting, 0x30C);
    fs::remove_all(empty);

    // A BRENLO that goes away between two operations leaves the program as without it.
    {
        BrenloProcess brenlo({"--card", "latch"});
        ASSERT_TRUE(brenlo.started()) << brenlo.errors();
        useDevicesOf(brenlo);
        MixerWrite(0x22, 0x5C);
        EXPECT_EQ(MixerRead(0x22), 0x5C);
        ASSERT_TRUE(TunerDeviceOpen());
        EXPECT_EQ(brenlo.stop(), 0);
        // BRENLO is ended inside an open sequence, so the next request reads 0 as if the driver
        // were missing.
        EXPECT_EQ(IoctlTunerRead(), 0) << "the device went away inside a sequence";
        // The close still runs, with its result unchecked, so the open count is back at 0 for
        // TearDown.
        TunerDeviceClose();
    }
    // The variable still names the ended BRENLO's directory, so later operations behave as they do
    // with no driver.
    EXPECT_EQ(MixerRead(0x22), 0);
    EXPECT_FALSE(IoctlMuteFlag(false, false));
}

// A BRENLO that stops answering (SIGSTOP) holds no tune for long: each tune fails as without the
// driver after a bounded wait at most. Once it runs again (SIGCONT) a tune reaches the card.
TEST_F(TunerDeviceEndToEndTest, StoppedBrenloHoldsNoTuneAndIsReachedOnceItRunsAgain) {
    BrenloProcess brenlo({"--card", "fmi"});
    ASSERT_TRUE(brenlo.started()) << brenlo.errors();
    useDevicesOf(brenlo);
    // CardType 0 selects the SF16-FMP/FMI path, the same one the FMI card tests use.
    CardType = 0;
    // 104.3 and 95.5 give different dividers, which lets the final loop tell a tune that reached
    // the card from the last one sent before the stop.
    const auto divider = [&brenlo] { return brenlo.snapshot()["card.divider"]; };
    TunerSetFrequency(104.3, false);
    const std::string high = divider();
    TunerSetFrequency(95.5, false);
    ASSERT_NE(divider(), high);

    // Resume sends SIGCONT whenever the test leaves this scope, so an early failure never leaves
    // the process stopped.
    ASSERT_EQ(::kill(brenlo.pid(), SIGSTOP), 0);
    struct Resume {
        pid_t pid;
        ~Resume() { ::kill(pid, SIGCONT); }
    } resume{brenlo.pid()};
    std::chrono::duration<double> longest{0};
    int tunes = 0;
    for (const auto start = Clock::now(); Clock::now() - start < 3s; ++tunes) {
        const auto tuneStart = Clock::now();
        // On a thread of its own, so that a wait without end fails the test instead of hanging it.
        auto tune = std::async(std::launch::async, [] {
            const bool signal = TunerSetFrequency(100.0, false);
            return std::make_pair(signal, TunerOpenCount);
        });
        // A future from std::async waits for its task when destroyed. On a timeout the process is
        // therefore resumed and the tune awaited before the test fails.
        if (tune.wait_for(30s) != std::future_status::ready) {
            ::kill(brenlo.pid(), SIGCONT);
            tune.wait();
            FAIL() << "a tune waited for the stopped BRENLO without end";
        }
        // The open count is read on the tune's own thread, right after the tune, and must show
        // that the failed open left nothing counted.
        const auto [signal, openCount] = tune.get();
        EXPECT_TRUE(signal) << "the status reads 0 (signal), as without the driver";
        EXPECT_EQ(openCount, 0);
        longest = std::max<std::chrono::duration<double>>(longest, Clock::now() - tuneStart);
    }
    std::cout << "longest SF16-FMP/FMI tune against a stopped BRENLO: " << longest.count() << " s (" << tunes
              << " tunes)\n";
    // Stored in whole milliseconds, truncated.
    RecordProperty("longest_stopped_tune_ms", static_cast<int>(longest.count() * 1000));

    ASSERT_EQ(::kill(brenlo.pid(), SIGCONT), 0);
    bool reached = false;
    // Tunes to 104.3 repeat for up to 15 s until the card shows the 104.3 divider again, which
    // shows that a tune sent after SIGCONT reached it.
    for (const auto deadline = Clock::now() + 15s; !reached && Clock::now() < deadline;) {
        TunerSetFrequency(104.3, false);
        reached = divider() == high;
    }
    EXPECT_TRUE(reached) << "the card's divider is " << divider();
}

} // namespace
