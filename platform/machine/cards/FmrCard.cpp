#include "platform/machine/cards/FmrCard.h"

#include <algorithm>

#include "platform/machine/cards/CardText.h"

namespace machine {
namespace {

bool rising(std::uint8_t before, std::uint8_t value, std::uint8_t mask) {
    return (before & mask) == 0 && (value & mask) != 0;
}

bool falling(std::uint8_t before, std::uint8_t value, std::uint8_t mask) {
    return (before & mask) != 0 && (value & mask) == 0;
}

} // namespace

FmrCard::FmrCard(std::uint16_t port, std::shared_ptr<const RadioBand> band)
    : TunerCardDevice(port), band_(std::move(band)) {}

void FmrCard::write(std::uint16_t port, std::uint8_t value) {
    if (port != this->port()) {
        return;
    }
    const std::uint8_t before = port_;
    port_ = value;
    bus(before, value);
    volumeBus(before, value);
}

// With the clock high, the frame bit falling starts a frame and rising ends one; bits are taken on
// the rising clock: the address byte, then 24 data bits, bit 0 first.
void FmrCard::bus(std::uint8_t before, std::uint8_t value) {
    const bool clockHigh = (before & kBusClock) != 0 && (value & kBusClock) != 0;
    if (clockHigh && falling(before, value, kBusFrame)) {
        inFrame_ = true;
        frameBits_ = 0;
        address_ = 0;
        frameData_ = 0;
        dataOut_ = 1;
    } else if (clockHigh && rising(before, value, kBusFrame)) {
        inFrame_ = false;
        dataOut_ = 1;
    } else if (inFrame_ && rising(before, value, kBusClock)) {
        busBit(value & dataOut_ & kBusData);
    }
}

void FmrCard::busBit(std::uint8_t data) {
    const int bit = frameBits_;
    if (frameBits_ < 8 + kFrameDataBits) {
        ++frameBits_; // clocks beyond the frame's bits change nothing
    }
    if (bit < 8) {
        address_ = static_cast<std::uint8_t>(address_ | (data << bit));
        if (bit == 7 && address_ == kStatusAddress) {
            statusWord_ = status();
        }
        return;
    }
    const int dataBit = bit - 8;
    if (dataBit >= kFrameDataBits) {
        dataOut_ = 1;
        return;
    }
    if (address_ == kStatusAddress) {
        dataOut_ = static_cast<std::uint8_t>((statusWord_ >> dataBit) & 1u);
        return;
    }
    frameData_ |= std::uint32_t{data} << dataBit;
    if (dataBit == kFrameDataBits - 1) {
        applyWrite();
    }
}

void FmrCard::applyWrite() {
    if (address_ == kTuneAddress) {
        tuneWord_ = frameData_;
        divider_ = static_cast<std::uint16_t>(frameData_ & 0xFFFF);
        framesSinceTune_ = 0;
    } else if (address_ == kControlAddress) {
        controlWord_ = frameData_;
        soundOn_ = (frameData_ & kSoundOn) != 0;
        if ((frameData_ & kCounterStart) != 0) {
            counting_ = true;
            framesSinceCounterStart_ = 0;
            count_ = 0;
            ++counterStarts_;
        }
    }
}

// One status frame begins: the tuner and the counter move on by one frame's time.
std::uint32_t FmrCard::status() {
    ++statusFrames_;
    if (framesSinceTune_ < kSettleFrames) {
        ++framesSinceTune_;
    }
    if (counting_ && ++framesSinceCounterStart_ >= kCounterFrames) {
        counting_ = false;
        count_ = measuredCount();
    }
    std::uint32_t word = static_cast<std::uint32_t>(count_) & 0xFFFF;
    if (counting_) {
        word |= kCounting;
    }
    if (divider_ && framesSinceTune_ >= kSettleFrames) {
        word |= kSettled;
    }
    return word;
}

// The IF counter counts in kHz: the IF is the carrier's distance from the local oscillator,
// which runs 10.7 MHz above the tuned frequency.
int FmrCard::measuredCount() const {
    const auto tuned = tunedHz();
    const auto offset = tuned ? band_->receivedOffsetHz(*tuned, kCounterCaptureHz) : std::nullopt;
    if (!offset) {
        return kNoCarrierCount;
    }
    return kIfCount + static_cast<int>(*offset / 1000);
}

void FmrCard::volumeBus(std::uint8_t before, std::uint8_t value) {
    if (rising(before, value, kVolumeClock)) {
        const std::uint32_t bit = (value & kVolumeData) != 0 ? 1u : 0u;
        volumeShift_ = ((volumeShift_ << 1) | bit) & ((1u << kVolumeBits) - 1);
    }
    if (rising(before, value, kVolumeLatch)) {
        volumeBits_ = volumeShift_;
    }
}

int FmrCard::volumeLevel() const {
    if (!volumeBits_) {
        return -1;
    }
    const auto code = static_cast<std::uint16_t>(*volumeBits_ >> 6);
    const auto it = std::find(kVolumeCodes.begin(), kVolumeCodes.end(), code);
    return it == kVolumeCodes.end() ? -1 : static_cast<int>(it - kVolumeCodes.begin());
}

std::uint8_t FmrCard::read(std::uint16_t port) {
    if (port != this->port()) {
        return 0xFF;
    }
    return static_cast<std::uint8_t>((port_ & ~kBusData) | (port_ & dataOut_ & kBusData));
}

std::optional<std::int64_t> FmrCard::tunedHz() const {
    if (!divider_) {
        return std::nullopt;
    }
    return std::int64_t{*divider_} * kStepHz - kIntermediateHz;
}

void FmrCard::describe(std::map<std::string, std::string>& state) const {
    state["card.model"] = "fmr";
    state["card.port_value"] = hexDigits(port_, 2);
    state["card.muted"] = flag(muted());
    state["card.counter_starts"] = std::to_string(counterStarts_);
    state["card.count"] = std::to_string(count_);
    if (tuneWord_) {
        state["card.word"] = hexDigits(*tuneWord_, 6);
        state["card.divider"] = std::to_string(*divider_);
        state["card.frequency_hz"] = std::to_string(*tunedHz());
    }
    if (controlWord_) {
        state["card.control"] = hexDigits(*controlWord_, 6);
    }
    if (volumeBits_) {
        state["card.volume_bits"] = hexDigits(*volumeBits_, 5);
        state["card.volume_level"] = std::to_string(volumeLevel());
    }
}

} // namespace machine

namespace machine {

// The volume chip's 16 levels scale the output linearly; before its first latch it passes the
// sound unchanged.
TunerSound FmrCard::sound() const {
    const auto tuned = tunedHz();
    const auto offset = tuned ? band_->receivedOffsetHz(*tuned) : std::nullopt;
    const int level = volumeLevel();
    const double gain = volumeBits_ ? (level < 0 ? 0.0 : level / 15.0) : 1.0;
    return {offset ? std::optional(*tuned - *offset) : std::nullopt, !muted(), gain};
}

} // namespace machine
