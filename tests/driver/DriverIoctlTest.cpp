// The control requests of TUNE$ through the host against the emulated PC: port accesses in order,
// data packet bytes, state words, and the packet checks.
#include <functional>

#include <gtest/gtest.h>

#include "tests/driver/DriverFixture.h"

using namespace brenlo;
using namespace tuneioctl;
using namespace drivertest;
using Access = machine::PortAccess;

namespace {

// kDone is the status of a finished request. kInvalid is the status of a request refused for a bad
// packet.
constexpr std::uint16_t kDone = 0x0100;
constexpr std::uint16_t kInvalid = 0x8113;

// The request is done yet has no effect when it is for another category, or for the functions 0x03
// and 0x12 just outside the handled range, or for a mute sub-function other than set, clear or
// query. In each case the data stays 0x5A, no port is touched and the state is unchanged.
TEST(DriverIoctl, IgnoredRequestsDoNothing) {
    struct Case {
        const char* what;
        std::uint8_t category;
        std::uint8_t function;
        std::vector<std::uint8_t> param;
    };
    const Case cases[] = {
        {"another category", 0x93, TUNER_WRITE_PORT, {0xC8, 0, 0, 0}},
        {"function below the range", TUNER_IOCTL_CATEGORY, 0x03, {0xC8, 0, 0, 0}},
        {"function above the range", TUNER_IOCTL_CATEGORY, 0x12, {0xC8, 0, 0, 0}},
        {"mute sub-function 2", TUNER_IOCTL_CATEGORY, MUTE_FLAG, {2, 0, 0, 0}},
        {"mute sub-function 4", TUNER_IOCTL_CATEGORY, MUTE_FLAG, {4, 0, 0, 0}},
        {"mute sub-function 255", TUNER_IOCTL_CATEGORY, MUTE_FLAG, {0xFF, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BootedDriver booted;
        const DriverState before = booted.driver.state();
        const auto answer = booted.request(c.function, c.param, c.category);
        EXPECT_EQ(answer.status, kDone);
        EXPECT_EQ(answer.data, kUntouched);
        EXPECT_TRUE(booted.pc.trace().empty());
        EXPECT_EQ(booted.driver.state(), before);
    }
}

// Each port function writes its byte into data byte 0 and clears byte 1, and bytes 2 and 3 keep
// 0x5A. A tuner write sends param byte 0 to TunerPort, and a status read reads TunerPort+1. Mixer
// functions send param byte 0 as the index to SbPort+4, then write param byte 2 to, or read from,
// SbPort+5.
TEST(DriverIoctl, PortFunctionsAccessPortsInOrderAndWriteOnlyTheDataWord) {
    struct Case {
        const char* what;
        std::uint8_t function;
        std::vector<std::uint8_t> param;
        // This sets the emulated hardware before the request, so the value read back can be told
        // apart.
        std::function<void(BootedDriver&)> prepare;
        std::vector<Access> accesses;
        std::vector<std::uint8_t> data;
    };
    const Case cases[] = {
        {"tuner write",
         TUNER_WRITE_PORT,
         {0xC8, 0x11, 0x22, 0x33},
         {},
         {out(0x384, 0xC8)},
         {0xC8, 0, 0x5A, 0x5A}},
        {"tuner status",
         TUNER_READ_STATUS,
         {0, 0, 0, 0},
         [](BootedDriver& b) { b.card().setStatus(0x37); },
         {in(0x385, 0x37)},
         {0x37, 0, 0x5A, 0x5A}},
        {"tuner read",
         TUNER_READ_PORT,
         {0, 0, 0, 0},
         [](BootedDriver& b) { b.card().write(0x384, 0x9C); },
         {in(0x384, 0x9C)},
         {0x9C, 0, 0x5A, 0x5A}},
        {"mixer write",
         SB_MIXER_WRITE,
         {0x2E, 0x00, 0xAA, 0x00},
         {},
         {out(0x224, 0x2E), out(0x225, 0xAA)},
         {0xAA, 0, 0x5A, 0x5A}},
        {"mixer read",
         SB_MIXER_READ,
         {0x52, 0x00, 0x00, 0x00},
         [](BootedDriver& b) { b.pc.setMixerRegister(0x52, 0xF8); },
         {out(0x224, 0x52), in(0x225, 0xF8)},
         {0xF8, 0, 0x5A, 0x5A}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BootedDriver booted;
        if (c.prepare) {
            c.prepare(booted);
        }
        const auto answer = booted.request(c.function, c.param);
        EXPECT_EQ(answer.status, kDone);
        EXPECT_EQ(booted.pc.trace(), c.accesses);
        EXPECT_EQ(answer.data, c.data);
    }
}

// Beyond the trace, the written bytes must land in the emulated mixer register and the card latch.
TEST(DriverIoctl, MixerWriteReachesTheMixerAndTunerWriteTheCard) {
    BootedDriver booted;
    booted.request(SB_MIXER_WRITE, {0x2E, 0x00, 0xAA, 0x00});
    booted.request(TUNER_WRITE_PORT, {0xC8, 0, 0, 0});
    EXPECT_EQ(booted.pc.mixerRegister(0x2E), 0xAA);
    EXPECT_EQ(booted.card().latch(), 0xC8);
}

// Booted with 240 388, a get returns the current port as a little-endian word: 0x240 gives 0x40,
// 0x02. A reset returns 0x220 or 0x384 and also stores it.
TEST(DriverIoctl, PortWordsAreGotSetAndResetToTheBuiltInPortsNotTheBootLine) {
    BootedDriver booted("C:\\BRENLO.SYS 240 388");
    EXPECT_EQ(booted.request(GET_SB_PORT).data, (std::vector<std::uint8_t>{0x40, 0x02, 0x5A, 0x5A}));
    EXPECT_EQ(booted.request(GET_TUNER_PORT).data, (std::vector<std::uint8_t>{0x88, 0x03, 0x5A, 0x5A}));
    EXPECT_EQ(booted.request(RESET_SB_PORT).data, (std::vector<std::uint8_t>{0x20, 0x02, 0x5A, 0x5A}));
    EXPECT_EQ(booted.request(RESET_TUNER_PORT).data, (std::vector<std::uint8_t>{0x84, 0x03, 0x5A, 0x5A}));
    EXPECT_EQ(booted.driver.state().SbPort, 0x220);
    EXPECT_EQ(booted.driver.state().TunerPort, 0x384);

    // A set takes param bytes 0 and 1 as a little-endian word and leaves the data packet alone.
    const auto set = booted.request(SET_SB_PORT, {0x30, 0x02, 0x00, 0x00});
    EXPECT_EQ(set.data, kUntouched);
    booted.request(SET_TUNER_PORT, {0x00, 0x00, 0x00, 0x00}); // 0 is accepted
    EXPECT_EQ(booted.driver.state().TunerPort, 0);
    EXPECT_TRUE(booted.pc.trace().empty());

    booted.request(SB_MIXER_WRITE, {0x2E, 0x00, 0xAA, 0x00});
    booted.request(TUNER_WRITE_PORT, {0x01, 0, 0, 0});
    // Later accesses use the ports just set: the mixer index goes to 0x230+4 and the tuner write
    // goes to port 0.
    EXPECT_EQ(booted.pc.trace(), (std::vector<Access>{out(0x234, 0x2E), out(0x235, 0xAA), out(0x000, 0x01)}));
    EXPECT_EQ(booted.driver.state().DefaultSbPort, 0x220);
    EXPECT_EQ(booted.driver.state().DefaultTunerPort, 0x384);
}

// The flag starts at 1 from INIT. A query writes it into data byte 0 with byte 1 zeroed, while set
// and clear leave the data alone and touch no port.
TEST(DriverIoctl, MuteFlagIsSetClearedAndQueried) {
    BootedDriver booted;
    EXPECT_EQ(booted.request(MUTE_FLAG, {MUTE_FLAG_QUERY, 0, 0, 0}).data,
              (std::vector<std::uint8_t>{1, 0, 0x5A, 0x5A}));
    const auto clear = booted.request(MUTE_FLAG, {MUTE_FLAG_CLEAR, 0, 0, 0});
    EXPECT_EQ(clear.data, kUntouched);
    EXPECT_EQ(booted.request(MUTE_FLAG, {MUTE_FLAG_QUERY, 0, 0, 0}).data[0], 0);
    booted.request(MUTE_FLAG, {MUTE_FLAG_SET, 0, 0, 0});
    EXPECT_EQ(booted.request(MUTE_FLAG, {MUTE_FLAG_QUERY, 0, 0, 0}).data[0], 1);
    EXPECT_TRUE(booted.pc.trace().empty());
}

// For 0x3D and then 0x3E, the off request reads the register, saves the value and writes it back
// with bit 0 cleared. So 0x15 is saved and becomes 0x14, and 0x14 is saved and stays 0x14.
TEST(DriverIoctl, MicrophoneOffSavesBothSwitchesAndClearsOnlyTheMicrophoneBit) {
    BootedDriver booted;
    booted.pc.setMixerRegister(0x3D, 0x15);
    booted.pc.setMixerRegister(0x3E, 0x14);
    EXPECT_EQ(booted.request(REC_MIC_OFF).status, kDone);
    EXPECT_EQ(booted.pc.trace(),
              (std::vector<Access>{out(0x224, 0x3D), in(0x225, 0x15), out(0x224, 0x3D), out(0x225, 0x14),
                                   out(0x224, 0x3E), in(0x225, 0x14), out(0x224, 0x3E), out(0x225, 0x14)}));
    EXPECT_EQ(booted.pc.mixerRegister(0x3D), 0x14);
    EXPECT_EQ(booted.pc.mixerRegister(0x3E), 0x14);
    EXPECT_EQ(booted.driver.state().SavedInputLeft, 0x15);
    EXPECT_EQ(booted.driver.state().SavedInputRight, 0x14);

    // Meanwhile another input was switched off on the left: the restore keeps that.
    booted.pc.setMixerRegister(0x3D, 0x04);
    // The trace is cleared so that only the restore's accesses are compared.
    booted.pc.clearTrace();
    // The restore reads each register and ORs in bit 0 of its saved value. The left side gives
    // 0x04 | (0x15 & 1) = 0x05, and other bits changed in between are kept.
    booted.request(REC_MIC_RESTORE);
    EXPECT_EQ(booted.pc.trace(),
              (std::vector<Access>{out(0x224, 0x3D), in(0x225, 0x04), out(0x224, 0x3D), out(0x225, 0x05),
                                   out(0x224, 0x3E), in(0x225, 0x14), out(0x224, 0x3E), out(0x225, 0x14)}));
    EXPECT_EQ(booted.pc.mixerRegister(0x3D), 0x05);
    EXPECT_EQ(booted.pc.mixerRegister(0x3E), 0x14);
}

// The saved values are 0 after INIT. A second off saves the already-cleared 0x16 and 0x0A. Either
// way the restore ORs in nothing.
TEST(DriverIoctl, MicrophoneRestoreWithoutASavedMicrophoneChangesNothing) {
    struct Case {
        const char* what;
        int offsBeforeRestore;
    };
    for (const Case& c : {Case{"restore before any off", 0}, Case{"off twice, then restore", 2}}) {
        SCOPED_TRACE(c.what);
        BootedDriver booted;
        booted.pc.setMixerRegister(0x3D, 0x17);
        booted.pc.setMixerRegister(0x3E, 0x0B);
        for (int i = 0; i < c.offsBeforeRestore; ++i) {
            booted.request(REC_MIC_OFF);
        }
        const std::uint8_t left = booted.pc.mixerRegister(0x3D);
        const std::uint8_t right = booted.pc.mixerRegister(0x3E);
        booted.request(REC_MIC_RESTORE);
        EXPECT_EQ(booted.pc.mixerRegister(0x3D), left);
        EXPECT_EQ(booted.pc.mixerRegister(0x3E), right);
        // Bit 0 stays set only when no off request ran.
        EXPECT_EQ(booted.pc.mixerRegister(0x3D) & 1, c.offsBeforeRestore == 0 ? 1 : 0);
    }
}

// Each case leaves out a packet the function uses, states a length too short for the bytes it
// reads or writes, or supplies fewer bytes than its stated length. The request is refused with no
// port access, no state change and no write to the supplied data bytes.
TEST(DriverIoctl, MissingShortOrInaccessiblePacketsAreRefusedWithNothingDone) {
    struct Case {
        const char* what;
        std::uint8_t function;
        std::vector<std::uint8_t> param; // the bytes supplied
        bool paramPresent;
        std::uint16_t paramLength;
        std::size_t dataSupplied;
        bool dataPresent;
        std::uint16_t dataLength;
    };
    const Case cases[] = {
        {"tuner write, no parameter packet", TUNER_WRITE_PORT, {}, false, 4, 4, true, 4},
        {"tuner write, data length 1", TUNER_WRITE_PORT, {0xC8, 0, 0, 0}, true, 4, 4, true, 1},
        {"tuner status, null data packet", TUNER_READ_STATUS, {0, 0, 0, 0}, true, 4, 0, false, 4},
        {"tuner status, 1 data byte behind length 4", TUNER_READ_STATUS, {0, 0, 0, 0}, true, 4, 1, true, 4},
        {"tuner read, data length 1", TUNER_READ_PORT, {0, 0, 0, 0}, true, 4, 4, true, 1},
        {"mixer write, parameter length 2", SB_MIXER_WRITE, {0x2E, 0, 0xAA, 0}, true, 2, 4, true, 4},
        {"mixer write, 2 parameter bytes behind length 4", SB_MIXER_WRITE, {0x2E, 0}, true, 4, 4, true, 4},
        {"mixer read, null data packet", SB_MIXER_READ, {0x52, 0, 0, 0}, true, 4, 0, false, 4},
        {"get port, data length 1", GET_SB_PORT, {0, 0, 0, 0}, true, 4, 4, true, 1},
        {"set tuner port, parameter length 1", SET_TUNER_PORT, {0x30, 0x02, 0, 0}, true, 1, 4, true, 4},
        {"set sb port, null parameter packet", SET_SB_PORT, {}, false, 4, 4, true, 4},
        {"reset port, null data packet", RESET_TUNER_PORT, {0, 0, 0, 0}, true, 4, 0, false, 4},
        {"mute, null parameter packet", MUTE_FLAG, {}, false, 4, 4, true, 4},
        {"mute query, null data packet", MUTE_FLAG, {MUTE_FLAG_QUERY, 0, 0, 0}, true, 4, 0, false, 4},
        {"mute query, 1 data byte behind length 4",
         MUTE_FLAG,
         {MUTE_FLAG_QUERY, 0, 0, 0},
         true,
         4,
         1,
         true,
         4},
        {"mute clear, empty parameter packet", MUTE_FLAG, {}, true, 4, 4, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BootedDriver booted("C:\\BRENLO.SYS 240 388");
        booted.request(RESET_SB_PORT); // a state that a wrong reset or set would change
        booted.pc.clearTrace();
        const DriverState before = booted.driver.state();

        tunewire::Request r;
        r.category = TUNER_IOCTL_CATEGORY;
        r.function = c.function;
        r.paramPresent = c.paramPresent;
        r.param = c.param;
        r.paramLength = c.paramLength;
        r.dataPresent = c.dataPresent;
        // The host gets only dataSupplied bytes behind a dataLength that may be larger, which
        // models a packet that is partly inaccessible.
        r.data.assign(c.dataSupplied, 0x5A);
        r.dataLength = c.dataLength;
        const auto answer = booted.host.ioctl(1, r);

        EXPECT_EQ(answer.status, kInvalid);
        EXPECT_TRUE(booted.pc.trace().empty());
        // The bytes stay 0x5A, so the refusal comes before any byte of the answer is written.
        EXPECT_EQ(answer.data, std::vector<std::uint8_t>(c.dataSupplied, 0x5A));
        EXPECT_EQ(booted.driver.state(), before);
    }
}

// A mute clear reads only param byte 0, so one parameter byte and no data packet are enough.
TEST(DriverIoctl, PacketsAFunctionDoesNotUseMayBeMissing) {
    BootedDriver booted;
    tunewire::Request r;
    r.category = TUNER_IOCTL_CATEGORY;
    r.function = MUTE_FLAG;
    r.paramPresent = true;
    r.param = {MUTE_FLAG_CLEAR};
    r.paramLength = 1;
    EXPECT_EQ(booted.host.ioctl(1, r).status, kDone);
    EXPECT_EQ(booted.driver.state().MuteFlag, 0);

    r.function = REC_MIC_OFF;
    r.paramPresent = false;
    r.param.clear();
    EXPECT_EQ(booted.host.ioctl(1, r).status, kDone);
    // The microphone off request uses neither packet. Its eight accesses are two rounds of index,
    // read, index and write.
    EXPECT_EQ(booted.pc.trace().size(), 8u);
}

} // namespace
