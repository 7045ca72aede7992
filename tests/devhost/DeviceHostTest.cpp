// The host in process: malformed messages never reach the driver, and the in-process DosApi
// (HostDos) gives the system's return codes over the real host and driver.
#include <gtest/gtest.h>

#include "platform/dos/TuneWire.h"
#include "tests/support/HostDos.h"

namespace {

// Encodes one well-formed TUNE$ request with category 0x92 and function 0x04, whose parameter and
// data packets are both present and 4 bytes long, with `value` as the first parameter byte. The
// tests send it as a good message and also cut or extend it into malformed ones.
std::vector<std::uint8_t> tunerWrite(std::uint8_t value) {
    tunewire::Request r;
    r.category = 0x92;
    r.function = 0x04;
    r.paramLength = r.dataLength = 4;
    r.paramPresent = r.dataPresent = true;
    r.param = {value, 0, 0, 0};
    r.data = {0, 0, 0, 0};
    return tunewire::encodeRequest(r);
}

TEST(DeviceHost, MalformedMessagesAndUnopenedConnectionsNeverReachTheDriver) {
    testsupport::HostDos dos;
    machine::EmulatedPc& pc = dos.pc();
    // With tracing on, `pc.trace()` records every port access. An empty trace after the bad
    // messages shows that none of them reached the emulated hardware.
    pc.setTracing(true);
    dos::HFILE handle = 0;
    ASSERT_EQ(dos.DosOpen("TUNE$", &handle, nullptr, 0, 0, 1, 0xC2, nullptr), dos::NO_ERROR);
    devhost::DeviceHost& host = dos.host();
    // The handle from `DosOpen` doubles as the host's connection number. So `connection + 100`
    // names a connection that was never opened.
    const int connection = static_cast<int>(handle);

    auto message = tunerWrite(0xC8);
    // Only the first five bytes are sent, so the message is truncated and is refused.
    EXPECT_FALSE(host.handleMessage(connection, std::span(message).first(5)));
    // One byte past what the counts announce is also refused.
    message.push_back(0);
    EXPECT_FALSE(host.handleMessage(connection, message));
    EXPECT_FALSE(host.handleMessage(connection + 100, tunerWrite(0xC8)));
    EXPECT_TRUE(pc.trace().empty());

    // Only now does the driver run: its answer comes back, and the trace shows exactly one write
    // of 0xC8 to port 0x384.
    const auto answer = host.handleMessage(connection, tunerWrite(0xC8));
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, (std::vector<std::uint8_t>{0x00, 0x01, 0xC8, 0x00, 0x00, 0x00}));
    EXPECT_EQ(pc.trace(),
              (std::vector<machine::PortAccess>{{0x384, machine::PortAccess::Direction::Out, 0xC8}}));
}

TEST(HostDos, GivesTheSystemsReturnCodes) {
    // The boot line reaches the driver, whose boot output must report the ports as 0240h and
    // 0388h.
    testsupport::HostDos dos("C:\\BRENLO.SYS 240 388");
    EXPECT_NE(dos.bootOutput().find("SB port: 0240h, FM port: 0388h"), std::string::npos);

    dos::HFILE handle = 0;
    ASSERT_EQ(dos.DosOpen("TUNE$", &handle, nullptr, 0, 0, 1, 0xC2, nullptr), dos::NO_ERROR);
    // Function 0x06 is expected to hand back the third parameter byte (0xAA) as `data[0]`.
    std::uint8_t param[4] = {0x2E, 0, 0xAA, 0};
    std::uint8_t data[4] = {};
    dos::ULONG paramLength = 4;
    dos::ULONG dataLength = 4;
    EXPECT_EQ(dos.DosDevIOCtl(handle, 0x92, 0x06, param, 4, &paramLength, data, 4, &dataLength),
              dos::NO_ERROR);
    EXPECT_EQ(data[0], 0xAA);
    EXPECT_EQ(dos.snapshot().at("driver.SbPort"), "0240");

    // With function 0x08, a data length word of 1 gives `ERROR_INVALID_PARAMETER`.
    dataLength = 1; // too short for the data word
    EXPECT_EQ(dos.DosDevIOCtl(handle, 0x92, 0x08, param, 4, &paramLength, data, 4, &dataLength),
              dos::ERROR_INVALID_PARAMETER);
    EXPECT_EQ(dos.DosClose(handle), dos::NO_ERROR);
    // After the close, the handle is unknown, so both the ioctl and a second close fail with
    // `ERROR_INVALID_HANDLE`.
    EXPECT_EQ(dos.DosDevIOCtl(handle, 0x92, 0x08, param, 4, &paramLength, data, 4, &dataLength),
              dos::ERROR_INVALID_HANDLE);
    EXPECT_EQ(dos.DosClose(handle), dos::ERROR_INVALID_HANDLE);

    dos.setDriverMissing(true);
    EXPECT_EQ(dos.DosOpen("TUNE$", &handle, nullptr, 0, 0, 1, 0xC2, nullptr), dos::ERROR_FILE_NOT_FOUND);
    // Only some calls are counted. The open refused for the missing driver is not, and neither is
    // the ioctl or close on the closed handle. The ioctl refused for its short data length is
    // counted.
    EXPECT_EQ(dos.counts().opens, 1);
    EXPECT_EQ(dos.counts().ioctls, 2);
    EXPECT_EQ(dos.counts().closes, 1);
}

} // namespace
