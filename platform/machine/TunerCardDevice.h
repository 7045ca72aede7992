// A tuner card on the emulated ISA bus: its byte port and the status byte at port + 1.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "PortBus.h"

namespace machine {

class SbMixer;

class TunerCardDevice : public IsaDevice {
  public:
    explicit TunerCardDevice(std::uint16_t port) : port_(port) {}

    std::uint16_t port() const { return port_; }
    bool claims(std::uint16_t port) const override { return port == port_ || port == port_ + 1; }

    // Adds the card's observable state as "card.<name>" keys (used by snapshots).
    virtual void describe(std::map<std::string, std::string>& state) const = 0;

    // The sound card's mixer of the same machine, for a card wired to it; called once when plugged in.
    virtual void connectMixer(const SbMixer& /*mixer*/) {}

  private:
    std::uint16_t port_;
};

} // namespace machine
