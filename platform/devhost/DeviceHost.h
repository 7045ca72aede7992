// Loads a port driver as the kernel would and turns TUNE$ messages into its request packets:
// INIT with the boot line, OPEN on connect, one GENERIC IOCTL per message, CLOSE on disconnect,
// SHUTDOWN at the end. One request at a time: callers serialise (the socket loop is one thread).
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "platform/devhost/CallerMemory.h"
#include "platform/devhost/DeviceDriver.h"
#include "platform/devhost/RequestPacket.h"
#include "platform/dos/TuneWire.h"

namespace devhost {

class DeviceHost {
  public:
    // The driver must reach caller memory through the same memory.
    DeviceHost(DeviceDriver& driver, CallerMemory& memory) : m_driver(driver), m_memory(memory) {}

    // INIT with the argument text of the boot line; returns the status word.
    std::uint16_t boot(std::string_view initText);
    // A request that carries nothing but its command code (OPEN, CLOSE, SHUTDOWN, ...).
    std::uint16_t runCommand(std::uint8_t command);

    void open(int connection);
    void close(int connection);
    bool isOpen(int connection) const { return m_open.contains(connection); }

    // The answer message, or nothing when the message is malformed or the connection is not open:
    // the caller then ends that connection. A malformed message never reaches the driver.
    std::optional<std::vector<std::uint8_t>> handleMessage(int connection,
                                                           std::span<const std::uint8_t> message);
    tunewire::Answer ioctl(int connection, const tunewire::Request& request);

    void shutdown() { runCommand(packet::kCmdShutdown); }

    // What INIT answered: the ends of the driver's code and data.
    std::uint16_t codeEnd() const { return m_codeEnd; }
    std::uint16_t dataEnd() const { return m_dataEnd; }

    // The address INIT receives as the DevHlp entry point.
    static constexpr FarPtr kDevHlpEntry = makeFar(0x0100, 0x0000);

  private:
    DeviceDriver& m_driver;
    CallerMemory& m_memory;
    std::set<int> m_open;
    std::uint16_t m_codeEnd = 0;
    std::uint16_t m_dataEnd = 0;
};

} // namespace devhost
