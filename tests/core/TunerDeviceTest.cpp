// The tuner core's device access against a recording DosApi: system calls, packet bytes, failures
// without the driver, and the lock that keeps two threads' sequences apart.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/TunerDevice.h"
#include "core/TunerGlobals.h"

namespace {

using dos::APIRET;
using dos::HFILE;
using dos::ULONG;
using Bytes = std::array<std::uint8_t, 4>;

// One DosDevIOCtl call as it arrived: the first four bytes of each packet, copied before any
// answer is written, and the lengths read through the in-out pointers.
struct IoctlCall {
    HFILE handle = 0;
    ULONG category = 0;
    ULONG function = 0;
    Bytes param{};
    Bytes data{}; // the data packet as sent
    ULONG paramLengthMax = 0;
    ULONG paramLength = 0;
    ULONG dataLengthMax = 0;
    ULONG dataLength = 0;
};

// Counts opens and closes, records every request and answers it from a script.
class RecordingDos : public dos::DosApi {
  public:
    // When false, DosOpen still records its arguments and counts the attempt, then fails with
    // ERROR_FILE_NOT_FOUND.
    bool deviceExists = true;
    // Return code and data bytes of every answer; the data is written whatever the code.
    APIRET answerCode = dos::NO_ERROR;
    // Receives a copy of the data as sent, which it may change; by default the answer echoes that
    // data.
    std::function<void(const IoctlCall&, Bytes&)> answerData = [](const IoctlCall&, Bytes&) {};
    // The sleep happens outside the mutex, so another thread's request can arrive during it.
    std::chrono::microseconds pauseInsideRequest{0};

    // openAttempts counts every DosOpen call, while opens counts only the ones that succeed.
    int openAttempts = 0;
    int opens = 0;
    int closes = 0;
    std::string openedName;
    // fileSize, attribute and eas start as 99, 99 and the fake's own address, so the checks for 0
    // and nullptr see what the core really passed.
    ULONG openFileSize = 99, openAttribute = 99, openFlag = 0, openMode = 0;
    void* openEas = this;
    std::vector<IoctlCall> calls;
    // Open, one entry per request (the first parameter byte), close: in the order they came.
    std::vector<std::string> log;

    // Each successful open hands out the next handle, 41 for a fresh fake. That handle becomes the
    // only one later requests and closes accept.
    APIRET DosOpen(const char* name, HFILE* handle, ULONG*, ULONG fileSize, ULONG attribute, ULONG flag,
                   ULONG mode, void* eas) override {
        const std::lock_guard lock(mutex_);
        ++openAttempts;
        openedName = name;
        openFileSize = fileSize;
        openAttribute = attribute;
        openFlag = flag;
        openMode = mode;
        openEas = eas;
        if (!deviceExists) {
            return dos::ERROR_FILE_NOT_FOUND;
        }
        ++opens;
        *handle = openHandle_ = ++lastHandle_;
        deviceOpen_ = true;
        log.push_back("open");
        return dos::NO_ERROR;
    }

    // Both packets must hold at least four bytes and both length pointers must be valid, since
    // they are read before anything else.
    APIRET DosDevIOCtl(HFILE handle, ULONG category, ULONG function, void* paramPacket, ULONG paramLengthMax,
                       ULONG* paramLengthInOut, void* dataPacket, ULONG dataLengthMax,
                       ULONG* dataLengthInOut) override {
        IoctlCall call{handle,        category,        function, {}, {}, paramLengthMax, *paramLengthInOut,
                       dataLengthMax, *dataLengthInOut};
        std::copy_n(static_cast<std::uint8_t*>(paramPacket), 4, call.param.begin());
        std::copy_n(static_cast<std::uint8_t*>(dataPacket), 4, call.data.begin());
        {
            const std::lock_guard lock(mutex_);
            // The call is logged before the handle check. A request on a closed or stale handle
            // still shows in calls and log, gets ERROR_INVALID_HANDLE, and leaves its data packet
            // as sent.
            calls.push_back(call);
            log.push_back(std::to_string(call.param[0]));
            if (!deviceOpen_ || handle != openHandle_) {
                return dos::ERROR_INVALID_HANDLE;
            }
        }
        std::this_thread::sleep_for(pauseInsideRequest);
        Bytes answer = call.data;
        answerData(call, answer);
        std::copy(answer.begin(), answer.end(), static_cast<std::uint8_t*>(dataPacket));
        return answerCode;
    }

