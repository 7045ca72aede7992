// The simplest tuner card: latches every byte written to its port and answers a status byte that
// tests set at port + 1. Reading the port itself gives the latch back.
#pragma once

#include "platform/machine/TunerCardDevice.h"

namespace machine {

class LatchCard : public TunerCardDevice {
  public:
    using TunerCardDevice::TunerCardDevice;

    std::uint8_t read(std::uint16_t port) override { return port == this->port() ? m_latch : m_status; }
    void write(std::uint16_t port, std::uint8_t value) override;
    void describe(std::map<std::string, std::string>& state) const override;

    std::uint8_t latch() const { return m_latch; }
    std::uint32_t writeCount() const { return m_writes; }
    void setStatus(std::uint8_t status) { m_status = status; }

  private:
    std::uint8_t m_latch = 0;
    std::uint8_t m_status = 0;
    std::uint32_t m_writes = 0;
};

} // namespace machine
