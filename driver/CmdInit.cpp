/*
 * Handles the INIT request. It records the DevHlp entry, reports where the code and data end, and
 * prints the banner. It then sets both ports from the built-in defaults, lets the boot line
 * override them, and prints the port message with four hex digits for each port. Last, it resets
 * the mixer at the chosen sound card port.
 */
#include "driver/BrenloDriver.h"
#include "driver/MixerRegisters.h"
#include "platform/devhost/RequestPacket.h"

namespace brenlo {

namespace packet = devhost::packet;

namespace {

constexpr char kBlank = 0x20;
// The offsets of the two four-character placeholders, found at compile time; the second search
// starts past the first.
constexpr std::size_t kSbDigitsAt = kPortMessageTemplate.find("%%%%");
constexpr std::size_t kTunerDigitsAt = kPortMessageTemplate.find("%%%%", kSbDigitsAt + 4);
static_assert(kPortMessageTemplate.size() == 37 && kTunerDigitsAt != std::string_view::npos);

} // namespace

// Characters below 0x3A give value minus 0x30 ('7' gives 7). Others are upper-cased by clearing
// 0x20 and then reduced by 0x37 ('a' is 0x61, then 0x41, giving 10). No character is rejected.
std::uint16_t HexDigitValue(std::uint8_t character) {
    return character < 0x3A ? static_cast<std::uint16_t>(character - 0x30)
                            : static_cast<std::uint16_t>((character & 0xDF) - 0x37);
}

std::uint16_t BrenloDriver::CmdInit(std::span<std::uint8_t> packet) {
    m_devHlpEntry = packet::getFar(packet, packet::kInitDevHlp);
    const devhost::FarPtr bootLine = packet::getFar(packet, packet::kInitArguments);
    packet::putWord(packet, packet::kInitCodeEnd, kCodeEnd);
    packet::putWord(packet, packet::kInitDataEnd, kDataEnd);

    m_messages.putMessage(
        devhost::MessageOutput::kStdOut,
        {reinterpret_cast<const std::uint8_t*>(InstallBanner.data()), InstallBanner.size()});

    // The defaults stay at the built-in ports even when the boot line sets others, so
    // RESET_SB_PORT and RESET_TUNER_PORT go back to 0x220 and 0x384.
    m_state.SbPort = m_state.DefaultSbPort = kBuiltInSbPort;
    m_state.TunerPort = m_state.DefaultTunerPort = kBuiltInTunerPort;
    m_state.MuteFlag = 1;
    parseBootLine(bootLine);

    formatPortMessage();
    m_messages.putMessage(devhost::MessageOutput::kStdOut,
                          {reinterpret_cast<const std::uint8_t*>(PortMessage.data()), PortMessage.size()});

    // Mixer register 0x00 is the reset register: back to power-on settings.
    m_ports.out(static_cast<std::uint16_t>(m_state.SbPort + 4), kMixerReset);
    m_ports.out(static_cast<std::uint16_t>(m_state.SbPort + 5), 0);
    return packet::kStatusDone;
}

// The path, then the sound card port and the tuner port in hexadecimal. Only 0x20 separates, a number
// ends at the first character not above 0x20, and the value wraps at 16 bits.
void BrenloDriver::parseBootLine(devhost::FarPtr text) {
    auto at = [&] { return m_devHlp.fetchByte(text); };
    auto next = [&] { text = devhost::farAdd(text, 1); };
    auto number = [&](std::uint16_t& port) {
        for (; at() > kBlank; next()) {
            // Each digit shifts the value left by one hex place, so "12345" ends as 0x2345.
            port = static_cast<std::uint16_t>(port * 16 + HexDigitValue(at()));
        }
    };
    auto skipBlanks = [&] {
        while (at() == kBlank) {
            next();
        }
    };

    while (at() != 0 && at() != kBlank) {
        next();
    }
    skipBlanks();
    // A boot line holding only the path keeps the built-in ports.
    if (at() == 0) {
        return;
    }
    // Both ports are zeroed so the digits can build up from nothing. A line with only one number
    // leaves the tuner port at 0; "X.SYS 240 388" gives 0x240 and 0x388.
    m_state.SbPort = 0;
    m_state.TunerPort = 0;
    number(m_state.SbPort);
    skipBlanks();
    number(m_state.TunerPort);
}

void BrenloDriver::formatPortMessage() {
    auto put = [&](std::size_t at, std::uint16_t port) {
        for (int shift = 12; shift >= 0; shift -= 4, ++at) {
            // Writes the most significant nibble first: 0x220 is written as "0220" into the copy
            // made by the constructor.
            PortMessage[at] = kDigitTable[(port >> shift) & 0xF];
        }
    };
    put(kSbDigitsAt, m_state.SbPort);
    put(kTunerDigitsAt, m_state.TunerPort);
}

} // namespace brenlo
