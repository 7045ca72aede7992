// Real I/O ports through /dev/port (needs root or CAP_SYS_RAWIO), for owners of a real card.
#pragma once

#include <string>

#include "platform/machine/TracingPortBus.h"

namespace machine {

class DevPortBus : public TracingPortBus {
  public:
    // Throws std::system_error when the port device cannot be opened.
    explicit DevPortBus(const std::string& path = "/dev/port");
    ~DevPortBus() override;
    DevPortBus(const DevPortBus&) = delete;
    DevPortBus& operator=(const DevPortBus&) = delete;

  protected:
    std::uint8_t readPort(std::uint16_t port) override;
    void writePort(std::uint16_t port, std::uint8_t value) override;

  private:
    int m_fd;
};

} // namespace machine
