// The mixer of a Sound Blaster 16 compatible card: register index at base + 4, data at base + 5.
// Every register reads back what was last written; writing register 0x00 restores power-on values.
#pragma once

#include <array>
#include <cstdint>

#include "platform/machine/PortBus.h"

namespace machine {

class SbMixer : public IsaDevice {
  public:
    static constexpr std::uint8_t kResetRegister = 0x00;
    static constexpr std::uint8_t kInputLeft = 0x3D;
    static constexpr std::uint8_t kInputRight = 0x3E;
    static constexpr std::uint8_t kMicInputBit = 0x01; // in kInputLeft and kInputRight

    explicit SbMixer(std::uint16_t basePort);

    bool claims(std::uint16_t port) const override;
    std::uint8_t read(std::uint16_t port) override;
    void write(std::uint16_t port, std::uint8_t value) override;

    std::uint16_t basePort() const { return m_basePort; }
    std::uint8_t index() const { return m_index; }
    std::uint8_t reg(std::uint8_t number) const { return m_registers[number]; }
    void setReg(std::uint8_t number, std::uint8_t value) { m_registers[number] = value; }
    void reset();

    static std::array<std::uint8_t, 256> powerOnValues();

  private:
    std::uint16_t indexPort() const { return static_cast<std::uint16_t>(m_basePort + 4); }
    std::uint16_t dataPort() const { return static_cast<std::uint16_t>(m_basePort + 5); }

    std::uint16_t m_basePort;
    std::uint8_t m_index = 0;
    std::array<std::uint8_t, 256> m_registers{};
};

} // namespace machine
