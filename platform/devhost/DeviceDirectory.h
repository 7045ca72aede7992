// Where the device sockets live and how they are made: an owner-only directory, one BRENLO per
// directory (an exclusive lock), and Unix-domain SOCK_SEQPACKET sockets made owner-only.
#pragma once

#include <string>

namespace devhost {

inline constexpr const char* kDeviceName = "TUNE$";
inline constexpr const char* kInspectName = "TUNE$.emu";
inline constexpr const char* kLockName = "TUNE$.lock";

// The option's value, else $TUNE_DEVICE_DIR, else $XDG_RUNTIME_DIR, else /run/brenlo.
std::string resolveDeviceDir(const std::string& option);

// Creates the directory 0700 when missing; refuses one that is not ours or that others may write.
// Returns an error text, empty on success.
std::string prepareDeviceDir(const std::string& dir);

// Takes the directory's instance lock; the descriptor keeps it. -1 and an error text when another
// process holds it.
int lockDeviceDir(const std::string& dir, std::string& error);

// A listening socket at path, owner-only. A stale socket file is replaced; any other file there is
// left alone and refused. -1 and an error text on failure.
int listenSeqPacket(const std::string& path, std::string& error);

} // namespace devhost
