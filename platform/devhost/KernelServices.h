// The kernel services a port driver calls, as the host provides them: caller memory reached through
// 16:16 far addresses with the access test (DevHlp VerifyAccess), and the boot message output.
#pragma once

#include <cstdint>
#include <span>

namespace devhost {

// Selector in the high word, offset in the low word; 0 is the null address.
using FarPtr = std::uint32_t;

constexpr FarPtr makeFar(std::uint16_t selector, std::uint16_t offset) {
    return (static_cast<FarPtr>(selector) << 16) | offset;
}
constexpr std::uint16_t selectorOf(FarPtr address) {
    return static_cast<std::uint16_t>(address >> 16);
}
constexpr std::uint16_t offsetOf(FarPtr address) {
    return static_cast<std::uint16_t>(address & 0xFFFF);
}
// The offset wraps inside its segment, as 16-bit address arithmetic does.
constexpr FarPtr farAdd(FarPtr address, std::uint16_t bytes) {
    return makeFar(selectorOf(address), static_cast<std::uint16_t>(offsetOf(address) + bytes));
}

class DevHlp {
  public:
    enum class Access : std::uint8_t { Read, ReadWrite };

    virtual ~DevHlp() = default;
    // True when the caller may access length bytes at address.
    virtual bool VerifyAccess(FarPtr address, std::uint16_t length, Access access) const = 0;
    // Memory outside what the host mapped reads 0 and ignores stores.
    virtual std::uint8_t fetchByte(FarPtr address) const = 0;
    virtual void storeByte(FarPtr address, std::uint8_t value) = 0;
};

// The system's message output call at boot.
class MessageOutput {
  public:
    static constexpr std::uint16_t kStdOut = 1;

    virtual ~MessageOutput() = default;
    virtual void putMessage(std::uint16_t handle, std::span<const std::uint8_t> text) = 0;
};

} // namespace devhost
