#include "platform/devhost/DeviceDirectory.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/dos/DeviceSocket.h"

namespace devhost {
namespace {

namespace fs = std::filesystem;

// Symbolic links followed in one walk before it counts as a loop (the kernel's own limit).
constexpr int kMaxLinks = 40;

std::string errnoText(int error) {
    return std::strerror(error);
}

bool fillAddress(sockaddr_un& address, const std::string& path) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Something listens at path: a connection is taken, waits in a full queue (EAGAIN), or is refused
// only for its socket type (EPROTOTYPE).
bool answers(const std::string& path) {
    sockaddr_un address;
    if (!fillAddress(address, path)) {
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    const bool live = connected || errno == EAGAIN || errno == EPROTOTYPE;
    ::close(fd);
    return live;
}

bool othersMayWrite(const struct stat& info) {
    return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// One folder of the walk, open, with what fstat said of it after it was opened.
struct Folder {
    int fd = -1;
    struct stat info {};
    std::string path;
};

// The folders from the root down to where the walk has got; closes what it still holds.
class Walk {
  public:
    ~Walk() {
        for (const Folder& folder : m_folders) {
            ::close(folder.fd);
        }
    }
    Folder& top() { return m_folders.back(); }
    void push(const Folder& folder) { m_folders.push_back(folder); }
    void popTo(std::size_t size) {
        while (m_folders.size() > size) {
            ::close(m_folders.back().fd);
            m_folders.pop_back();
        }
    }
    std::size_t size() const { return m_folders.size(); }
    int release() {
        const int fd = m_folders.back().fd;
        m_folders.pop_back();
        return fd;
    }

  private:
    std::vector<Folder> m_folders;
};

std::string joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The folder may hold entries that someone else could move aside and replace with their own:
// anyone but its owner may write it and it is not sticky. Checked before anything is made in it.
std::string openToOthers(const Folder& folder) {
    if (othersMayWrite(folder.info) && (folder.info.st_mode & S_ISVTX) == 0) {
        return "folder " + folder.path + " may be written by others";
    }
    return {};
}

// Someone else could move the entry (of owner uid) aside and plant their own: the folder may be
// written by others, and it is sticky but the entry is not ours.
std::string entryUnsafe(const Folder& folder, uid_t owner) {
    if (othersMayWrite(folder.info) && owner != ::geteuid()) {
        return "folder " + folder.path + " may be written by others";
    }
    return {};
}

std::string opened(int fd, const std::string& path, Folder& folder) {
    folder.fd = fd;
    folder.path = path;
    if (::fstat(fd, &folder.info) != 0) {
        return "cannot use " + path + ": " + errnoText(errno);
    }
    return {};
}

// A folder above the device directory belongs to us or root.
std::string foreignFolder(const Folder& folder) {
    if (folder.info.st_uid != 0 && folder.info.st_uid != ::geteuid()) {
        return "folder " + folder.path + " belongs to another user";
    }
    return {};
}

// O_PATH: a folder we may only pass through (no read right) is walked as the kernel would.
int openFolder(int parent, const char* name) {
    return ::openat(parent, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The path's components in order, "." and empty ones left out.
std::deque<std::string> components(const fs::path& path) {
    std::deque<std::string> parts;
    for (const fs::path& part : path.relative_path()) {
        if (!part.empty() && part != ".") {
            parts.push_back(part.string());
        }
    }
    return parts;
}

std::string walk(const std::string& dir, Walk& folders, const AfterMake& afterMake) {
    std::error_code failure;
    const fs::path absolute = fs::absolute(dir, failure);
    if (failure) {
        return "cannot use device directory " + dir + ": " + failure.message();
    }
    auto openRoot = [&folders]() -> std::string {
        folders.popTo(0);
        const int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            return "cannot use /: " + errnoText(errno);
        }
        Folder root;
        std::string why = opened(fd, "/", root);
        folders.push(root);
        return why.empty() ? foreignFolder(root) : why;
    };
    if (std::string why = openRoot(); !why.empty()) {
        return why;
    }
    std::deque<std::string> rest = components(absolute);
    int links = 0;
    while (!rest.empty()) {
        const std::string name = rest.front();
        rest.pop_front();
        if (name == "..") {
            folders.popTo(std::max<std::size_t>(folders.size() - 1, 1));
            continue;
        }
        const Folder& parent = folders.top();
        const std::string path = joined(parent.path, name);
        if (std::string why = openToOthers(parent); !why.empty()) {
            return why;
        }
        int fd = openFolder(parent.fd, name.c_str());
        if (fd < 0 && errno == ENOENT) {
            // Exactly 0700 whatever the umask; what ends up at the name is judged once it is opened.
            const mode_t oldMask = ::umask(0);
            const bool made = ::mkdirat(parent.fd, name.c_str(), 0700) == 0;
            const int makeError = errno;
            ::umask(oldMask);
            if (!made && makeError != EEXIST) {
                return "cannot create device directory " + path + ": " + errnoText(makeError);
            }
            if (made && afterMake) {
                afterMake(path);
            }
            fd = openFolder(parent.fd, name.c_str());
        }
        if (fd < 0) {
            const int openError = errno;
            struct stat entry {};
            if ((openError != ELOOP && openError != ENOTDIR) ||
                ::fstatat(parent.fd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
                return "cannot use " + path + ": " + errnoText(openError);
            }
            // The device directory itself is never reached through a link.
            if (!S_ISLNK(entry.st_mode) || rest.empty()) {
                return (rest.empty() ? "device directory " + dir : path) + " is not a directory";
            }
            if (std::string why = entryUnsafe(parent, entry.st_uid); !why.empty()) {
                return why;
            }
            // A link in a folder that passed cannot change under us: the walk goes on where it leads.
            if (++links > kMaxLinks) {
                return "cannot use device directory " + dir + ": " + errnoText(ELOOP);
            }
            std::vector<char> target(PATH_MAX + 1);
            const ssize_t length = ::readlinkat(parent.fd, name.c_str(), target.data(), target.size());
            if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
                return "cannot use " + path + ": " + errnoText(length < 0 ? errno : ENAMETOOLONG);
            }
            const fs::path leads(std::string(target.data(), static_cast<std::size_t>(length)));
            std::deque<std::string> more = components(leads);
            rest.insert(rest.begin(), more.begin(), more.end());
            if (leads.is_absolute()) {
                if (std::string why = openRoot(); !why.empty()) {
                    return why;
                }
            }
            continue;
        }
        Folder folder;
        std::string why = opened(fd, path, folder);
        if (why.empty()) {
            why = entryUnsafe(parent, folder.info.st_uid);
        }
        folders.push(folder); // closed with the walk from here on
        if (!why.empty()) {
            return why;
        }
        if (!rest.empty()) {
            if (std::string foreign = foreignFolder(folder); !foreign.empty()) {
                return foreign;
            }
        }
    }
    const Folder& device = folders.top();
    if (device.info.st_uid != ::geteuid()) {
        return "device directory " + dir + " belongs to another user";
    }
    if (othersMayWrite(device.info)) {
        return "device directory " + dir + " may be written by others";
    }
    return {};
}

} // namespace

std::string resolveDeviceDir(const std::string& option) {
    return !option.empty() ? option : dos::deviceDirectory();
}

DeviceDir::~DeviceDir() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

DeviceDir::DeviceDir(DeviceDir&& other) noexcept : m_fd(other.m_fd), m_path(std::move(other.m_path)) {
    other.m_fd = -1;
}

DeviceDir& DeviceDir::operator=(DeviceDir&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = other.m_fd;
        m_path = std::move(other.m_path);
        other.m_fd = -1;
    }
    return *this;
}

std::string DeviceDir::socketAddress(const std::string& name) const {
    return "/proc/self/fd/" + std::to_string(m_fd) + "/" + name;
}

DeviceDir openDeviceDir(const std::string& dir, std::string& error, const AfterMake& afterMake) {
    Walk folders;
    if (std::string why = walk(dir, folders, afterMake); !why.empty()) {
        error = why.rfind("cannot", 0) == 0 || why.rfind("device directory", 0) == 0
                    ? why
                    : "cannot use device directory " + dir + ": " + why;
        return {};
    }
    return {folders.release(), dir};
}

int lockDeviceDir(const DeviceDir& dir, std::string& error) {
    const std::string path = dir.shown(kLockName);
    struct stat info {};
    // Anything but a regular file is left unopened (a FIFO would block, a device might act).
    if (::fstatat(dir.fd(), kLockName, &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(info.st_mode)) {
        error = path + " exists and is not a regular file";
        return -1;
    }
    const int fd =
        ::openat(dir.fd(), kLockName, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        error = "cannot open " + path + ": " + errnoText(errno);
        return -1;
    }
    // Checked again on what was opened: the name may have changed hands in between.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = path + " exists and is not a regular file";
    } else if (info.st_uid != ::geteuid()) {
        error = path + " belongs to another user; remove it";
    } else if (info.st_nlink != 1) {
        error = path + " has other names (hard links); remove it";
    }
    if (!error.empty()) {
        ::close(fd);
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        ::close(fd);
        error = cause == EWOULDBLOCK ? "another BRENLO already serves " + dir.shown(kDeviceName)
                                     : "cannot lock " + path + ": " + errnoText(cause);
        return -1;
    }
    return fd;
}

bool replaceableSocket(const DeviceDir& dir, const std::string& name, std::string& error) {
    struct stat info {};
    if (::fstatat(dir.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return true;
    }
    if (!S_ISSOCK(info.st_mode)) {
        error = dir.shown(name) + " exists and is not a socket";
        return false;
    }
    if (answers(dir.socketAddress(name))) {
        error = "another program already answers at " + dir.shown(name);
        return false;
    }
    return true;
}

int listenSeqPacket(const DeviceDir& dir, const std::string& name, std::string& error) {
    // Bound and listening under a temporary name first: the name appears only once it is served.
    const std::string pending = name + ".new";
    sockaddr_un address;
    // Bound through the descriptor, but clients connect by the name: it must fit an address too.
    if (!fillAddress(address, dir.shown(pending)) || !fillAddress(address, dir.socketAddress(pending))) {
        error = "socket path too long: " + dir.shown(name);
        return -1;
    }

    if (!replaceableSocket(dir, name, error) || !replaceableSocket(dir, pending, error)) {
        return -1;
    }
    ::unlinkat(dir.fd(), pending.c_str(), 0);

    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = "cannot create socket: " + errnoText(errno);
        return -1;
    }
    // Owner-only from the moment the name exists.
    const mode_t oldMask = ::umask(0177);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int bindError = errno;
    ::umask(oldMask);
    // The rename replaces a stale socket at name in one step.
    if (bound != 0 || ::fchmodat(dir.fd(), pending.c_str(), 0600, 0) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
        ::renameat(dir.fd(), pending.c_str(), dir.fd(), name.c_str()) != 0) {
        error = "cannot listen at " + dir.shown(name) + ": " + errnoText(bound != 0 ? bindError : errno);
        if (bound == 0) {
            ::unlinkat(dir.fd(), pending.c_str(), 0);
        }
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace devhost
