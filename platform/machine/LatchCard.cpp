/*
 * Latches and counts writes to the card's own port.
 */
#include "platform/machine/LatchCard.h"

#include "platform/machine/HexText.h"

namespace machine {

void LatchCard::write(std::uint16_t port, std::uint8_t value) {
    // Writes to port + 1 are ignored; the status byte changes only through setStatus.
    if (port == this->port()) {
        m_latch = value;
        ++m_writes;
    }
}

void LatchCard::describe(std::map<std::string, std::string>& state) const {
    state["card.model"] = "latch";
    state["card.latch"] = hexByte(m_latch);
    state["card.status"] = hexByte(m_status);
    state["card.writes"] = std::to_string(m_writes);
}

} // namespace machine
