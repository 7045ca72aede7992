// The driver booted with a boot line over an emulated PC, reached through the real host.
#pragma once

#include <string>
#include <vector>

#include "driver/BrenloDriver.h"
#include "platform/devhost/CallerMemory.h"
#include "platform/devhost/DeviceHost.h"
#include "platform/dos/TuneIoctl.h"
#include "platform/machine/EmulatedPc.h"
#include "platform/machine/LatchCard.h"

namespace drivertest {

using machine::PortAccess;
inline PortAccess out(std::uint16_t port, std::uint8_t value) {
    return {port, PortAccess::Direction::Out, value};
}
inline PortAccess in(std::uint16_t port, std::uint8_t value) {
    return {port, PortAccess::Direction::In, value};
}

class CapturedOutput : public devhost::MessageOutput {
  public:
    void putMessage(std::uint16_t handle, std::span<const std::uint8_t> bytes) override {
        handles.push_back(handle);
        messages.emplace_back(bytes.begin(), bytes.end());
    }
    std::vector<std::uint16_t> handles;
    std::vector<std::string> messages;
};

struct BootedDriver {
    // Tracing covers INIT when traceBoot is set; otherwise it starts after INIT with an empty trace.
    explicit BootedDriver(const std::string& bootLine = "C:\\BRENLO.SYS", bool traceBoot = false) {
        pc.setTracing(traceBoot);
        bootStatus = host.boot(bootLine);
        pc.setTracing(true);
        if (!traceBoot) {
            pc.clearTrace();
        }
        host.open(1);
    }

    // One control request as the program sends it: 4-byte packets with the lengths 4.
    tunewire::Answer request(std::uint8_t function, std::vector<std::uint8_t> param = {0, 0, 0, 0},
                             std::uint8_t category = tuneioctl::TUNER_IOCTL_CATEGORY) {
        tunewire::Request r;
        r.category = category;
        r.function = function;
        r.paramPresent = r.dataPresent = true;
        r.param = std::move(param);
        r.data = {0x5A, 0x5A, 0x5A, 0x5A};
        r.paramLength = static_cast<std::uint16_t>(r.param.size());
        r.dataLength = 4;
        return host.ioctl(1, r);
    }

    machine::LatchCard& card() { return static_cast<machine::LatchCard&>(pc.card()); }

    machine::EmulatedPc pc;
    devhost::CallerMemory memory;
    CapturedOutput output;
    brenlo::BrenloDriver driver{pc, output, memory};
    devhost::DeviceHost host{driver, memory};
    std::uint16_t bootStatus = 0;
};

inline const std::vector<std::uint8_t> kUntouched{0x5A, 0x5A, 0x5A, 0x5A};

} // namespace drivertest
