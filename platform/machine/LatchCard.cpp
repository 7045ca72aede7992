#include "platform/machine/LatchCard.h"

#include "platform/machine/HexText.h"

namespace machine {

void LatchCard::write(std::uint16_t port, std::uint8_t value) {
    if (port == this->port()) {
        latch_ = value;
        ++writes_;
    }
}

void LatchCard::describe(std::map<std::string, std::string>& state) const {
    state["card.model"] = "latch";
    state["card.latch"] = hexByte(latch_);
    state["card.status"] = hexByte(status_);
    state["card.writes"] = std::to_string(writes_);
}

} // namespace machine
