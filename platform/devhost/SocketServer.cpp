/*
 * Serves device and inspection connections from one thread with one poll loop. The poll set holds
 * the stop descriptor, the two listeners and one slot per connection in m_connections order. It is
 * rebuilt only when a connection is added or dropped or when room changes. Device connections are
 * registered with DeviceHost on accept and closed there on drop, and each message gets one answer.
 * Inspection connections answer only "snapshot". A listener is left out of the poll while its kind
 * is full or descriptors have run out.
 */
#include "platform/devhost/SocketServer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/dos/TuneWire.h"

namespace devhost {
namespace {

// One whole message, or -1 when the peer left, failed or sent more than limit (the real length of a
// longer message is reported through MSG_TRUNC).
ssize_t receiveMessage(int fd, std::uint8_t* buffer, std::size_t limit) {
    // Asking for limit + 1 bytes with MSG_TRUNC makes a longer message show as more than limit, so
    // the buffer must hold limit + 1 bytes. A received length of 0 (peer gone or an empty message)
    // also gives -1.
    ssize_t received = 0;
    do {
        received = ::recv(fd, buffer, limit + 1, MSG_DONTWAIT | MSG_TRUNC);
    } while (received < 0 && errno == EINTR);
    if (received <= 0 || static_cast<std::size_t>(received) > limit) {
        return -1;
    }
    return received;
}

// A client that does not read its answers is not waited for.
bool sendMessage(int fd, const void* bytes, std::size_t size) {
    ssize_t sent = 0;
    do {
        // Non-blocking: a full queue or a partial send returns false, and the caller then drops
        // the connection.
        sent = ::send(fd, bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(size);
}

} // namespace

SocketServer::SocketServer(DeviceHost& host, int deviceListener, int inspectListener,
                           std::function<std::string()> inspect)
    : m_host(host), m_deviceListener(deviceListener), m_inspectListener(inspectListener),
      m_inspect(std::move(inspect)) {}

// Each drop of a device connection also sends CLOSE to the host.
SocketServer::~SocketServer() {
    while (!m_connections.empty()) {
        drop(m_connections.size() - 1);
    }
}

void SocketServer::run(int stopFd) {
    constexpr std::size_t kFirst = 3; // stop, device listener, inspection listener; then connections
    std::vector<pollfd> polled;
    bool changed = true;
    for (;;) {
        // poll clears revents on each call, so the array is reused until something changes.
        if (changed) {
            polled.assign({{stopFd, POLLIN, 0},
                           {hasRoom(false) ? m_deviceListener : -1, POLLIN, 0},
                           {hasRoom(true) ? m_inspectListener : -1, POLLIN, 0}});
            for (const Connection& connection : m_connections) {
                polled.push_back({connection.fd, POLLIN, 0});
            }
            changed = false;
        }
        int timeout = -1;
        // Only a starved server needs a deadline; otherwise the poll waits until something
        // happens.
        if (m_starved) {
            const auto rest =
                std::chrono::ceil<std::chrono::milliseconds>(m_restUntil - Clock::now()).count();
            timeout = static_cast<int>(std::max<std::int64_t>(rest, 0));
        }
        const int ready = ::poll(polled.data(), polled.size(), timeout);
        if (ready < 0 && errno != EINTR) {
            break;
        }
        // The rest has its own deadline: clients that keep talking must not put it off.
        if (m_starved && Clock::now() >= m_restUntil) {
            m_starved = false;
            changed = true;
        }
        // A timeout or EINTR leaves nothing to serve.
        if (ready <= 0) {
            continue;
        }
        // Any event on the stop descriptor ends the loop, not only POLLIN.
        if (polled[0].revents != 0) {
            break;
        }
        // Indexes shift as connections end, so walk backwards.
        for (std::size_t i = polled.size(); i-- > kFirst;) {
            if (polled[i].revents == 0) {
                continue;
            }
            const std::size_t index = i - kFirst;
            // A copy, because drop erases the element.
            const Connection connection = m_connections[index];
            // POLLHUP or POLLERR without POLLIN drops the connection without serving it.
            const bool keep = (polled[i].revents & POLLIN) != 0 &&
                              (connection.inspect ? serveInspect(connection.fd) : serveDevice(connection.fd));
            if (!keep) {
                drop(index);
                changed = true;
            }
        }
        // Accepting comes after the walk, so indexes in polled still match m_connections while
        // serving. New connections join the poll on the next rebuild.
        if (polled[1].revents != 0) {
            changed |= accept(m_deviceListener, false);
        }
        if (polled[2].revents != 0) {
            changed |= accept(m_inspectListener, true);
        }
    }
    while (!m_connections.empty()) {
        drop(m_connections.size() - 1);
    }
}

// Device connections are the total minus inspection ones. Starvation closes both listeners.
bool SocketServer::hasRoom(bool inspect) const {
    if (m_starved) {
        return false;
    }
    return inspect ? m_inspectCount < kMaxInspectConnections
                   : m_connections.size() - m_inspectCount < kMaxConnections;
}

bool SocketServer::accept(int listener, bool inspect) {
    if (!hasRoom(inspect)) {
        return false;
    }
    // No SOCK_NONBLOCK, because receiving and sending use MSG_DONTWAIT per call.
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
        // The waiting clients keep the listener readable: polling it now would only spin.
        if (errno == EMFILE || errno == ENFILE) {
            if (!m_starvationReported) {
                std::fprintf(stderr,
                             "BRENLO: cannot take a new connection (%s); new clients wait until one closes\n",
                             std::strerror(errno));
                m_starvationReported = true;
            }
            m_starved = true;
            m_restUntil = Clock::now() + kStarvedRetry;
            // true makes the caller rebuild the poll set without the listeners.
            return true;
        }
        return false;
    }
    m_connections.push_back({fd, inspect});
    if (inspect) {
        ++m_inspectCount;
    } else {
        // Registers the descriptor as an open connection, so handleMessage accepts its messages.
        m_host.open(fd);
    }
    return true;
}

bool SocketServer::serveDevice(int fd) {
    // One byte more than the limit, as receiveMessage requires.
    std::array<std::uint8_t, tunewire::kMaxRequestBytes + 1> buffer;
    const ssize_t received = receiveMessage(fd, buffer.data(), tunewire::kMaxRequestBytes);
    if (received < 0) {
        return false;
    }
    const auto answer = m_host.handleMessage(fd, {buffer.data(), static_cast<std::size_t>(received)});
    // A malformed message or an unsent answer ends the connection.
    return answer && sendMessage(fd, answer->data(), answer->size());
}

bool SocketServer::serveInspect(int fd) {
    constexpr std::string_view kSnapshot = "snapshot";
    std::array<std::uint8_t, 64> buffer;
    const ssize_t received = receiveMessage(fd, buffer.data(), buffer.size() - 1);
    // Without an inspect callback, every inspection request drops the connection.
    if (received < 0 || !m_inspect) {
        return false;
    }
    const std::string_view request(reinterpret_cast<const char*>(buffer.data()),
                                   static_cast<std::size_t>(received));
    // Only the exact bytes are accepted: "snapshot\n" is refused.
    if (request != kSnapshot) {
        return false;
    }
    const std::string text = m_inspect();
    return sendMessage(fd, text.data(), text.size());
}

void SocketServer::drop(std::size_t index) {
    const Connection connection = m_connections[index];
    m_connections.erase(m_connections.begin() + static_cast<std::ptrdiff_t>(index));
    if (connection.inspect) {
        --m_inspectCount;
    } else {
        // The host is told before the descriptor is closed.
        m_host.close(connection.fd);
    }
    ::close(connection.fd);
    // Ends the starvation rest early; callers set changed, so the listeners return to the poll.
    m_starved = false; // a descriptor is free again
}

} // namespace devhost
