// The PC behind the ports: a Sound Blaster 16 compatible mixer jumpered at 0x220 and one tuner card
// jumpered at 0x384 on an ISA bus where unclaimed ports read 0xFF.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/machine/LineInSignal.h"
#include "platform/machine/SbMixer.h"
#include "platform/machine/TracingPortBus.h"
#include "platform/machine/TunerCardDevice.h"

namespace machine {

class EmulatedPc : public TracingPortBus {
  public:
    static constexpr std::uint16_t kSbBasePort = 0x220;
    static constexpr std::uint16_t kTunerPort = 0x384;
    static constexpr std::uint8_t kOpenBus = 0xFF;

    // Without a card the slot holds a LatchCard at kTunerPort.
    explicit EmulatedPc(std::unique_ptr<TunerCardDevice> card = nullptr);

    std::uint8_t mixerRegister(std::uint8_t reg) const;
    void setMixerRegister(std::uint8_t reg, std::uint8_t value);

    // The card itself; read it from the serving thread or while no request runs, else use snapshot().
    TunerCardDevice& card() { return *m_card; }
    const TunerCardDevice& card() const { return *m_card; }

    // "mixer.XX" = two hex digits for every register, "mixer.index", and the card's keys.
    std::map<std::string, std::string> snapshot() const;

    // What the sound card's recording inputs receive at this moment (safe from any thread).
    LineInInputs lineInInputs() const;

  protected:
    std::uint8_t readPort(std::uint16_t port) override;
    void writePort(std::uint16_t port, std::uint8_t value) override;

  private:
    IsaDevice* deviceAt(std::uint16_t port);

    SbMixer m_mixer{kSbBasePort};
    std::unique_ptr<TunerCardDevice> m_card;
};

} // namespace machine
