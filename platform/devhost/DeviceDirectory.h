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

// Creates the directory 0700 when missing, and its missing parents likewise, whatever the umask.
// Refuses a directory that is not ours or that others may write, and one below a folder where
// someone else could move it aside (see DeviceDirectory.cpp). Returns an error text, empty on success.
std::string prepareDeviceDir(const std::string& dir);

// Takes the directory's instance lock; the descriptor keeps it. -1 and an error text when another
// process holds it.
int lockDeviceDir(const std::string& dir, std::string& error);

// Nothing, or a socket left behind by a BRENLO that did not stop cleanly, may be replaced at path;
// any other file, and a socket that a program still answers at, is refused and left alone.
bool replaceableSocket(const std::string& path, std::string& error);

// A listening socket at path, owner-only, put in place only when replaceableSocket(path) holds.
// -1 and an error text on failure.
int listenSeqPacket(const std::string& path, std::string& error);

} // namespace devhost
