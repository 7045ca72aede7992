// The socket loop of the device: one thread polls the listening sockets and every connection and
// serves one message at a time. A connection is OPEN to the driver while it lasts.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/devhost/DeviceHost.h"

namespace devhost {

class SocketServer {
  public:
    // inspectListener may be -1; inspect gives the text answered to "snapshot" on it.
    SocketServer(DeviceHost& host, int deviceListener, int inspectListener = -1,
                 std::function<std::string()> inspect = {});
    ~SocketServer();
    SocketServer(const SocketServer&) = delete;
    SocketServer& operator=(const SocketServer&) = delete;

    // Serves until stopFd becomes readable (a signalfd or an eventfd); closes every connection.
    void run(int stopFd);

    // TUNE$ clients served at once; more wait in the listener's queue until one leaves.
    static constexpr std::size_t kMaxConnections = 256;
    // TUNE$.emu clients, counted apart so that silent TUNE$ clients never lock out the inspection.
    static constexpr std::size_t kMaxInspectConnections = 4;
    // Out of descriptors, the listeners rest until a connection closes, or this long at most (the
    // shortage may lie outside, or no connection may be open to close).
    static constexpr std::chrono::milliseconds kStarvedRetry{1000};

  private:
    struct Connection {
        int fd;
        bool inspect;
    };

    bool accept(int listener, bool inspect); // true when the set of polled descriptors changed
    bool hasRoom(bool inspect) const;
    // False when the connection is to be ended.
    bool serveDevice(int fd);
    bool serveInspect(int fd);
    void drop(std::size_t index);

    DeviceHost& m_host;
    int m_deviceListener;
    int m_inspectListener;
    std::function<std::string()> m_inspect;
    std::vector<Connection> m_connections;
    std::size_t m_inspectCount = 0;
    using Clock = std::chrono::steady_clock;
    bool m_starved = false;        // the last accept found no descriptor left
    Clock::time_point m_restUntil; // while starved: when the listeners are tried again
    bool m_starvationReported = false;
};

} // namespace devhost
