// The socket loop of the device: one thread polls the listening sockets and every connection and
// serves one message at a time. A connection is OPEN to the driver while it lasts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "DeviceHost.h"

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

    static constexpr std::size_t kMaxConnections = 256;

  private:
    struct Connection {
        int fd;
        bool inspect;
    };

    bool accept(int listener, bool inspect); // true when a connection was added
    // False when the connection is to be ended.
    bool serveDevice(int fd);
    bool serveInspect(int fd);
    void drop(std::size_t index);

    DeviceHost& host_;
    int deviceListener_;
    int inspectListener_;
    std::function<std::string()> inspect_;
    std::vector<Connection> connections_;
};

} // namespace devhost
