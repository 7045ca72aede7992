// A tuner card on the emulated ISA bus: its byte port and the status byte at port + 1.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/machine/PortBus.h"

namespace machine {

class SbMixer;

// What a tuner card puts out on its audio line.
struct TunerSound {
    std::optional<std::int64_t> stationHz; // the carrier it receives, if any
    bool soundOn = false;                  // false while the card is muted
    double gain = 1.0;                     // the card's own volume control, 0..1
};

class TunerCardDevice : public IsaDevice {
  public:
    explicit TunerCardDevice(std::uint16_t port) : m_port(port) {}

    std::uint16_t port() const { return m_port; }
    bool claims(std::uint16_t port) const override { return port == m_port || port == m_port + 1; }

    // Adds the card's observable state as "card.<name>" keys (used by snapshots).
    virtual void describe(std::map<std::string, std::string>& state) const = 0;

    // The sound card's mixer of the same machine, for a card wired to it; called once when plugged in.
    virtual void connectMixer(const SbMixer& /*mixer*/) {}

    // The card's audio output; a card without a receiver is silent.
    virtual TunerSound sound() const { return {}; }

  private:
    std::uint16_t m_port;
};

} // namespace machine
