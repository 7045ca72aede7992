/*
 * Dispatches each request packet by its command byte through a table of 32 member-function
 * pointers and writes the handler's result into the packet's status word. It also sizes the data
 * segment that INIT reports, and gives the state words as hex for the inspect text. Handlers other
 * than INIT and generic IOCtl report done without acting.
 */
#include <algorithm>

#include "driver/BrenloDriver.h"
#include "platform/devhost/RequestPacket.h"
#include "platform/machine/HexText.h"

namespace brenlo {

namespace packet = devhost::packet;

// The data segment: header, DevHlp entry, banner, port message, digit table, command table, state.
const std::uint16_t BrenloDriver::kDataEnd =
    static_cast<std::uint16_t>(kDeviceHeaderBytes + 4 + InstallBanner.size() + kPortMessageTemplate.size() +
                               kDigitTable.size() + 32 * 2 + 7 * 2);

const std::array<BrenloDriver::Handler, 32> BrenloDriver::CommandTable = [] {
    std::array<Handler, 32> table{};
    // Every command without a handler of its own gets CmdUnknown.
    table.fill(&BrenloDriver::CmdUnknown);
    table[packet::kCmdInit] = &BrenloDriver::CmdInit;
    table[packet::kCmdRead] = &BrenloDriver::CmdRead;
    table[packet::kCmdWrite] = &BrenloDriver::CmdWrite;
    table[packet::kCmdOpen] = &BrenloDriver::CmdOpen;
    table[packet::kCmdClose] = &BrenloDriver::CmdClose;
    table[packet::kCmdGenericIoctl] = &BrenloDriver::CmdGenericIoctl;
    table[packet::kCmdDeinstall] = &BrenloDriver::CmdDeinstall;
    table[packet::kCmdShutdown] = &BrenloDriver::CmdShutdown;
    return table;
}();

BrenloDriver::BrenloDriver(machine::PortBus& ports, devhost::MessageOutput& messages, devhost::DevHlp& devHlp)
    : m_ports(ports), m_messages(messages), m_devHlp(devHlp) {
    // A working copy of the template; formatPortMessage later overwrites only the digit positions.
    std::copy(kPortMessageTemplate.begin(), kPortMessageTemplate.end(), PortMessage.begin());
}

void BrenloDriver::DriverStrategy(std::span<std::uint8_t> packet) {
    // A packet shorter than the largest layout is left untouched, status included.
    if (packet.size() < packet::kMaxBytes) {
        return;
    }
    const std::uint8_t command = packet[packet::kCommand];
    // Commands 32 and above get the same status CmdUnknown returns.
    if (command >= CommandTable.size()) {
        packet::putWord(packet, packet::kStatus, packet::kStatusUnknownCommand);
        return;
    }
    // Handlers return their status rather than writing it, so each packet's status is written in
    // this one place.
    packet::putWord(packet, packet::kStatus, (this->*CommandTable[command])(packet));
}

std::uint16_t BrenloDriver::CmdRead(std::span<std::uint8_t>) {
    return packet::kStatusDone;
}
std::uint16_t BrenloDriver::CmdWrite(std::span<std::uint8_t>) {
    return packet::kStatusDone;
}
std::uint16_t BrenloDriver::CmdOpen(std::span<std::uint8_t>) {
    return packet::kStatusDone;
}
std::uint16_t BrenloDriver::CmdClose(std::span<std::uint8_t>) {
    return packet::kStatusDone;
}
std::uint16_t BrenloDriver::CmdDeinstall(std::span<std::uint8_t>) {
    return packet::kStatusDone;
}
std::uint16_t BrenloDriver::CmdShutdown(std::span<std::uint8_t>) {
    return packet::kStatusDone;
}
std::uint16_t BrenloDriver::CmdUnknown(std::span<std::uint8_t>) {
    return packet::kStatusUnknownCommand;
}

void BrenloDriver::describe(std::map<std::string, std::string>& state) const {
    // Writes seven keys into the caller's map, replacing any entries of the same names.
    state["driver.SbPort"] = machine::hexWord(m_state.SbPort);
    state["driver.TunerPort"] = machine::hexWord(m_state.TunerPort);
    state["driver.DefaultSbPort"] = machine::hexWord(m_state.DefaultSbPort);
    state["driver.DefaultTunerPort"] = machine::hexWord(m_state.DefaultTunerPort);
    state["driver.MuteFlag"] = machine::hexWord(m_state.MuteFlag);
    state["driver.SavedInputLeft"] = machine::hexWord(m_state.SavedInputLeft);
    state["driver.SavedInputRight"] = machine::hexWord(m_state.SavedInputRight);
}

} // namespace brenlo
