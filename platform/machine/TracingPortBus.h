// A port bus that can record every access (port, direction, value) for tests that compare traces.
// Accesses, the trace and the state of derived buses are guarded by one mutex, so a test may read
// them from another thread while a host serves requests.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/machine/PortBus.h"

namespace machine {

class TracingPortBus : public PortBus {
  public:
    std::uint8_t in(std::uint16_t port) final;
    void out(std::uint16_t port, std::uint8_t value) final;

    void setTracing(bool on);
    bool tracing() const;
    std::vector<PortAccess> trace() const;
    void clearTrace();

  protected:
    // Called with the bus mutex held.
    virtual std::uint8_t readPort(std::uint16_t port) = 0;
    virtual void writePort(std::uint16_t port, std::uint8_t value) = 0;

    std::unique_lock<std::mutex> lockBus() const { return std::unique_lock(m_mutex); }

  private:
    mutable std::mutex m_mutex;
    bool m_tracing = false;
    std::vector<PortAccess> m_trace;
};

} // namespace machine
