/*
 * Emulates a serial tuner card driven through one port byte: in write mode, data bits are clocked
 * into a word on rising clock edges, and a full word either presets the divider or starts a
 * station search. In read mode the card shows the search state and then clocks out the divider bit
 * by bit. The divider gives the tuned frequency, the band decides which station is received there,
 * and the mixer switch together with the read-mode bit decides muting.
 */
#include "platform/machine/cards/Fmd2Card.h"

#include "platform/machine/cards/CardText.h"

namespace machine {

Fmd2Card::Fmd2Card(std::uint16_t port, std::shared_ptr<const RadioBand> band)
    : TunerCardDevice(port), m_band(std::move(band)) {}

void Fmd2Card::write(std::uint16_t port, std::uint8_t value) {
    if (port != this->port()) {
        return;
    }
    // Edges are found by comparing the byte just written with the previous one.
    const std::uint8_t before = m_port;
    m_port = value;
    if ((value & kReadMode) == 0) {
        writeMode(before, value);
    } else {
        readMode(before, value);
    }
}

void Fmd2Card::writeMode(std::uint8_t before, std::uint8_t value) {
    // Coming back from read mode discards any partly shifted word, so every word starts from its
    // first bit.
    if ((before & kReadMode) != 0) {
        m_shift = 0;
        m_shiftedBits = 0;
    }
    const bool risingClock = (before & kClock) == 0 && (value & kClock) != 0;
    if (!risingClock) {
        return;
    }
    // The mask keeps only the last kWordBits bits shifted in.
    m_shift = ((m_shift << 1) | (value & kData)) & ((1u << kWordBits) - 1);
    if (++m_shiftedBits == kWordBits) {
        apply(m_shift);
        m_shift = 0;
        m_shiftedBits = 0;
    }
}

// Entering read mode shows the search state (low = stopped on a station); each rising clock then
// shifts out the next bit of the divider where the search stopped, bit 23 first.
void Fmd2Card::readMode(std::uint8_t before, std::uint8_t value) {
    // Only the first byte that enters read mode sets the state bit; clocking starts the bits from
    // the top again on every new entry.
    if ((before & kReadMode) == 0) {
        m_readBits = 0;
        m_dataOut = m_stopped ? 0 : 1;
        return;
    }
    const bool risingClock = (before & kClock) == 0 && (value & kClock) != 0;
    if (!risingClock) {
        return;
    }
    // After kReadBackBits bits, or while not stopped on a station, the output stays high.
    if (m_stopped && m_readBits < kReadBackBits) {
        const int bit = kReadBackBits - 1 - m_readBits;
        m_dataOut = static_cast<std::uint8_t>((*m_divider >> bit) & 1u);
        ++m_readBits;
    } else {
        m_dataOut = 1;
    }
}

void Fmd2Card::apply(std::uint32_t word) {
    m_word = word;
    // The bits above the low 16 are the control field, and the low 16 bits are the divider value;
    // a word whose control field matches neither constant is only recorded in m_word.
    const auto control = static_cast<std::uint16_t>(word >> 16);
    const auto value = static_cast<std::uint16_t>(word & 0xFFFF);
    if (control == kPresetControl) {
        m_divider = value;
        m_searching = false;
        m_stopped = false;
    } else if (control == kSearchControl) {
        search();
    }
}

// The search steps up from the tuned divider and stops on the first carrier it meets; above the
// last station of the band it runs on for ever.
void Fmd2Card::search() {
    // A card that was never tuned searches from divider 0.
    const std::int64_t from = m_divider.value_or(0);
    m_stopped = false;
    m_searching = true;
    for (const Station& station : m_band->stations()) {
        // Rounds to the nearest step by adding half a step before dividing; tunedHz inverts this.
        const std::int64_t divider = (station.frequencyHz + kIntermediateHz + kStepHz / 2) / kStepHz;
        // Stations are taken in the band's order, and a divider equal to the tuned one counts, so
        // searching again while on a station stops on that same station. When nothing matches,
        // m_searching stays set, m_stopped stays clear and the divider is unchanged.
        if (divider >= from && divider <= 0xFFFF) {
            m_divider = static_cast<std::uint16_t>(divider);
            m_stopped = true;
            m_searching = false;
            return;
        }
    }
}

std::uint8_t Fmd2Card::read(std::uint16_t port) {
    if (port != this->port()) {
        return 0xFF;
    }
    if ((m_port & kReadMode) == 0) {
        return m_port;
    }
    // The kData bits read as the written byte ANDed with m_dataOut; every other bit echoes the
    // written byte.
    return static_cast<std::uint8_t>((m_port & ~kData) | (m_port & m_dataOut & kData));
}

std::optional<std::int64_t> Fmd2Card::tunedHz() const {
    if (!m_divider) {
        return std::nullopt;
    }
    return std::int64_t{*m_divider} * kStepHz - kIntermediateHz;
}

bool Fmd2Card::muted() const {
    const bool portOn = (m_port & kReadMode) != 0;
    // Sound is on only in read mode and, once a mixer is connected, only while its switch register
    // has all of kMixerSoundBits set.
    const bool mixerOn = !m_mixer || (m_mixer->reg(kMixerSwitch) & kMixerSoundBits) == kMixerSoundBits;
    return !(portOn && mixerOn);
}

void Fmd2Card::describe(std::map<std::string, std::string>& state) const {
    state["card.model"] = "fmd2";
    state["card.port_value"] = hexDigits(m_port, 2);
    state["card.muted"] = flag(muted());
    state["card.searching"] = flag(m_searching);
    state["card.stopped"] = flag(m_stopped);
    // The last shifted word appears as seven hex digits, and divider and frequency appear only
    // once a divider exists.
    if (m_word) {
        state["card.word"] = hexDigits(*m_word, 7);
    }
    if (m_divider) {
        state["card.divider"] = std::to_string(*m_divider);
        state["card.frequency_hz"] = std::to_string(*tunedHz());
    }
}

} // namespace machine

namespace machine {

TunerSound Fmd2Card::sound() const {
    const auto tuned = tunedHz();
    // A station is heard only when the band reports an offset for the tuned frequency; its carrier
    // is the tuned frequency minus that offset, and the gain is always 1.0.
    const auto offset = tuned ? m_band->receivedOffsetHz(*tuned) : std::nullopt;
    return {offset ? std::optional(*tuned - *offset) : std::nullopt, !muted(), 1.0};
}

} // namespace machine
