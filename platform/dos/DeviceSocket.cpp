#include "platform/dos/DeviceSocket.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace dos {
namespace {

// The device is served by this user or by root; anybody else's socket is not our device.
bool trustedPeer(int fd) {
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer) {
        return false;
    }
    return peer.uid == ::getuid() || peer.uid == 0;
}

bool boundWaits(int fd) {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(kDeviceWait).count();
    const timeval wait{static_cast<time_t>(micros / 1'000'000), static_cast<suseconds_t>(micros % 1'000'000)};
    return ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait) == 0 &&
           ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) == 0;
}

DeviceConnect failed(int fd, int error) {
    if (fd >= 0) {
        ::close(fd);
    }
    return {-1, error};
}

} // namespace

std::string deviceDirectory() {
    for (const char* variable : {"TUNE_DEVICE_DIR", "XDG_RUNTIME_DIR"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "/run/brenlo";
}

DeviceConnect connectDevice(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return {-1, ENAMETOOLONG};
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return {-1, errno};
    }
    // A connect waits while the listener's backlog is full (a BRENLO that stopped accepting, or a
    // planted listener); the send time-out bounds that wait, and gives EAGAIN.
    if (!boundWaits(fd)) {
        return failed(fd, errno);
    }
    int result = 0;
    do {
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result < 0 && errno == EINTR);
    if (result < 0) {
        return failed(fd, errno);
    }
    if (!trustedPeer(fd)) {
        return failed(fd, EACCES);
    }
    return {fd, 0};
}

} // namespace dos
