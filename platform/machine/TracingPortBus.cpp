/*
 * Wraps each port access in the bus mutex, records it when tracing is on, and hands it to the
 * derived bus's readPort or writePort. Trace reads and changes take the same mutex, so a test
 * thread sees whole accesses only.
 */
#include "platform/machine/TracingPortBus.h"

namespace machine {

std::uint8_t TracingPortBus::in(std::uint16_t port) {
    const auto lock = lockBus();
    const std::uint8_t value = readPort(port);
    // An In entry is recorded after the read so it carries the value the device returned.
    if (m_tracing) {
        m_trace.push_back({port, PortAccess::Direction::In, value});
    }
    return value;
}

void TracingPortBus::out(std::uint16_t port, std::uint8_t value) {
    const auto lock = lockBus();
    if (m_tracing) {
        m_trace.push_back({port, PortAccess::Direction::Out, value});
    }
    writePort(port, value);
}

void TracingPortBus::setTracing(bool on) {
    const auto lock = lockBus();
    m_tracing = on;
}

bool TracingPortBus::tracing() const {
    const auto lock = lockBus();
    return m_tracing;
}

std::vector<PortAccess> TracingPortBus::trace() const {
    const auto lock = lockBus();
    // Returns m_trace by value, so the caller keeps a snapshot that later accesses do not change.
    return m_trace;
}

void TracingPortBus::clearTrace() {
    const auto lock = lockBus();
    m_trace.clear();
}

} // namespace machine
