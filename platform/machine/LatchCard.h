// The simplest tuner card: latches every byte written to its port and answers a status byte that
// tests set at port + 1. Reading the port itself gives the latch back.
#pragma once

#include "platform/machine/TunerCardDevice.h"

namespace machine {

class LatchCard : public TunerCardDevice {
  public:
    using TunerCardDevice::TunerCardDevice;

    std::uint8_t read(std::uint16_t port) override { return port == this->port() ? latch_ : status_; }
    void write(std::uint16_t port, std::uint8_t value) override;
    void describe(std::map<std::string, std::string>& state) const override;

    std::uint8_t latch() const { return latch_; }
    std::uint32_t writeCount() const { return writes_; }
    void setStatus(std::uint8_t status) { status_ = status; }

  private:
    std::uint8_t latch_ = 0;
    std::uint8_t status_ = 0;
    std::uint32_t writes_ = 0;
};

} // namespace machine
