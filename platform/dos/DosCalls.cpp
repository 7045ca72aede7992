#include "platform/dos/DosCalls.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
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
#include <unistd.h>

#include "platform/dos/DeviceSocket.h"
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

APIRET openErrorFromErrno(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return ERROR_FILE_NOT_FOUND;
    case ENAMETOOLONG:
        return ERROR_PATH_NOT_FOUND;
    case EACCES: // also: served by a stranger
    case EPERM:
        return ERROR_ACCESS_DENIED;
    default: // nobody listening, not a socket, ...
        return ERROR_OPEN_FAILED;
    }
}

using Clock = std::chrono::steady_clock;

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
        const Clock::time_point deadline = Clock::now() + kDeviceWait;
        ssize_t sent = ::send(m_fd, request.data(), request.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        bool waited = false;
        while (sent < 0 && (errno == EINTR || errno == EAGAIN)) {
            waited = true;
            if (errno == EAGAIN && !waitReady(m_fd, POLLOUT, deadline)) {
                return dropSilent();
            }
            sent = ::send(m_fd, request.data(), request.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        if (sent != static_cast<ssize_t>(request.size())) {
            return std::nullopt;
        }
        std::uint8_t buffer[tunewire::kMaxAnswerBytes + 1];
        // One blocking receive, bounded by the socket's receive time-out (kDeviceWait), unless a
        // wait to send or a signal already took part of the deadline.
        ssize_t received = waited ? receiveBefore(deadline, buffer, sizeof buffer)
                                  : ::recv(m_fd, buffer, sizeof buffer, MSG_TRUNC);
        if (received < 0 && errno == EINTR) {
            received = receiveBefore(deadline, buffer, sizeof buffer);
        }
        if (received < 0 && errno == EAGAIN) {
            return dropSilent();
        }
        if (received <= 0 || static_cast<std::size_t>(received) > tunewire::kMaxAnswerBytes) {
            return std::nullopt; // closed, failed or oversized
        }
        return std::vector<std::uint8_t>(buffer, buffer + received);
    }

  private:
    // Waits for the answer with what is left of the deadline: -1 and EAGAIN once it has passed.
    ssize_t receiveBefore(Clock::time_point deadline, std::uint8_t* buffer, std::size_t size) {
        for (;;) {
            if (!waitReady(m_fd, POLLIN, deadline)) {
                errno = EAGAIN;
                return -1;
            }
            const ssize_t received = ::recv(m_fd, buffer, size, MSG_TRUNC | MSG_DONTWAIT);
            if (received >= 0 || (errno != EINTR && errno != EAGAIN)) {
                return received;
            }
        }
    }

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
        if (m_pause.holds(path)) {
            return ERROR_OPEN_FAILED; // it stayed silent a moment ago
        }
        const DeviceConnect connected = connectDevice(path);
        if (connected.fd < 0) {
            if (connected.error == EAGAIN) {
                m_pause.start(path); // it took no connection in time
            }
            return openErrorFromErrno(connected.error);
        }
        auto connection = std::make_shared<Connection>(connected.fd, path, m_pause);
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
