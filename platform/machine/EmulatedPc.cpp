#include "platform/machine/EmulatedPc.h"

#include "platform/machine/HexText.h"
#include "platform/machine/LatchCard.h"

namespace machine {

EmulatedPc::EmulatedPc(std::unique_ptr<TunerCardDevice> card)
    : card_(card ? std::move(card) : std::make_unique<LatchCard>(kTunerPort)) {
    card_->connectMixer(mixer_);
}

std::uint8_t EmulatedPc::mixerRegister(std::uint8_t reg) const {
    const auto lock = lockBus();
    return mixer_.reg(reg);
}

void EmulatedPc::setMixerRegister(std::uint8_t reg, std::uint8_t value) {
    const auto lock = lockBus();
    mixer_.setReg(reg, value);
}

std::map<std::string, std::string> EmulatedPc::snapshot() const {
    const auto lock = lockBus();
    std::map<std::string, std::string> state;
    for (unsigned reg = 0; reg < 256; ++reg) {
        state["mixer." + hexByte(static_cast<std::uint8_t>(reg))] =
            hexByte(mixer_.reg(static_cast<std::uint8_t>(reg)));
    }
    state["mixer.index"] = hexByte(mixer_.index());
    card_->describe(state);
    return state;
}

LineInInputs EmulatedPc::lineInInputs() const {
    const auto lock = lockBus();
    return {card_->sound(), (mixer_.reg(SbMixer::kInputLeft) & SbMixer::kMicInputBit) != 0,
            (mixer_.reg(SbMixer::kInputRight) & SbMixer::kMicInputBit) != 0};
}

IsaDevice* EmulatedPc::deviceAt(std::uint16_t port) {
    if (mixer_.claims(port)) {
        return &mixer_;
    }
    if (card_->claims(port)) {
        return card_.get();
    }
    return nullptr;
}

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
