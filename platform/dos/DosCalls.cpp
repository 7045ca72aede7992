#include "platform/dos/DosCalls.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/dos/IoctlMessage.h"
#include "platform/dos/TuneWire.h"

namespace dos {
namespace {

// Device names are like those of a device header: at most 8 characters, no path.
constexpr std::size_t kMaxDeviceNameChars = 8;

bool isDeviceName(const char* name) {
    if (name == nullptr) {
        return false;
    }
    const std::string_view text(name);
    return !text.empty() && text.size() <= kMaxDeviceNameChars && text.find('/') == std::string_view::npos &&
           text.find("..") == std::string_view::npos;
}

// Looked up at every open, so a test or a second BRENLO can move it.
std::string deviceDirectory() {
    for (const char* variable : {"TUNE_DEVICE_DIR", "XDG_RUNTIME_DIR"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "/run/brenlo";
}

APIRET openErrorFromErrno(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    default: // nobody listening, not a socket, ...
        return ERROR_OPEN_FAILED;
    }
}

using Clock = std::chrono::steady_clock;

// How long a connect or one request waits for the device before the device counts as silent.
constexpr auto kAnswerWait = std::chrono::seconds(1);
// After a device stayed silent, opens of it fail at once for this long: a driver that accepts but
// never answers costs one bounded wait per pause, not one per request.
constexpr auto kRetryPause = std::chrono::seconds(1);

// The silent device and until when it is left alone. One per process, shared by every thread.
class RetryPause {
  public:
    bool holds(const std::string& path) {
        const std::lock_guard lock(m_mutex);
        return path == m_path && Clock::now() < m_until;
    }
    void start(const std::string& path) {
        const std::lock_guard lock(m_mutex);
        m_path = path;
        m_until = Clock::now() + kRetryPause;
    }

  private:
    std::mutex m_mutex;
    std::string m_path;
    Clock::time_point m_until;
};

// Milliseconds left until the deadline for poll(), rounded up; 0 once it has passed.
int millisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits until the socket is ready for the events or the deadline passes.
bool waitReady(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const int wait = millisecondsUntil(deadline);
        if (wait == 0) {
            return false;
        }
        pollfd polled{fd, events, 0};
        const int ready = ::poll(&polled, 1, wait);
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

// The device is served by this user or by root; anybody else's socket is not our device.
bool trustedPeer(int fd) {
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer) {
        return false;
    }
    return peer.uid == ::getuid() || peer.uid == 0;
}

// One open of a device: the connected socket. Closed when the last user lets go of it, so a
// DosClose on one thread never pulls the descriptor from under a request on another.
class Connection {
  public:
    Connection(int fd, std::string path, RetryPause& pause)
        : m_fd(fd), m_path(std::move(path)), m_pause(pause) {}
    ~Connection() { ::close(m_fd); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // One message each way; requests of two threads on one handle do not cross. A device that does
    // not take or answer the request in time is dropped: a late answer must never be taken for the
    // answer to a later request, and the next requests fail at once.
    std::optional<std::vector<std::uint8_t>> exchange(const std::vector<std::uint8_t>& request) {
        const std::lock_guard lock(m_mutex);
        if (m_silent) {
            return std::nullopt;
        }
        const Clock::time_point deadline = Clock::now() + kAnswerWait;
        ssize_t sent = -1;
        for (;;) {
            sent = ::send(m_fd, request.data(), request.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent >= 0 || (errno != EINTR && errno != EAGAIN)) {
                break;
            }
            if (errno == EAGAIN && !waitReady(m_fd, POLLOUT, deadline)) {
                return dropSilent();
            }
        }
        if (sent != static_cast<ssize_t>(request.size())) {
            return std::nullopt;
        }
        std::uint8_t buffer[tunewire::kMaxAnswerBytes + 1];
        ssize_t received = -1;
        for (;;) {
            if (!waitReady(m_fd, POLLIN, deadline)) {
                return dropSilent();
            }
            received = ::recv(m_fd, buffer, sizeof buffer, MSG_TRUNC | MSG_DONTWAIT);
            if (received >= 0 || (errno != EINTR && errno != EAGAIN)) {
                break;
            }
        }
        if (received <= 0 || static_cast<std::size_t>(received) > tunewire::kMaxAnswerBytes) {
            return std::nullopt; // closed, failed or oversized
        }
        return std::vector<std::uint8_t>(buffer, buffer + received);
    }

  private:
    std::nullopt_t dropSilent() {
        m_silent = true;
        ::shutdown(m_fd, SHUT_RDWR);
        m_pause.start(m_path);
        return std::nullopt;
    }

    int m_fd;
    std::string m_path;
    RetryPause& m_pause;
    std::mutex m_mutex;
    bool m_silent = false;
};

class SystemDos final : public DosApi {
  public:
    APIRET DosOpen(const char* name, HFILE* handle, ULONG* action, ULONG /*fileSize*/, ULONG /*attribute*/,
                   ULONG /*openFlag*/, ULONG /*openMode*/, void* /*extendedAttributes*/) override {
        if (handle == nullptr) {
            return ERROR_INVALID_PARAMETER;
        }
        if (!isDeviceName(name)) {
            return ERROR_FILE_NOT_FOUND;
        }
        const std::string path = deviceDirectory() + "/" + name;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path) {
            return ERROR_PATH_NOT_FOUND;
        }
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        if (m_pause.holds(path)) {
            return ERROR_OPEN_FAILED; // it stayed silent a moment ago
        }

        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            return ERROR_OPEN_FAILED;
        }
        // A connect waits while the listener's backlog is full (a driver that stopped accepting);
        // the send time-out bounds that wait.
        const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(kAnswerWait);
        const timeval connectWait{static_cast<time_t>(wait.count() / 1'000'000),
                                  static_cast<suseconds_t>(wait.count() % 1'000'000)};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &connectWait, sizeof connectWait);
        int result = 0;
        do {
            result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        } while (result < 0 && errno == EINTR);
        if (result < 0) {
            const int error = errno;
            ::close(fd);
            if (error == EAGAIN) {
                m_pause.start(path);
            }
            return openErrorFromErrno(error);
        }
        if (!trustedPeer(fd)) {
            ::close(fd); // not a single request goes to a stranger's socket
            return ERROR_ACCESS_DENIED;
        }
        auto connection = std::make_shared<Connection>(fd, path, m_pause);
        {
            const std::lock_guard lock(m_tableMutex);
            *handle = m_nextHandle++;
            if (m_nextHandle == 0) {
                m_nextHandle = 1;
            }
            m_connections.emplace(*handle, std::move(connection));
        }
        if (action != nullptr) {
            *action = 1; // the device existed
        }
        return NO_ERROR;
    }

