#include "platform/machine/SbMixer.h"

namespace machine {

std::array<std::uint8_t, 256> SbMixer::powerOnValues() {
    std::array<std::uint8_t, 256> values{};
    // Sound Blaster Pro compatible registers.
    values[0x04] = 0xCC; // voice L/R
    values[0x0A] = 0x00; // microphone
    values[0x0E] = 0x00; // output control: mono, filter on
    values[0x22] = 0xCC; // master L/R
    values[0x26] = 0xCC; // MIDI L/R
    values[0x28] = 0x00; // CD L/R
    values[0x2E] = 0x00; // line L/R
    // Sound Blaster 16 registers.
    for (std::uint8_t reg : {0x30, 0x31, 0x32, 0x33, 0x34, 0x35}) {
        values[reg] = 0xC0; // master, voice and MIDI volume L/R
    }
    values[0x36] = values[0x37] = 0x00; // CD volume L/R
    values[0x38] = values[0x39] = 0x00; // line volume L/R
    values[0x3A] = 0x00;                // microphone volume
    values[0x3B] = 0x00;                // PC speaker
    values[0x3C] = 0x1F;                // output switches: line, CD, microphone
    values[kInputLeft] = 0x15;          // input switches left: line L, CD L, microphone
    values[kInputRight] = 0x0B;         // input switches right: line R, CD R, microphone
    values[0x3F] = values[0x40] = 0x00; // input gain L/R
    values[0x41] = values[0x42] = 0x00; // output gain L/R
    values[0x43] = 0x00;                // automatic gain control off
    values[0x44] = values[0x45] = 0x80; // treble L/R
    values[0x46] = values[0x47] = 0x80; // bass L/R
    values[0x80] = 0x02;                // interrupt select: IRQ 5
    values[0x81] = 0x22;                // DMA select: 1 and 5
    return values;
}

SbMixer::SbMixer(std::uint16_t basePort) : m_basePort(basePort), m_registers(powerOnValues()) {}

bool SbMixer::claims(std::uint16_t port) const {
    return port == indexPort() || port == dataPort();
}

std::uint8_t SbMixer::read(std::uint16_t port) {
    return port == indexPort() ? m_index : m_registers[m_index];
}

void SbMixer::write(std::uint16_t port, std::uint8_t value) {
    if (port == indexPort()) {
        m_index = value;
    } else if (m_index == kResetRegister) {
        reset();
    } else {
        m_registers[m_index] = value;
    }
}

void SbMixer::reset() {
    m_registers = powerOnValues();
}

} // namespace machine
