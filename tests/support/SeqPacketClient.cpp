/*
 * Connects to a Unix SOCK_SEQPACKET socket at construction and then sends and receives whole
 * messages over it. Any failure while setting up leaves the descriptor at -1, and every later call
 * then reports failure.
 */
#include "tests/support/SeqPacketClient.h"

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace testsupport {

SeqPacketClient::SeqPacketClient(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path plus its terminating NUL must fit in sun_path. A path that is too long leaves the
    // client unconnected.
    if (path.size() >= sizeof address.sun_path) {
        return;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    m_fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    // A descriptor whose connect fails is closed at once, so connected() is false only when no
    // socket is held.
    if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

SeqPacketClient::~SeqPacketClient() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool SeqPacketClient::send(std::span<const std::uint8_t> message) {
    // MSG_NOSIGNAL turns a closed peer into a failed send instead of SIGPIPE. Success means the
    // whole message went out as one packet.
    return m_fd >= 0 &&
           ::send(m_fd, message.data(), message.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(message.size());
}

bool SeqPacketClient::send(const std::string& text) {
    return send(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::optional<std::vector<std::uint8_t>> SeqPacketClient::receive(std::chrono::milliseconds timeout) {
    if (m_fd < 0) {
        return std::nullopt;
    }
    pollfd polled{m_fd, POLLIN, 0};
    // Zero is a timeout and a negative value is a poll error; both give nullopt.
    if (::poll(&polled, 1, static_cast<int>(timeout.count())) <= 0) {
        return std::nullopt;
    }
    // A 64 KiB buffer holds one packet. A larger seqpacket message would have its excess discarded
    // by recv.
    std::vector<std::uint8_t> buffer(1 << 16);
    const ssize_t received = ::recv(m_fd, buffer.data(), buffer.size(), 0);
    // recv returns 0 when the peer has closed.
    if (received <= 0) {
        return std::nullopt;
    }
    buffer.resize(static_cast<std::size_t>(received));
    return buffer;
}

} // namespace testsupport
