// Byte-wide I/O ports as the driver sees them.
#pragma once

#include <cstdint>
#include <vector>

namespace machine {

class PortBus {
  public:
    virtual ~PortBus() = default;
    virtual std::uint8_t in(std::uint16_t port) = 0;
    virtual void out(std::uint16_t port, std::uint8_t value) = 0;
};

struct PortAccess {
    enum class Direction : std::uint8_t { In, Out };
    std::uint16_t port = 0;
    Direction direction = Direction::Out;
    std::uint8_t value = 0;
    bool operator==(const PortAccess&) const = default;
};

// A device on the emulated ISA bus; it answers the ports it claims.
class IsaDevice {
  public:
    virtual ~IsaDevice() = default;
    virtual bool claims(std::uint16_t port) const = 0;
    virtual std::uint8_t read(std::uint16_t port) = 0;
    virtual void write(std::uint16_t port, std::uint8_t value) = 0;
};

} // namespace machine
