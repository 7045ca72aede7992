#include "platform/machine/DevPortBus.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace machine {

DevPortBus::DevPortBus(const std::string& path) : m_fd(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
    if (m_fd < 0) {
        throw std::system_error(errno, std::generic_category(), "cannot open " + path);
    }
}

DevPortBus::~DevPortBus() {
    ::close(m_fd);
}

std::uint8_t DevPortBus::readPort(std::uint16_t port) {
    std::uint8_t value = 0xFF;
    if (::pread(m_fd, &value, 1, port) != 1) {
        return 0xFF; // as an open bus reads
    }
    return value;
}

void DevPortBus::writePort(std::uint16_t port, std::uint8_t value) {
    // A failed write is lost, as on a bus where nothing answers.
    [[maybe_unused]] const ssize_t written = ::pwrite(m_fd, &value, 1, port);
}

} // namespace machine
