// Where BRENLO's sockets live and how a client reaches one: the device directory, and a connect that
// waits a bounded time and talks only to a BRENLO of this user or root. Used for TUNE$ and its
// line-in alike.
#pragma once

#include <chrono>
#include <string>

namespace dos {

// $TUNE_DEVICE_DIR, else $XDG_RUNTIME_DIR, else /run/brenlo. Read at every call, so that a test or a
// second BRENLO can move it.
std::string deviceDirectory();

// How long a connect, and each send or receive on the connected socket, waits at most.
inline constexpr std::chrono::milliseconds kDeviceWait{1000};

struct DeviceConnect {
    int fd = -1;   // the connected SOCK_SEQPACKET socket, or -1
    int error = 0; // errno of the failure: EAGAIN when the listener took no connection in time,
                   // EACCES when another user serves the socket, ENAMETOOLONG, ENOENT, ECONNREFUSED, ...
};

// Connects to the socket at path. The connect, and every later blocking send and receive on the
// socket, wait kDeviceWait at most. A socket served by anyone but this user or root is closed before
// a byte is sent to it.
DeviceConnect connectDevice(const std::string& path);

} // namespace dos
