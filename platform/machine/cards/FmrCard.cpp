/*
 * Emulates a tuner card driven by two serial buses that share one port byte. write stores the new
 * value and passes the old and new bytes to bus, which frames the bits and clocks them into
 * busBit, and to volumeBus, which shifts and latches the volume chip's 18 bits. A complete tune or
 * control frame updates the divider, the sound switch or the IF counter in applyWrite. A status
 * frame first advances settling and counting through status, then drives its 24 bits out through
 * m_dataOut, which read and later clocks honour.
 */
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
    : TunerCardDevice(port), m_band(std::move(band)) {}

void FmrCard::write(std::uint16_t port, std::uint8_t value) {
    if (port != this->port()) {
        return;
    }
    const std::uint8_t before = m_port;
    m_port = value;
    bus(before, value);
    volumeBus(before, value);
}

// With the clock high, the frame bit falling starts a frame and rising ends one; bits are taken on
// the rising clock: the address byte, then 24 data bits, bit 0 first.
void FmrCard::bus(std::uint8_t before, std::uint8_t value) {
    // Requiring the clock high in both the old and new values means a write that changes clock and
    // frame together is not taken as a frame start or stop.
    const bool clockHigh = (before & kBusClock) != 0 && (value & kBusClock) != 0;
    if (clockHigh && falling(before, value, kBusFrame)) {
        m_inFrame = true;
        m_frameBits = 0;
        m_address = 0;
        m_frameData = 0;
        m_dataOut = 1;
    } else if (clockHigh && rising(before, value, kBusFrame)) {
        m_inFrame = false;
        m_dataOut = 1;
    } else if (m_inFrame && rising(before, value, kBusClock)) {
        // While the card drives a 0 for a status bit, the clocked bit reads as 0 whatever the host
        // wrote.
        busBit(value & m_dataOut & kBusData);
    }
}

void FmrCard::busBit(std::uint8_t data) {
    const int bit = m_frameBits;
    if (m_frameBits < 8 + kFrameDataBits) {
        ++m_frameBits; // clocks beyond the frame's bits change nothing
    }
    if (bit < 8) {
        m_address = static_cast<std::uint8_t>(m_address | (data << bit));
        // Status is sampled once, when the eighth address bit completes, so each status frame
        // advances the emulated time by one step and reports one consistent word.
        if (bit == 7 && m_address == kStatusAddress) {
            m_statusWord = status();
        }
        return;
    }
    const int dataBit = bit - 8;
    if (dataBit >= kFrameDataBits) {
        m_dataOut = 1;
        return;
    }
    if (m_address == kStatusAddress) {
        m_dataOut = static_cast<std::uint8_t>((m_statusWord >> dataBit) & 1u);
        return;
    }
    m_frameData |= std::uint32_t{data} << dataBit;
    // Only the 24th data bit applies the frame; a frame that ends early leaves the tuner
    // unchanged.
    if (dataBit == kFrameDataBits - 1) {
        applyWrite();
    }
}

void FmrCard::applyWrite() {
    if (m_address == kTuneAddress) {
        m_tuneWord = m_frameData;
        m_divider = static_cast<std::uint16_t>(m_frameData & 0xFFFF);
        m_framesSinceTune = 0;
    } else if (m_address == kControlAddress) {
        m_controlWord = m_frameData;
        m_soundOn = (m_frameData & kSoundOn) != 0;
        if ((m_frameData & kCounterStart) != 0) {
            m_counting = true;
            m_framesSinceCounterStart = 0;
            m_count = 0;
            ++m_counterStarts;
        }
    }
}

// One status frame begins: the tuner and the counter move on by one frame's time.
std::uint32_t FmrCard::status() {
    ++m_statusFrames;
    if (m_framesSinceTune < kSettleFrames) {
        ++m_framesSinceTune;
    }
    // Example: after a counter start, the first two status frames report kCounting; the third
    // reaches kCounterFrames, stores the count and clears the flag. In the same way, the second
    // status frame after a tune sets kSettled.
    if (m_counting && ++m_framesSinceCounterStart >= kCounterFrames) {
        m_counting = false;
        m_count = measuredCount();
    }
    std::uint32_t word = static_cast<std::uint32_t>(m_count) & 0xFFFF;
    if (m_counting) {
        word |= kCounting;
    }
    if (m_divider && m_framesSinceTune >= kSettleFrames) {
        word |= kSettled;
    }
    return word;
}

