// A port driver as the host loads it: its strategy routine and a view of its state for inspection.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>

namespace devhost {

class DeviceDriver {
  public:
    virtual ~DeviceDriver() = default;
    // Runs one request; the answer is the status word the routine leaves in the packet.
    virtual void DriverStrategy(std::span<std::uint8_t> packet) = 0;
    // Adds the driver's state as "driver.<name>" keys.
    virtual void describe(std::map<std::string, std::string>& state) const = 0;
};

} // namespace devhost
