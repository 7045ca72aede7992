// The emulated PC's line-in: BRENLO's socket, spoken to as LineInWire.h describes.
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/mm/CaptureSource.h"

namespace mm {
namespace {

constexpr int kAnswerTimeoutMs = 3000;

class LineInCapture : public CaptureSource {
  public:
    explicit LineInCapture(int fd) : m_fd(fd) {}
    ~LineInCapture() override { ::close(m_fd); }
    LineInCapture(const LineInCapture&) = delete;
    LineInCapture& operator=(const LineInCapture&) = delete;

    std::int64_t read(std::uint8_t* buffer, std::size_t size, int timeoutMs) override {
        pollfd ready{m_fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, timeoutMs);
        if (polled == 0 || (polled < 0 && errno == EINTR)) {
            return 0;
        }
        if (polled < 0) {
            return -1;
        }
        const ssize_t got = ::recv(m_fd, buffer, size, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
            return 0;
        }
        return got > 0 ? got : -1; // 0: BRENLO hung up
    }

  private:
    int m_fd;
};

} // namespace

std::unique_ptr<CaptureSource> openLineIn(const std::string& socketPath, const PcmFormat& format) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path || !linein::supported(format)) {
        return nullptr;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return nullptr;
    }
    auto source = std::make_unique<LineInCapture>(fd);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return nullptr;
    }
    const std::string request = linein::formatRequest(format);
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
        return nullptr;
    }
    pollfd ready{fd, POLLIN, 0};
    char answer[64];
    if (::poll(&ready, 1, kAnswerTimeoutMs) <= 0) {
        return nullptr;
    }
    const ssize_t got = ::recv(fd, answer, sizeof answer, 0);
    if (got != 2 || std::memcmp(answer, "OK", 2) != 0) {
        return nullptr;
    }
    return source;
}

} // namespace mm
