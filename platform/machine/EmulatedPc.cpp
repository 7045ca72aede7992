/*
 * Joins an SB16-style mixer and one tuner card into a port bus: each port access, already under
 * the bus mutex, goes to whichever device claims the port, and unclaimed ports read kOpenBus with
 * writes dropped. The public accessors take the same mutex, so they never see a half-done access
 * from the serving thread.
 */
#include "platform/machine/EmulatedPc.h"

#include "platform/machine/HexText.h"
#include "platform/machine/LatchCard.h"

namespace machine {

EmulatedPc::EmulatedPc(std::unique_ptr<TunerCardDevice> card)
    : m_card(card ? std::move(card) : std::make_unique<LatchCard>(kTunerPort)) {
    m_card->connectMixer(m_mixer);
}

std::uint8_t EmulatedPc::mixerRegister(std::uint8_t reg) const {
    const auto lock = lockBus();
    return m_mixer.reg(reg);
}

void EmulatedPc::setMixerRegister(std::uint8_t reg, std::uint8_t value) {
    const auto lock = lockBus();
    m_mixer.setReg(reg, value);
}

std::map<std::string, std::string> EmulatedPc::snapshot() const {
    const auto lock = lockBus();
    std::map<std::string, std::string> state;
    for (unsigned reg = 0; reg < 256; ++reg) {
        // Register 0x3D becomes key "mixer.3D".
        state["mixer." + hexByte(static_cast<std::uint8_t>(reg))] =
            hexByte(m_mixer.reg(static_cast<std::uint8_t>(reg)));
    }
    state["mixer.index"] = hexByte(m_mixer.index());
    m_card->describe(state);
    return state;
}

LineInInputs EmulatedPc::lineInInputs() const {
    const auto lock = lockBus();
    return {m_card->sound(), (m_mixer.reg(SbMixer::kInputLeft) & SbMixer::kMicInputBit) != 0,
            (m_mixer.reg(SbMixer::kInputRight) & SbMixer::kMicInputBit) != 0};
}

IsaDevice* EmulatedPc::deviceAt(std::uint16_t port) {
    // The mixer is asked first, so it keeps its two ports even if a card also claims them.
    if (m_mixer.claims(port)) {
        return &m_mixer;
    }
    if (m_card->claims(port)) {
        return m_card.get();
    }
    return nullptr;
}

// Runs with the bus mutex already held by TracingPortBus::in; locking again here would deadlock on
// the non-recursive mutex.
std::uint8_t EmulatedPc::readPort(std::uint16_t port) {
    IsaDevice* device = deviceAt(port);
    return device != nullptr ? device->read(port) : kOpenBus;
}

void EmulatedPc::writePort(std::uint16_t port, std::uint8_t value) {
    if (IsaDevice* device = deviceAt(port)) {
        device->write(port, value);
    }
}

} // namespace machine
