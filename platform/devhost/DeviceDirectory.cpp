#include "platform/devhost/DeviceDirectory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace devhost {
namespace {

namespace fs = std::filesystem;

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

// Someone else could move an entry of folder aside and plant their own: folder belongs to another
// user than us or root, or group or others may write it (a sticky folder only when the entry is
// ours). Empty when safe, else why not.
std::string unsafeFolder(const fs::path& folder, const fs::path& entry) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        return "cannot use " + folder.string() + ": " + errnoText(errno);
    }
    if (info.st_uid != 0 && info.st_uid != ::geteuid()) {
        return "folder " + folder.string() + " belongs to another user";
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) == 0) {
        return {};
    }
    struct stat entryInfo {};
    const bool entryOurs = ::lstat(entry.c_str(), &entryInfo) != 0 ? errno == ENOENT // we make it
                                                                   : entryInfo.st_uid == ::geteuid();
    if ((info.st_mode & S_ISVTX) != 0 && entryOurs) {
        return {};
    }
    return "folder " + folder.string() + " may be written by others";
}

// Every folder above dir (an absolute path), from the root down to dir's parent.
std::string unsafeParent(const fs::path& dir) {
    fs::path folder = dir.root_path();
    for (const fs::path& part : dir.relative_path()) {
        if (part.empty()) {
            continue; // a trailing separator
        }
        const fs::path entry = folder / part;
        if (std::string why = unsafeFolder(folder, entry); !why.empty()) {
            return why;
        }
        if (::access(entry.c_str(), F_OK) != 0) {
            return {}; // missing from here down: made by us
        }
        folder = entry;
    }
    return {};
}

// The folders of dir that do not exist yet, made 0700 whatever the umask.
std::string makeMissing(const fs::path& dir) {
    fs::path made = dir.root_path();
    for (const fs::path& part : dir.relative_path()) {
        if (part.empty()) {
            continue;
        }
        made /= part;
        struct stat info {};
        if (::lstat(made.c_str(), &info) == 0) {
            continue;
        }
        const bool madeHere = ::mkdir(made.c_str(), 0700) == 0;
        if ((!madeHere && errno != EEXIST) || (madeHere && ::chmod(made.c_str(), 0700) != 0)) {
            return "cannot create device directory " + made.string() + ": " + errnoText(errno);
        }
    }
    return {};
}

} // namespace

std::string resolveDeviceDir(const std::string& option) {
    if (!option.empty()) {
        return option;
    }
    for (const char* variable : {"TUNE_DEVICE_DIR", "XDG_RUNTIME_DIR"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "/run/brenlo";
}

std::string prepareDeviceDir(const std::string& dir) {
    std::error_code failure;
    const fs::path absolute = fs::absolute(dir, failure);
    if (failure) {
        return "cannot use device directory " + dir + ": " + failure.message();
    }
    // The parents are checked before anything is made in them: as named, and where links lead.
    const fs::path real = fs::weakly_canonical(absolute, failure);
    for (const fs::path& path : {absolute, failure ? absolute : real}) {
        if (std::string why = unsafeParent(path); !why.empty()) {
            return "cannot use device directory " + dir + ": " + why;
        }
    }
    struct stat info {};
    if (::lstat(dir.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            return "cannot use device directory " + dir + ": " + errnoText(errno);
        }
        if (std::string error = makeMissing(absolute); !error.empty()) {
            return error;
        }
        if (::lstat(dir.c_str(), &info) != 0) {
            return "cannot use device directory " + dir + ": " + errnoText(errno);
        }
    }
    if (!S_ISDIR(info.st_mode)) {
        return "device directory " + dir + " is not a directory";
    }
    if (info.st_uid != ::geteuid()) {
        return "device directory " + dir + " belongs to another user";
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return "device directory " + dir + " may be written by others";
    }
    return {};
}

int lockDeviceDir(const std::string& dir, std::string& error) {
    const std::string path = dir + "/" + kLockName;
    struct stat info {};
    // Anything but a regular file is left unopened (a FIFO would block, a device might act).
    if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        error = path + " exists and is not a regular file";
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        error = "cannot open " + path + ": " + errnoText(errno);
        return -1;
    }
    // Checked again on what was opened: the name may have changed hands in between.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = path + " exists and is not a regular file";
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        ::close(fd);
        error = cause == EWOULDBLOCK ? "another BRENLO already serves " + dir + "/" + kDeviceName
                                     : "cannot lock " + path + ": " + errnoText(cause);
        return -1;
    }
    return fd;
}

bool replaceableSocket(const std::string& path, std::string& error) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return true;
    }
    if (!S_ISSOCK(info.st_mode)) {
        error = path + " exists and is not a socket";
        return false;
    }
    if (answers(path)) {
        error = "another program already answers at " + path;
        return false;
    }
    return true;
}

int listenSeqPacket(const std::string& path, std::string& error) {
    // Bound and listening under a temporary name first: the name path appears only once it is served.
    const std::string pending = path + ".new";
    sockaddr_un address;
    if (!fillAddress(address, pending)) {
        error = "socket path too long: " + path;
        return -1;
    }

    if (!replaceableSocket(path, error) || !replaceableSocket(pending, error)) {
        return -1;
    }
    ::unlink(pending.c_str());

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
    // The rename replaces a stale socket at path in one step.
    if (bound != 0 || ::chmod(pending.c_str(), 0600) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
        ::rename(pending.c_str(), path.c_str()) != 0) {
        error = "cannot listen at " + path + ": " + errnoText(bound != 0 ? bindError : errno);
        if (bound == 0) {
            ::unlink(pending.c_str());
        }
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace devhost
