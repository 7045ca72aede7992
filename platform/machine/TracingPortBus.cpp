#include "platform/machine/TracingPortBus.h"

namespace machine {

std::uint8_t TracingPortBus::in(std::uint16_t port) {
    const auto lock = lockBus();
    const std::uint8_t value = readPort(port);
    if (tracing_) {
        trace_.push_back({port, PortAccess::Direction::In, value});
    }
    return value;
}

void TracingPortBus::out(std::uint16_t port, std::uint8_t value) {
    const auto lock = lockBus();
    if (tracing_) {
        trace_.push_back({port, PortAccess::Direction::Out, value});
    }
    writePort(port, value);
}

void TracingPortBus::setTracing(bool on) {
    const auto lock = lockBus();
    tracing_ = on;
}

bool TracingPortBus::tracing() const {
    const auto lock = lockBus();
    return tracing_;
}

std::vector<PortAccess> TracingPortBus::trace() const {
    const auto lock = lockBus();
    return trace_;
}

void TracingPortBus::clearTrace() {
    const auto lock = lockBus();
    trace_.clear();
}

} // namespace machine
