/*
 * Plants a SOCK_SEQPACKET listener that a forked child serves under the stranger uid, so a
 * connecting client sees that user's credentials. The parent waits on a "ready" pipe until the
 * child is listening. Afterwards it counts the bytes the child writes to a "heard" pipe, one per
 * message. stop() kills and reaps the child. messagesHeard() calls it before counting, so the
 * count is final.
 */
#include "tests/support/StrangerSocket.h"

#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

StrangerSocket::StrangerSocket(const std::string& path, std::vector<std::uint8_t> reply) {
    // Changing to another uid needs root. Without it m_child stays -1 and started() is false.
    if (::geteuid() != 0) {
        return;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return;
    }
    // The address was zero-filled and the length check leaves room, so sun_path stays
    // NUL-terminated without copying one.
    path.copy(address.sun_path, path.size());
    const int listener = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    int ready[2] = {-1, -1};
    int heard[2] = {-1, -1};
    // chmod 0666 lets a client of any user connect to the bound path.
    const bool made =
        listener >= 0 && ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::chmod(path.c_str(), 0666) == 0 && ::pipe2(ready, O_CLOEXEC) == 0 && ::pipe2(heard, O_CLOEXEC) == 0;
    const pid_t child = made ? ::fork() : -1;
    // The child never returns: it exits on setup failure or loops serving connections until it is
    // killed.
    if (child == 0) {
        // A client sees the credentials of the process that called listen().
        if (::setgid(kStranger) != 0 || ::setuid(kStranger) != 0 || ::listen(listener, 4) != 0) {
            ::_exit(1);
        }
        (void)!::write(ready[1], "r", 1);
        // Connections are served one after another. Each received message writes one byte to the
        // pipe and sends the fixed reply.
        for (;;) {
            const int fd = ::accept(listener, nullptr, nullptr);
            std::uint8_t buffer[512];
            while (fd >= 0 && ::recv(fd, buffer, sizeof buffer, 0) > 0) {
                (void)!::write(heard[1], "h", 1);
                ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
            ::close(fd);
        }
    }
    // The parent drops its copies of the child's ends. Once the child dies, reads on heard[0] then
    // reach end of file instead of blocking.
    for (const int fd : {listener, ready[1], heard[1]}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    m_heard = heard[0];
    m_child = child;
    char byte = 0;
    pollfd started{ready[0], POLLIN, 0};
    // The child has up to 10 seconds to write its ready byte; otherwise the child is stopped and
    // started() becomes false.
    const bool listening = child > 0 && ::poll(&started, 1, 10000) == 1 && ::read(ready[0], &byte, 1) == 1;
    if (ready[0] >= 0) {
        ::close(ready[0]);
    }
    if (!listening) {
        stop();
    }
}

StrangerSocket::~StrangerSocket() {
    stop();
    if (m_heard >= 0) {
        ::close(m_heard);
    }
}

int StrangerSocket::messagesHeard() {
    stop();
    char byte = 0;
    // After stop() no writer is left, so this loop drains every byte and ends at end of file.
    // m_count keeps its total across calls.
    while (m_heard >= 0 && ::read(m_heard, &byte, 1) == 1) {
        ++m_count;
    }
    return m_count;
}

void StrangerSocket::stop() {
    // Setting m_child to 0 makes stop() idempotent and leaves started() false.
    if (m_child > 0) {
        ::kill(m_child, SIGKILL);
        ::waitpid(m_child, nullptr, 0);
        m_child = 0;
    }
}

} // namespace testsupport
