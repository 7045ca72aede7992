// BRENLO, the port driver of the device TUNE$: the strategy routine with its command table, INIT with
// the boot line and boot messages, and the control requests of category 0x92. It reaches ports only
// through the port bus, caller memory only through DevHlp and prints only through the message output.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "driver/DeviceHeader.h"
#include "driver/DriverState.h"
#include "platform/devhost/DeviceDriver.h"
#include "platform/devhost/KernelServices.h"
#include "platform/machine/PortBus.h"

namespace brenlo {

inline constexpr std::string_view InstallBanner =
    "\r\nZelvanorSysDrv v1.0 beta A Installed.\r\n"
    "TUNE$ tuner and mixer port access, IOCtl category 92h.\r\n";
inline constexpr std::string_view kPortMessageTemplate = "\r\nSB port: %%%%h, FM port: %%%%h \r\n\r\n";
inline constexpr std::string_view kDigitTable = "0123456789ABCDEF";

// The value of one boot-line character as a hexadecimal digit, in 16 bits and without validation.
std::uint16_t HexDigitValue(std::uint8_t character);

class BrenloDriver final : public devhost::DeviceDriver {
  public:
    BrenloDriver(machine::PortBus& ports, devhost::MessageOutput& messages, devhost::DevHlp& devHlp);

    // The packet must span at least devhost::packet::kMaxBytes; the host always passes that much.
    void DriverStrategy(std::span<std::uint8_t> packet) override;
    void describe(std::map<std::string, std::string>& state) const override;

    const DriverState& state() const { return m_state; }
    devhost::FarPtr devHlpEntry() const { return m_devHlpEntry; }
    std::string_view portMessage() const { return {PortMessage.data(), PortMessage.size()}; }

    // What INIT answers as the ends of code and data: everything stays resident.
    static constexpr std::uint16_t kCodeEnd = 0x0800;
    static const std::uint16_t kDataEnd;

  private:
    using Handler = std::uint16_t (BrenloDriver::*)(std::span<std::uint8_t>);
    static const std::array<Handler, 32> CommandTable;

    std::uint16_t CmdInit(std::span<std::uint8_t> packet);
    std::uint16_t CmdRead(std::span<std::uint8_t> packet);
    std::uint16_t CmdWrite(std::span<std::uint8_t> packet);
    std::uint16_t CmdOpen(std::span<std::uint8_t> packet);
    std::uint16_t CmdClose(std::span<std::uint8_t> packet);
    std::uint16_t CmdGenericIoctl(std::span<std::uint8_t> packet);
    std::uint16_t CmdDeinstall(std::span<std::uint8_t> packet);
    std::uint16_t CmdShutdown(std::span<std::uint8_t> packet);
    std::uint16_t CmdUnknown(std::span<std::uint8_t> packet);

    void parseBootLine(devhost::FarPtr text);
    void formatPortMessage();
    void micOff();
    void micRestore();
    bool packetUsable(devhost::FarPtr address, std::uint16_t length, std::uint16_t needed,
                      devhost::DevHlp::Access access) const;
    void storeWord(devhost::FarPtr address, std::uint16_t value);

    machine::PortBus& m_ports;
    devhost::MessageOutput& m_messages;
    devhost::DevHlp& m_devHlp;

    devhost::FarPtr m_devHlpEntry = 0;
    std::array<char, kPortMessageTemplate.size()> PortMessage{};
    DriverState m_state;
};

} // namespace brenlo
