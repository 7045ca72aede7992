/*
 * Streams line-in sound to local clients from one thread. That thread polls a stop eventfd, the
 * listening socket and every client. A client's first message names a format, which is answered
 * with "OK" or "ERROR" before streaming starts. After that, the frames due are worked out from the
 * steady clock since the format was agreed, capped after stalls, and sent without blocking. Sound
 * that does not fit into a full socket queue is counted as sent, so the stream does not fall
 * behind. When accept runs out of descriptors, the listener is left out of the poll until a client
 * leaves or kStarvedRetry passes.
 */
#include "platform/devhost/LineInServer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/devhost/DeviceDirectory.h"

namespace devhost {
namespace {

using Clock = std::chrono::steady_clock;

// One connection. It stays in negotiation until signal is set, and start and framesDone pace it
// from then on.
struct Client {
    int fd = -1;
    std::optional<machine::LineInSignal> signal; // set once the format is agreed
    Clock::time_point start;
    std::int64_t framesDone = 0; // sent or lost since start
};

// Non-blocking with the result ignored: a full queue or a gone peer just loses the text, and
// MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
void sendText(int fd, const std::string& text) {
    ::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// Reads the client's format request; false when the client is to be dropped.
bool negotiate(Client& client) {
    char buffer[128];
    // One recv takes one message; a longer request is cut to its first 128 bytes.
    const ssize_t got = ::recv(client.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got <= 0) {
        // 0 means the peer closed, and any error other than EAGAIN or EINTR also drops the client.
        return got < 0 && (errno == EAGAIN || errno == EINTR);
    }
    if (client.signal) {
        return true; // nothing more is expected from a streaming client; ignore it
    }
    const auto format = linein::parseFormatRequest(std::string_view(buffer, static_cast<std::size_t>(got)));
    if (!format) {
        sendText(client.fd, "ERROR unsupported format");
        return false;
    }
    sendText(client.fd, "OK");
    client.signal.emplace(*format);
    // Pacing counts from the moment the format is agreed.
    client.start = Clock::now();
    return true;
}

// Sends what the clock says is due; false when the client has gone.
bool stream(Client& client, const machine::LineInInputs& inputs, std::vector<std::uint8_t>& buffer) {
    const auto& format = client.signal->format();
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - client.start);
    // Frames owed so far. Example: at rate 48000, after 50 ms with 1000 frames done,
    // 50000*48000/1000000 - 1000 = 1400.
    const std::int64_t due = elapsed.count() * format.rate / 1'000'000 - client.framesDone;
    // At 48000 frames a second, this is 48000*200/1000 = 9600 frames.
    const std::int64_t maxCatchUp = std::int64_t{format.rate} * LineInServer::kMaxCatchUpMs / 1000;
    // Example: after a one-second stall 48000 frames are due, so 38400 are written off and 9600
    // are sent.
    if (due > maxCatchUp) {
        client.framesDone += due - maxCatchUp; // lost while the host was not scheduled
    }
    std::int64_t frames = std::min(due, maxCatchUp);
    // A period at 48000 is 1920 frames, so with a 10 ms tick a send happens about every fourth
    // tick.
    if (frames < std::int64_t{format.rate} * LineInServer::kPeriodMs / 1000) {
        return true; // the period is not full yet
    }
    // The frames are split so that each message holds whole frames within the message limit.
    const std::int64_t maxFrames = static_cast<std::int64_t>(linein::kMaxMessageBytes) / format.frameBytes();
    while (frames > 0) {
        const std::int64_t now = std::min(frames, maxFrames);
        buffer.clear();
        client.signal->render(inputs, static_cast<std::size_t>(now), buffer);
        // A full queue is not an error, but any other send failure drops the client.
        if (::send(client.fd, buffer.data(), buffer.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 &&
            errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOBUFS) {
            return false;
        }
        // Sent, or lost to a full queue (an overrun): the clock moves on either way.
        client.framesDone += now;
        frames -= now;
    }
    return true;
}

} // namespace

// The socket is made first. If the eventfd fails, the socket is removed and closed again, so
// started() is false and the destructor has no socket to remove. The directory descriptor is kept
// for unlinkat, so dir must stay open.
LineInServer::LineInServer(const DeviceDir& dir, const std::string& name, Inputs inputs)
    : m_dirFd(dir.fd()), m_name(name), m_inputs(std::move(inputs)) {
    m_listenFd = listenSeqPacket(dir, name, m_error);
    if (m_listenFd < 0) {
        return;
    }
    m_stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_stopFd < 0) {
        m_error = std::string("cannot create eventfd: ") + std::strerror(errno);
        ::unlinkat(m_dirFd, m_name.c_str(), 0);
        ::close(m_listenFd);
        m_listenFd = -1;
        return;
    }
    // Started last, once every field that run uses is set.
    m_thread = std::thread([this] { run(); });
}

LineInServer::~LineInServer() {
    if (m_thread.joinable()) {
        // Wakes the poll in run, which then ends. The join comes before the socket is removed and
        // closed, so the thread never polls a closed listener.
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(m_stopFd, &one, sizeof one);
        m_thread.join();
    }
    if (m_listenFd >= 0) {
        ::unlinkat(m_dirFd, m_name.c_str(), 0);
        ::close(m_listenFd);
    }
    if (m_stopFd >= 0) {
        ::close(m_stopFd);
    }
}

void LineInServer::run() {
    std::vector<Client> clients;
    std::vector<std::uint8_t> buffer;
    std::optional<Clock::time_point> restUntil; // the listener's rest when out of descriptors
    bool starvationReported = false;
    for (;;) {
        // Index 0 is the stop eventfd and index 1 is the listener, which is -1 while resting so
        // poll skips it. Client i is at i + 2.
        std::vector<pollfd> fds{{m_stopFd, POLLIN, 0}, {restUntil ? -1 : m_listenFd, POLLIN, 0}};
        bool anyStreaming = false;
        for (const Client& client : clients) {
            fds.push_back({client.fd, POLLIN, 0});
            anyStreaming = anyStreaming || client.signal.has_value();
        }
        // With nobody streaming, the poll waits only for sockets or the stop request.
        int timeout = anyStreaming ? kTickMs : -1;
        if (restUntil) {
            // Rounded up so that the wait does not end before the deadline, and floored at 0 once
            // it has passed.
            const auto rest = std::chrono::ceil<std::chrono::milliseconds>(*restUntil - Clock::now()).count();
            const int restMs = static_cast<int>(std::max<std::int64_t>(rest, 0));
            timeout = timeout < 0 ? restMs : std::min(timeout, restMs);
        }
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
            break;
        }
        // The stop request wins over any pending client work.
        if ((fds[0].revents & POLLIN) != 0) {
            break;
        }
        std::vector<bool> keep(clients.size(), true);
        for (std::size_t i = 0; i < clients.size(); ++i) {
            // Hangups and errors drop a client without reading from it.
            const short events = fds[i + 2].revents;
            if ((events & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
                keep[i] = false;
            } else if ((events & POLLIN) != 0) {
                keep[i] = negotiate(clients[i]);
            }
        }
        anyStreaming = false;
        for (std::size_t i = 0; i < clients.size(); ++i) {
            // Recounted because negotiate may just have agreed a format. One snapshot of the
            // inputs then serves every streaming client this round.
            anyStreaming = anyStreaming || (keep[i] && clients[i].signal);
        }
        if (anyStreaming) {
            const machine::LineInInputs inputs = m_inputs();
            for (std::size_t i = 0; i < clients.size(); ++i) {
                if (keep[i] && clients[i].signal) {
                    keep[i] = stream(clients[i], inputs, buffer);
                }
            }
        }
        // Backwards, so erasing does not shift the clients still to be checked.
        for (std::size_t i = clients.size(); i-- > 0;) {
            if (!keep[i]) {
                ::close(clients[i].fd);
                clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
                restUntil.reset(); // a descriptor is free again
            }
        }
        if (restUntil && Clock::now() >= *restUntil) {
            restUntil.reset();
        }
        // At most one accept per round. While resting, the listener was not polled, so its revents
        // is 0.
        if ((fds[1].revents & POLLIN) != 0) {
            ++m_acceptAttempts;
            const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0) {
                // The seventeenth client gets the error text and is closed at once.
                if (clients.size() >= static_cast<std::size_t>(kMaxClients)) {
                    sendText(fd, "ERROR too many clients");
                    ::close(fd);
                } else {
                    // A new client starts in negotiation, with no format and no frames done.
                    clients.push_back({fd, std::nullopt, {}, 0});
                }
            } else if (errno == EMFILE || errno == ENFILE) {
                // The waiting client keeps the listener readable: polling it now would only spin.
                if (!starvationReported) {
                    // Reported once per server lifetime, not once per failure.
                    std::fprintf(stderr,
                                 "BRENLO: cannot take a new line-in connection (%s); new line-in clients "
                                 "wait until a descriptor is free\n",
                                 std::strerror(errno));
                    starvationReported = true;
                }
                // Other accept errors leave the listener polled as before.
                restUntil = Clock::now() + kStarvedRetry;
            }
        }
    }
    // The listener and the eventfd are closed by the destructor, not here.
    for (const Client& client : clients) {
        ::close(client.fd);
    }
}

} // namespace devhost
