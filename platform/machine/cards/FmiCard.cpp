/*
 * Emulates a tuner card fed through one write-only port. write compares the previous and new port
 * values: enable rising clears m_shifted, each clock rise while enable is high shifts in a data
 * bit, and enable falling after at least one clock latches the shift register into m_word. tunedHz
 * turns the latched divider into a frequency, and signal, sound and describe ask the RadioBand
 * whether a station lies within capture of it.
 */
#include "platform/machine/cards/FmiCard.h"

#include "platform/machine/cards/CardText.h"

namespace machine {

FmiCard::FmiCard(std::uint16_t port, std::shared_ptr<const RadioBand> band)
    : TunerCardDevice(port), m_band(std::move(band)) {}

void FmiCard::write(std::uint16_t port, std::uint8_t value) {
    if (port != this->port()) {
        return;
    }
    const std::uint8_t before = m_port;
    m_port = value;
    const bool enabled = (value & kEnable) != 0;
    if (enabled && (before & kEnable) == 0) {
        m_shifted = false;
    }
    // Bits enter at the top and move down: the first bit sent ends in bit 0.
    if (enabled && (before & kClock) == 0 && (value & kClock) != 0) {
        const std::uint32_t bit = (value & kData) != 0 ? 1u : 0u;
        // After 24 clocks the first bit sent reaches bit 0; any further clocks push the oldest
        // bits out past bit 0.
        m_shift = (m_shift >> 1) | (bit << (kWordBits - 1));
        m_shifted = true;
    }
    // Toggling enable without a clock in between keeps the previous word.
    if (!enabled && (before & kEnable) != 0 && m_shifted) {
        m_word = m_shift;
    }
}

std::uint8_t FmiCard::read(std::uint16_t port) {
    if (port == this->port()) {
        return 0xFF; // write-only latch
    }
    return signal() ? static_cast<std::uint8_t>(0xFF & ~kNoSignal) : 0xFF;
}

std::optional<std::int64_t> FmiCard::tunedHz() const {
    if (!m_word) {
        return std::nullopt;
    }
    const std::int64_t divider = *m_word & 0xFFFF;
    // Example: divider 2124 gives 2124 × 50000 − 10,700,000 = 95,500,000 Hz; bits 16-23 play no
    // part in the frequency.
    return divider * kStepHz - kIntermediateHz;
}

// The detector answers only while the signal request bit is set.
bool FmiCard::signal() const {
    const auto tuned = tunedHz();
    return (m_port & kSignalRequest) != 0 && tuned && m_band->receivedOffsetHz(*tuned).has_value();
}

void FmiCard::describe(std::map<std::string, std::string>& state) const {
    state["card.model"] = "fmi";
    state["card.port_value"] = hexDigits(m_port, 2);
    state["card.muted"] = flag(muted());
    if (m_word) {
        state["card.word"] = hexDigits(*m_word, 6);
        state["card.divider"] = std::to_string(*m_word & 0xFFFF);
        state["card.frequency_hz"] = std::to_string(*tunedHz());
    }
}

} // namespace machine

namespace machine {

TunerSound FmiCard::sound() const {
    const auto tuned = tunedHz();
    const auto offset = tuned ? m_band->receivedOffsetHz(*tuned) : std::nullopt;
    return {offset ? std::optional(*tuned - *offset) : std::nullopt, !muted(), 1.0};
}

} // namespace machine
