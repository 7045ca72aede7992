// Boot messages written unchanged ("\r\n" included) to a file descriptor: handle 1 is fd 1.
#pragma once

#include <cerrno>

#include <unistd.h>

#include "platform/devhost/KernelServices.h"

namespace devhost {

class FdMessageOutput : public MessageOutput {
  public:
    void putMessage(std::uint16_t handle, std::span<const std::uint8_t> text) override {
        while (!text.empty()) {
            const ssize_t written = ::write(handle, text.data(), text.size());
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                return; // output closed: boot goes on without it
            }
            text = text.subspan(static_cast<std::size_t>(written));
        }
    }
};

} // namespace devhost
