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

#include <sys/socket.h>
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

// One open of a device: the connected socket. Closed when the last user lets go of it, so a
// DosClose on one thread never pulls the descriptor from under a request on another.
class Connection {
  public:
    explicit Connection(int fd) : m_fd(fd) {}
    ~Connection() { ::close(m_fd); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // One message each way; requests of two threads on one handle do not cross.
    std::optional<std::vector<std::uint8_t>> exchange(const std::vector<std::uint8_t>& request) {
        const std::lock_guard lock(m_mutex);
        ssize_t sent = 0;
        do {
            sent = ::send(m_fd, request.data(), request.size(), MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        if (sent != static_cast<ssize_t>(request.size())) {
            return std::nullopt;
        }
        std::uint8_t buffer[tunewire::kMaxAnswerBytes + 1];
        ssize_t received = 0;
        do {
            received = ::recv(m_fd, buffer, sizeof buffer, MSG_TRUNC);
        } while (received < 0 && errno == EINTR);
        if (received <= 0 || static_cast<std::size_t>(received) > tunewire::kMaxAnswerBytes) {
            return std::nullopt; // closed, failed or oversized
        }
        return std::vector<std::uint8_t>(buffer, buffer + received);
    }

  private:
    int m_fd;
    std::mutex m_mutex;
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

        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            return ERROR_OPEN_FAILED;
        }
        int result = 0;
        do {
            result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        } while (result < 0 && errno == EINTR);
        if (result < 0) {
            const int error = errno;
            ::close(fd);
            return openErrorFromErrno(error);
        }
        auto connection = std::make_shared<Connection>(fd);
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