    // A close with the wrong handle, or with nothing open, is refused and not counted.
    APIRET DosClose(HFILE handle) override {
        const std::lock_guard lock(mutex_);
        if (!deviceOpen_ || handle != openHandle_) {
            return dos::ERROR_INVALID_HANDLE;
        }
        ++closes;
        deviceOpen_ = false;
        log.push_back("close");
        return dos::NO_ERROR;
    }

    // Returns at once without sleeping.
    APIRET DosSleep(ULONG) override { return dos::NO_ERROR; }

  private:
    std::mutex mutex_;
    bool deviceOpen_ = false;
    HFILE openHandle_ = 0;
    HFILE lastHandle_ = 40;
};

// Installs the fake for each test. TearDown removes it before the fixture member is destroyed,
// then requires every sequence to be closed.
class TunerDeviceTest : public testing::Test {
  protected:
    void SetUp() override {
        ResetTunerGlobals();
        dos::setCurrentDos(&fake);
    }
    void TearDown() override {
        dos::setCurrentDos(nullptr);
        EXPECT_EQ(TunerOpenCount, 0) << "a sequence was left open";
    }

    RecordingDos fake;
};

// Nested opens only raise the count. The system open happens at the first open, and the system
// close when the count falls back to 0.
TEST_F(TunerDeviceTest, NestedOpensShareOneHandle) {
    // Closing with nothing open returns false and leaves the count at 0.
    EXPECT_FALSE(TunerDeviceClose()) << "a close without its open";
    EXPECT_EQ(TunerOpenCount, 0);

    EXPECT_TRUE(TunerDeviceOpen());
    EXPECT_EQ(TunerOpenCount, 1);
    EXPECT_EQ(fake.opens, 1);
    // The name and open arguments the core passes on its one system open.
    EXPECT_EQ(fake.openedName, "TUNE$");
    EXPECT_EQ(fake.openFileSize, 0u);
    EXPECT_EQ(fake.openAttribute, 0u);
    EXPECT_EQ(fake.openFlag, 0x0001u);
    EXPECT_EQ(fake.openMode, 0x00C2u);
    EXPECT_EQ(fake.openEas, nullptr);

    EXPECT_TRUE(TunerDeviceOpen());
    EXPECT_EQ(TunerOpenCount, 2);
    EXPECT_TRUE(TunerDeviceClose());
    EXPECT_EQ(TunerOpenCount, 1);
    EXPECT_EQ(fake.openAttempts, 1);
    EXPECT_EQ(fake.closes, 0);

    EXPECT_TRUE(TunerDeviceClose());
    EXPECT_EQ(TunerOpenCount, 0);
    EXPECT_EQ(fake.closes, 1);

    // A whole operation inside an open sequence costs no system call of its own.
    TunerDeviceOpen();
    MixerWrite(0x30, 0x10);
    IoctlMuteFlag(true, false);
    TunerDeviceClose();
    // The sequence adds one system open and one close, plus one request each for the mixer write
    // and the mute set.
    EXPECT_EQ(fake.opens, 2);
    EXPECT_EQ(fake.closes, 2);
    EXPECT_EQ(fake.calls.size(), 2u);
}

// One operation, with the function code and parameter bytes its single request must carry.
struct PacketCase {
    const char* name;
    std::function<void()> operation;
    ULONG function;
    Bytes param;
};

// inSequence wraps the tuner requests, while the other operations open and close the device
// themselves, as the counts of 1 show. Ports go low byte first, so 0x240 is 40 02. A mixer write
// puts the register in byte 0 and the value in byte 2. The mute flag's parameter is 0 to set
// muted, 1 to set not muted and 3 to query.
TEST_F(TunerDeviceTest, EveryRequestSendsItsFunctionAndPacketBytes) {
    const auto inSequence = [](std::function<void()> requests) {
        return [requests] {
            TunerDeviceOpen();
            requests();
            TunerDeviceClose();
        };
    };
    const std::vector<PacketCase> cases = {
        {"tuner write", inSequence([] { IoctlTunerWrite(0xC8); }), 0x04, {0xC8, 0, 0, 0}},
        {"tuner status",
         inSequence([] {
             std::uint8_t status = 0;
             IoctlTunerStatus(status);
         }),
         0x05,
         {0, 0, 0, 0}},
        {"tuner read", inSequence([] { IoctlTunerRead(); }), 0x11, {0, 0, 0, 0}},
        {"mixer write", [] { MixerWrite(0x2E, 0xAA); }, 0x06, {0x2E, 0, 0xAA, 0}},
        {"mixer read", [] { MixerRead(0x52); }, 0x07, {0x52, 0, 0, 0}},
        {"get sb port", [] { IoctlGetSbPort(); }, 0x08, {0, 0, 0, 0}},
        {"get tuner port", [] { IoctlGetTunerPort(); }, 0x09, {0, 0, 0, 0}},
        {"set sb port",
         [] {
             SbPortSetting = 0x240;
             IoctlSetSbPort();
         },
         0x0A,
         {0x40, 0x02, 0, 0}},
        {"set tuner port",
         [] {
             TunerPortSetting = 0x384;
             IoctlSetTunerPort();
         },
         0x0B,
         {0x84, 0x03, 0, 0}},
        {"reset sb port", [] { IoctlResetSbPort(); }, 0x0C, {0, 0, 0, 0}},
        {"reset tuner port", [] { IoctlResetTunerPort(); }, 0x0D, {0, 0, 0, 0}},
        {"mute flag set muted", [] { IoctlMuteFlag(true, true); }, 0x0E, {0, 0, 0, 0}},
        {"mute flag set not muted", [] { IoctlMuteFlag(true, false); }, 0x0E, {1, 0, 0, 0}},
        {"mute flag query", [] { IoctlMuteFlag(false, true); }, 0x0E, {3, 0, 0, 0}},
        {"microphone off", [] { IoctlRecordMic(true); }, 0x0F, {0, 0, 0, 0}},
        {"microphone restore", [] { IoctlRecordMic(false); }, 0x10, {0, 0, 0, 0}},
    };
    for (const PacketCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh recorder per case makes the handle 41 and starts the counts at 0; TearDown sets
        // the DosApi back to nullptr afterwards.
        RecordingDos recorder;
        dos::setCurrentDos(&recorder);
        c.operation();
        EXPECT_EQ(recorder.opens, 1);
        EXPECT_EQ(recorder.closes, 1);
        ASSERT_EQ(recorder.calls.size(), 1u);
        const IoctlCall& call = recorder.calls[0];
        EXPECT_EQ(call.handle, 41u);
        // Every request uses category 0x92, a zeroed data packet and four-byte packets in both
        // directions.
        EXPECT_EQ(call.category, 0x92u);
        EXPECT_EQ(call.function, c.function);
        EXPECT_EQ(call.param, c.param);
        EXPECT_EQ(call.data, (Bytes{0, 0, 0, 0}));
        EXPECT_EQ(call.paramLengthMax, 4u);
        EXPECT_EQ(call.paramLength, 4u);
        EXPECT_EQ(call.dataLengthMax, 4u);
        EXPECT_EQ(call.dataLength, 4u);
    }
}

// Each reset is a sequence of its own with one request: 0x0C for the SB port, then 0x0D for the
// tuner port. The answered bytes are not taken into the settings.
TEST_F(TunerDeviceTest, ResetPortsFromDriverIsTwoSequencesAndKeepsTheSettings) {
    SbPortSetting = 0x230;
    TunerPortSetting = 0x30C;
    fake.answerData = [](const IoctlCall&, Bytes& data) { data = {0x84, 0x03, 0, 0}; };
    ResetPortsFromDriver();
    EXPECT_EQ(fake.log, (std::vector<std::string>{"open", "0", "close", "open", "0", "close"}));
    ASSERT_EQ(fake.calls.size(), 2u);
    EXPECT_EQ(fake.calls[0].function, 0x0Cu);
    EXPECT_EQ(fake.calls[1].function, 0x0Du);
    EXPECT_EQ(SbPortSetting, 0x230);
    EXPECT_EQ(TunerPortSetting, 0x30C);
}

// Reads take byte 0 of the answer, and ports take bytes 0 and 1 low first: 40 02 gives 0x240 and
// 0C 03 gives 0x30C. The script answers 1 only to parameter 3, so IoctlMuteFlag(false, false)
// returning true shows that it sends a query too.
TEST_F(TunerDeviceTest, ReadsTakeTheDataTheDriverAnswered) {
    fake.answerData = [](const IoctlCall& call, Bytes& data) {
        switch (call.function) {
        case 0x05:
            data = {0x5A, 0, 0, 0};
            break;
        case 0x07:
            data = {0xF8, 0, 0, 0};
            break;
        case 0x08:
            data = {0x40, 0x02, 0, 0};
            break;
        case 0x09:
            data = {0x0C, 0x03, 0, 0};
            break;
        case 0x11:
            data = {0xA5, 0, 0, 0};
            break;
        case 0x0E:
            data = {call.param[0] == 3 ? std::uint8_t{1} : std::uint8_t{0}, 0, 0, 0};
            break;
        }
    };
    EXPECT_EQ(MixerRead(0x52), 0xF8);
    IoctlGetSbPort();
    EXPECT_EQ(SbPortSetting, 0x240);
    IoctlGetTunerPort();
    EXPECT_EQ(TunerPortSetting, 0x30C);
    EXPECT_TRUE(IoctlMuteFlag(false, false));
    EXPECT_FALSE(IoctlMuteFlag(true, true)) << "a set reads nothing back";

    // IoctlTunerStatus both returns the status byte and stores it; IoctlMixerRead stores its value
    // through the reference.
    TunerDeviceOpen();
    std::uint8_t status = 0;
    EXPECT_EQ(IoctlTunerStatus(status), 0x5A);
    EXPECT_EQ(status, 0x5A);
    EXPECT_EQ(IoctlTunerRead(), 0xA5);
    std::uint8_t value = 0;
    IoctlMixerRead(0x52, value);
    EXPECT_EQ(value, 0xF8);
    TunerDeviceClose();

    fake.answerData = [](const IoctlCall&, Bytes& data) { data = {0, 0, 0, 0}; };
    EXPECT_FALSE(IoctlMuteFlag(false, true)) << "the driver's flag is 0";
}

// A refused request may leave bytes in the data packet; none of them is taken.
TEST_F(TunerDeviceTest, RefusedRequestsReadZeroAndKeepTheSettings) {
    // With every request refused, each read gives 0, the output arguments are set to 0 rather than
    // left at 0x33, and the port settings keep their values. Equal open and close counts show the
    // sequence was still closed.
    fake.answerCode = dos::ERROR_INVALID_PARAMETER;
    fake.answerData = [](const IoctlCall&, Bytes& data) { data = {1, 0x77, 0, 0}; };
    SbPortSetting = 0x220;
    TunerPortSetting = 0x384;

    EXPECT_EQ(MixerRead(0x22), 0);
    EXPECT_FALSE(IoctlMuteFlag(false, false));
    IoctlGetSbPort();
    IoctlGetTunerPort();
    EXPECT_EQ(SbPortSetting, 0x220);
    EXPECT_EQ(TunerPortSetting, 0x384);

    TunerDeviceOpen();
    std::uint8_t status = 0x33;
    EXPECT_EQ(IoctlTunerStatus(status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(IoctlTunerRead(), 0);
    std::uint8_t value = 0x33;
    IoctlMixerRead(0x22, value);
    EXPECT_EQ(value, 0);
    TunerDeviceClose();
    EXPECT_EQ(fake.opens, fake.closes);
}

TEST_F(TunerDeviceTest, WithoutTheDriverEverythingQuietlyDoesNothing) {
    // With no device, each open fails and is tried again on the next call. An unmatched close
    // leaves the count at 0, and nothing is ever closed.
    fake.deviceExists = false;
    SbPortSetting = 0x240;
    TunerPortSetting = 0x30C;

    EXPECT_FALSE(TunerDeviceOpen());
    EXPECT_EQ(TunerOpenCount, 0);
    IoctlTunerWrite(0xC8);
    EXPECT_EQ(IoctlTunerRead(), 0);
    EXPECT_FALSE(TunerDeviceClose());
    EXPECT_EQ(TunerOpenCount, 0) << "never below 0";
    EXPECT_FALSE(TunerDeviceOpen()) << "the next open tries again";
    // Both explicit opens so far reached DosOpen.
    EXPECT_EQ(fake.openAttempts, 2);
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
    EXPECT_EQ(fake.closes, 0);
    EXPECT_EQ(TunerOpenCount, 0);

    // Every failed sequence gave its lock back: another thread gets through.
    std::promise<bool> opened;
    auto result = opened.get_future();
    // The open runs on another thread, where a lock still held would block it.
    std::thread other([&opened] {
        const bool ok = TunerDeviceOpen();
        TunerDeviceClose();
        opened.set_value(ok);
    });
    // The wait is ten seconds at most. A thread that does not finish is detached, since destroying
    // a joinable std::thread ends the program.
    if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        other.detach();
        FAIL() << "the lock was kept after a failed open";
    }
    other.join();
    // The device is still missing, so the other thread's open fails too.
    EXPECT_FALSE(result.get());
}

// Two threads each send many framed sequences; with the device lock no request of one thread
// may fall between the open and close of the other's.
TEST_F(TunerDeviceTest, SequencesOfTwoThreadsNeverInterleave) {
    // The pause inside each request gives the other thread time to send while a sequence is open.
    fake.pauseInsideRequest = std::chrono::microseconds(200);
    constexpr int kSequences = 20;
    constexpr int kWritesPerSequence = 8;
    const auto sendFrames = [](std::uint8_t value) {
        for (int i = 0; i < kSequences; ++i) {
            TunerDeviceOpen();
            for (int bit = 0; bit < kWritesPerSequence; ++bit) {
                IoctlTunerWrite(value);
            }
            TunerDeviceClose();
        }
    };
    std::thread first(sendFrames, std::uint8_t{0x11});
    std::thread second(sendFrames, std::uint8_t{0x22});
    first.join();
    second.join();

    // Each sequence logs ten entries (open, eight writes, close), giving 400 in all for two
    // threads of 20 sequences.
    ASSERT_EQ(fake.log.size(), static_cast<std::size_t>(2 * kSequences * (kWritesPerSequence + 2)));
    // Stepping by whole blocks means any request out of place breaks the pattern. Each write logs
    // its first parameter byte in decimal, 17 or 34, and a block must repeat one value.
    for (std::size_t at = 0; at < fake.log.size(); at += kWritesPerSequence + 2) {
        ASSERT_EQ(fake.log[at], "open") << "at " << at;
        const std::string& value = fake.log[at + 1];
        for (int bit = 0; bit < kWritesPerSequence; ++bit) {
            ASSERT_EQ(fake.log[at + 1 + bit], value) << "at " << at;
        }
        ASSERT_EQ(fake.log[at + 1 + kWritesPerSequence], "close") << "at " << at;
    }
}

} // namespace