    APIRET DosDevIOCtl(HFILE handle, ULONG category, ULONG function, void* paramPacket, ULONG paramLengthMax,
                       ULONG* paramLengthInOut, void* dataPacket, ULONG dataLengthMax,
                       ULONG* dataLengthInOut) override {
        const std::shared_ptr<Connection> connection = find(handle);
        if (!connection) {
            return ERROR_INVALID_HANDLE;
        }
        const IoctlArguments call{category,         function,   paramPacket,   paramLengthMax,
                                  paramLengthInOut, dataPacket, dataLengthMax, dataLengthInOut};
        return exchangeIoctl(
            call, [&](const std::vector<std::uint8_t>& request) { return connection->exchange(request); });
    }

    APIRET DosClose(HFILE handle) override {
        const std::lock_guard lock(m_tableMutex);
        return m_connections.erase(handle) == 1 ? NO_ERROR : ERROR_INVALID_HANDLE;
    }

    APIRET DosSleep(ULONG milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return NO_ERROR;
    }

  private:
    std::shared_ptr<Connection> find(HFILE handle) {
        const std::lock_guard lock(m_tableMutex);
        const auto it = m_connections.find(handle);
        return it != m_connections.end() ? it->second : nullptr;
    }

    RetryPause m_pause;
    std::mutex m_tableMutex;
    std::map<HFILE, std::shared_ptr<Connection>> m_connections;
    HFILE m_nextHandle = 1; // never reused, so a stale handle cannot reach a newer open
};

std::atomic<DosApi*> installedDos{nullptr};

} // namespace

DosApi& systemDos() {
    static SystemDos instance;
    return instance;
}

DosApi& currentDos() {
    DosApi* installed = installedDos.load();
    return installed != nullptr ? *installed : systemDos();
}

void setCurrentDos(DosApi* api) {
    installedDos.store(api);
}

} // namespace dos