// The IF counter counts in kHz: the IF is the carrier's distance from the local oscillator,
// which runs 10.7 MHz above the tuned frequency.
int FmrCard::measuredCount() const {
    const auto tuned = tunedHz();
    const auto offset = tuned ? m_band->receivedOffsetHz(*tuned, kCounterCaptureHz) : std::nullopt;
    if (!offset) {
        return kNoCarrierCount;
    }
    // Example: tuned to 95,510,000 Hz with a station at 95,500,000, the offset is 10,000 and the
    // count is 10710; tuned 10 kHz below gives 10690, because the division truncates toward zero.
    return kIfCount + static_cast<int>(*offset / 1000);
}

void FmrCard::volumeBus(std::uint8_t before, std::uint8_t value) {
    if (rising(before, value, kVolumeClock)) {
        const std::uint32_t bit = (value & kVolumeData) != 0 ? 1u : 0u;
        // Bits enter at the bottom, most significant first, and only the last 18 clocked bits are
        // kept.
        m_volumeShift = ((m_volumeShift << 1) | bit) & ((1u << kVolumeBits) - 1);
    }
    if (rising(before, value, kVolumeLatch)) {
        m_volumeBits = m_volumeShift;
    }
}

int FmrCard::volumeLevel() const {
    if (!m_volumeBits) {
        return -1;
    }
    // Bits 6-17 form the code, and its index in kVolumeCodes is the level: 0x021 is level 0 and
    // 0x810 is level 15.
    const auto code = static_cast<std::uint16_t>(*m_volumeBits >> 6);
    const auto it = std::find(kVolumeCodes.begin(), kVolumeCodes.end(), code);
    return it == kVolumeCodes.end() ? -1 : static_cast<int>(it - kVolumeCodes.begin());
}

std::uint8_t FmrCard::read(std::uint16_t port) {
    if (port != this->port()) {
        return 0xFF;
    }
    // Echoes the last written byte, except that the data bit reads low while the card drives a 0.
    return static_cast<std::uint8_t>((m_port & ~kBusData) | (m_port & m_dataOut & kBusData));
}

std::optional<std::int64_t> FmrCard::tunedHz() const {
    if (!m_divider) {
        return std::nullopt;
    }
    return std::int64_t{*m_divider} * kStepHz - kIntermediateHz;
}

void FmrCard::describe(std::map<std::string, std::string>& state) const {
    state["card.model"] = "fmr";
    state["card.port_value"] = hexDigits(m_port, 2);
    state["card.muted"] = flag(muted());
    state["card.counter_starts"] = std::to_string(m_counterStarts);
    state["card.count"] = std::to_string(m_count);
    if (m_tuneWord) {
        state["card.word"] = hexDigits(*m_tuneWord, 6);
        state["card.divider"] = std::to_string(*m_divider);
        state["card.frequency_hz"] = std::to_string(*tunedHz());
    }
    if (m_controlWord) {
        state["card.control"] = hexDigits(*m_controlWord, 6);
    }
    if (m_volumeBits) {
        state["card.volume_bits"] = hexDigits(*m_volumeBits, 5);
        state["card.volume_level"] = std::to_string(volumeLevel());
    }
}

} // namespace machine

namespace machine {

// The volume chip's 16 levels scale the output linearly; before its first latch it passes the
// sound unchanged.
TunerSound FmrCard::sound() const {
    const auto tuned = tunedHz();
    const auto offset = tuned ? m_band->receivedOffsetHz(*tuned) : std::nullopt;
    const int level = volumeLevel();
    // A code that is latched but not found in the table silences the card; level 15 gives a gain
    // of 1.0.
    const double gain = m_volumeBits ? (level < 0 ? 0.0 : level / 15.0) : 1.0;
    return {offset ? std::optional(*tuned - *offset) : std::nullopt, !muted(), gain};
}

} // namespace machine
