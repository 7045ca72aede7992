// Where the device sockets live and how they are made: an owner-only directory, one BRENLO per
// directory (an exclusive lock), and Unix-domain SOCK_SEQPACKET sockets made owner-only.
#pragma once

#include <functional>
#include <string>

namespace devhost {

inline constexpr const char* kDeviceName = "TUNE$";
inline constexpr const char* kInspectName = "TUNE$.emu";
inline constexpr const char* kLockName = "TUNE$.lock";

// The option's value, else $TUNE_DEVICE_DIR, else $XDG_RUNTIME_DIR, else /run/brenlo.
std::string resolveDeviceDir(const std::string& option);

// The device directory as opened: everything in it is reached through fd, so the folders above it
// may not be swapped after they were checked. path names it in messages.
class DeviceDir {
  public:
    DeviceDir() = default;
    DeviceDir(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    ~DeviceDir();
    DeviceDir(DeviceDir&& other) noexcept;
    DeviceDir& operator=(DeviceDir&& other) noexcept;
    DeviceDir(const DeviceDir&) = delete;
    DeviceDir& operator=(const DeviceDir&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    const std::string& path() const { return m_path; }
    // path/name, for messages.
    std::string shown(const std::string& name) const { return m_path + "/" + name; }
    // A name for bind and connect that reaches name through fd, whatever happens to path.
    std::string socketAddress(const std::string& name) const;

  private:
    int m_fd = -1;
    std::string m_path;
};

// Called with each folder's path right after it was made, before it is opened and checked.
using AfterMake = std::function<void(const std::string& folder)>;

// Opens dir, walking it from the root one folder at a time and making the missing ones 0700
// whatever the umask. Each folder is checked after it was opened: a folder that is not ours or
// root's, or that someone else could move an entry of aside (group or others may write it, unless
// it is sticky and the entry is ours), is refused; so is a device directory that is not ours or that
// group or others may write. Symbolic links are followed only out of folders that passed.
// Not open, with error set, when refused.
DeviceDir openDeviceDir(const std::string& dir, std::string& error, const AfterMake& afterMake = {});

// Takes the directory's instance lock; the descriptor keeps it. -1 and an error text when another
// process holds it, or when the lock file is not a regular file of ours with one link.
int lockDeviceDir(const DeviceDir& dir, std::string& error);

// Nothing, or a socket left behind by a BRENLO that did not stop cleanly, may be replaced at name;
// any other file, and a socket that a program still answers at, is refused and left alone.
bool replaceableSocket(const DeviceDir& dir, const std::string& name, std::string& error);

// A listening socket at name in dir, owner-only, put in place only when replaceableSocket holds.
// -1 and an error text on failure.
int listenSeqPacket(const DeviceDir& dir, const std::string& name, std::string& error);

} // namespace devhost
