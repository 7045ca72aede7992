/*
 * Turns each host call into one request packet for the driver. The packet is built in a zeroed
 * buffer of the largest packet size and passed to the driver's strategy routine, and the status
 * word is read back from it. Caller memory is mapped just before the call and released by unmapAll
 * afterwards, so far addresses in a packet are valid only while the driver runs. The set of open
 * connections decides which messages reach the driver and whether a CLOSE is sent.
 */
#include "platform/devhost/DeviceHost.h"

#include <array>

namespace devhost {
namespace {

// Value-initialised, so every field the command leaves unset is zero. The length fits the byte
// field because the largest packet is 0x1D bytes.
std::array<std::uint8_t, packet::kMaxBytes> newPacket(std::uint8_t command, std::size_t length) {
    std::array<std::uint8_t, packet::kMaxBytes> bytes{};
    bytes[packet::kLength] = static_cast<std::uint8_t>(length);
    bytes[packet::kCommand] = command;
    return bytes;
}

} // namespace

std::uint16_t DeviceHost::boot(std::string_view initText) {
    std::vector<std::uint8_t> text(initText.begin(), initText.end());
    // INIT expects its argument text to end with a zero byte.
    text.push_back(0);
    auto bytes = newPacket(packet::kCmdInit, packet::kInitBytes);
    packet::putFar(bytes, packet::kInitDevHlp, kDevHlpEntry);
    packet::putFar(bytes, packet::kInitArguments, m_memory.map(text, false));
    m_driver.DriverStrategy(bytes);
    m_memory.unmapAll();
    // The code-end word shares offset 0x0E with the DevHlp address, so it is read after the call,
    // once INIT has written over that address.
    m_codeEnd = packet::getWord(bytes, packet::kInitCodeEnd);
    m_dataEnd = packet::getWord(bytes, packet::kInitDataEnd);
    return packet::getWord(bytes, packet::kStatus);
}

std::uint16_t DeviceHost::runCommand(std::uint8_t command) {
    auto bytes = newPacket(command, packet::kHeaderBytes);
    m_driver.DriverStrategy(bytes);
    return packet::getWord(bytes, packet::kStatus);
}

void DeviceHost::open(int connection) {
    m_open.insert(connection);
    runCommand(packet::kCmdOpen);
}

void DeviceHost::close(int connection) {
    // erase returns 1 only for a recorded connection, so closing an unknown or already closed one
    // sends no CLOSE.
    if (m_open.erase(connection) == 1) {
        runCommand(packet::kCmdClose);
    }
}

std::optional<std::vector<std::uint8_t>> DeviceHost::handleMessage(int connection,
                                                                   std::span<const std::uint8_t> message) {
    // The connection must have gone through open first.
    if (!isOpen(connection)) {
        return std::nullopt;
    }
    const std::optional<tunewire::Request> request = tunewire::decodeRequest(message);
    if (!request) {
        return std::nullopt;
    }
    return tunewire::encodeAnswer(ioctl(connection, *request));
}

tunewire::Answer DeviceHost::ioctl(int connection, const tunewire::Request& request) {
    auto bytes = newPacket(packet::kCmdGenericIoctl, packet::kIoctlBytes);
    bytes[packet::kIoctlCategory] = request.category;
    bytes[packet::kIoctlFunction] = request.function;
    // An absent packet is the null address; a present one is a segment of exactly the bytes supplied.
    const FarPtr param = request.paramPresent ? m_memory.map(request.param) : 0;
    const FarPtr data = request.dataPresent ? m_memory.map(request.data) : 0;
    packet::putFar(bytes, packet::kIoctlParam, param);
    packet::putFar(bytes, packet::kIoctlData, data);
    // The connection number is passed as the system file number, cut to 16 bits.
    packet::putWord(bytes, packet::kIoctlSysFile, static_cast<std::uint16_t>(connection));
    packet::putWord(bytes, packet::kIoctlParamLength, request.paramLength);
    packet::putWord(bytes, packet::kIoctlDataLength, request.dataLength);

    m_driver.DriverStrategy(bytes);

    tunewire::Answer answer;
    answer.status = packet::getWord(bytes, packet::kStatus);
    // Read back after the call so that the driver's writes are returned, and before unmapAll
    // releases the segment.
    answer.data = request.dataPresent ? m_memory.contents(data) : std::vector<std::uint8_t>{};
    m_memory.unmapAll();
    return answer;
}

} // namespace devhost
