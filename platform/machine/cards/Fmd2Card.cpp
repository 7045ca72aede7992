#include "platform/machine/cards/Fmd2Card.h"

#include "platform/machine/cards/CardText.h"

namespace machine {

Fmd2Card::Fmd2Card(std::uint16_t port, std::shared_ptr<const RadioBand> band)
    : TunerCardDevice(port), band_(std::move(band)) {}

void Fmd2Card::write(std::uint16_t port, std::uint8_t value) {
    if (port != this->port()) {
        return;
    }
    const std::uint8_t before = port_;
    port_ = value;
    if ((value & kReadMode) == 0) {
        writeMode(before, value);
    } else {
        readMode(before, value);
    }
}

void Fmd2Card::writeMode(std::uint8_t before, std::uint8_t value) {
    if ((before & kReadMode) != 0) {
        shift_ = 0;
        shiftedBits_ = 0;
    }
    const bool risingClock = (before & kClock) == 0 && (value & kClock) != 0;
    if (!risingClock) {
        return;
    }
    shift_ = ((shift_ << 1) | (value & kData)) & ((1u << kWordBits) - 1);
    if (++shiftedBits_ == kWordBits) {
        apply(shift_);
        shift_ = 0;
        shiftedBits_ = 0;
    }
}

// Entering read mode shows the search state (low = stopped on a station); each rising clock then
// shifts out the next bit of the divider where the search stopped, bit 23 first.
void Fmd2Card::readMode(std::uint8_t before, std::uint8_t value) {
    if ((before & kReadMode) == 0) {
        readBits_ = 0;
        dataOut_ = stopped_ ? 0 : 1;
        return;
    }
    const bool risingClock = (before & kClock) == 0 && (value & kClock) != 0;
    if (!risingClock) {
        return;
    }
    if (stopped_ && readBits_ < kReadBackBits) {
        const int bit = kReadBackBits - 1 - readBits_;
        dataOut_ = static_cast<std::uint8_t>((*divider_ >> bit) & 1u);
        ++readBits_;
    } else {
        dataOut_ = 1;
    }
}

void Fmd2Card::apply(std::uint32_t word) {
    word_ = word;
    const auto control = static_cast<std::uint16_t>(word >> 16);
    const auto value = static_cast<std::uint16_t>(word & 0xFFFF);
    if (control == kPresetControl) {
        divider_ = value;
        searching_ = false;
        stopped_ = false;
    } else if (control == kSearchControl) {
        search();
    }
}

// The search steps up from the tuned divider and stops on the first carrier it meets; above the
// last station of the band it runs on for ever.
void Fmd2Card::search() {
    const std::int64_t from = divider_.value_or(0);
    stopped_ = false;
    searching_ = true;
    for (const Station& station : band_->stations()) {
        const std::int64_t divider = (station.frequencyHz + kIntermediateHz + kStepHz / 2) / kStepHz;
        if (divider >= from && divider <= 0xFFFF) {
            divider_ = static_cast<std::uint16_t>(divider);
            stopped_ = true;
            searching_ = false;
            return;
        }
    }
}

std::uint8_t Fmd2Card::read(std::uint16_t port) {
    if (port != this->port()) {
        return 0xFF;
    }
    if ((port_ & kReadMode) == 0) {
        return port_;
    }
    return static_cast<std::uint8_t>((port_ & ~kData) | (port_ & dataOut_ & kData));
}

std::optional<std::int64_t> Fmd2Card::tunedHz() const {
    if (!divider_) {
        return std::nullopt;
    }
    return std::int64_t{*divider_} * kStepHz - kIntermediateHz;
}

bool Fmd2Card::muted() const {
    const bool portOn = (port_ & kReadMode) != 0;
    const bool mixerOn = !mixer_ || (mixer_->reg(kMixerSwitch) & kMixerSoundBits) == kMixerSoundBits;
    return !(portOn && mixerOn);
}

void Fmd2Card::describe(std::map<std::string, std::string>& state) const {
    state["card.model"] = "fmd2";
    state["card.port_value"] = hexDigits(port_, 2);
    state["card.muted"] = flag(muted());
    state["card.searching"] = flag(searching_);
    state["card.stopped"] = flag(stopped_);
    if (word_) {
        state["card.word"] = hexDigits(*word_, 7);
    }
    if (divider_) {
        state["card.divider"] = std::to_string(*divider_);
        state["card.frequency_hz"] = std::to_string(*tunedHz());
    }
}

} // namespace machine

namespace machine {

TunerSound Fmd2Card::sound() const {
    const auto tuned = tunedHz();
    const auto offset = tuned ? band_->receivedOffsetHz(*tuned) : std::nullopt;
    return {offset ? std::optional(*tuned - *offset) : std::nullopt, !muted(), 1.0};
}

} // namespace machine
