// The emulated PC's line-in: BRENLO's socket, spoken to as LineInWire.h describes.
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/dos/DeviceSocket.h"
#include "platform/mm/CaptureSource.h"

namespace mm {
namespace {

// Bounds how long openLineIn waits for the answer to its format request.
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
        // An interrupted wait counts as no sound, so the caller simply reads again.
        if (polled == 0 || (polled < 0 && errno == EINTR)) {
            return 0;
        }
        if (polled < 0) {
            return -1;
        }
        // MSG_DONTWAIT keeps recv from blocking past timeoutMs if the readiness is gone by the
        // time it runs.
        const ssize_t got = ::recv(m_fd, buffer, size, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
            return 0;
        }
        // A zero-byte recv means the peer closed the connection; that and any other error are
        // reported as -1.
        return got > 0 ? got : -1; // 0: BRENLO hung up
    }

  private:
    int m_fd;
};

} // namespace

std::unique_ptr<CaptureSource> openLineIn(const std::string& socketPath, const PcmFormat& format) {
    if (!linein::supported(format)) {
        return nullptr;
    }
    // Only this user's or root's BRENLO hears the request, and a listener that takes no connection
    // costs a bounded wait.
    const dos::DeviceConnect connected = dos::connectDevice(socketPath);
    if (connected.fd < 0) {
        return nullptr;
    }
    // Because the descriptor is wrapped before sending, every failing return below closes it
    // through the destructor.
    auto source = std::make_unique<LineInCapture>(connected.fd);
    const std::string request = linein::formatRequest(format);
    // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE, and a short send counts
    // as failure.
    if (::send(connected.fd, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size())) {
        return nullptr;
    }
    pollfd ready{connected.fd, POLLIN, 0};
    char answer[64];
    if (::poll(&ready, 1, kAnswerTimeoutMs) <= 0) {
        return nullptr;
    }
    const ssize_t got = ::recv(connected.fd, answer, sizeof answer, 0);
    // The answer must be exactly the two bytes "OK" in one recv; anything else refuses the format.
    if (got != 2 || std::memcmp(answer, "OK", 2) != 0) {
        return nullptr;
    }
    return source;
}

} // namespace mm
