#include "DeviceDirectory.h"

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

std::string errnoText(int error) {
    return std::strerror(error);
}

// Nothing, or a socket left behind by a BRENLO that did not stop cleanly, may be replaced at path;
// any other file is refused and left alone.
bool replaceable(const std::string& path, std::string& error) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && !S_ISSOCK(info.st_mode)) {
        error = path + " exists and is not a socket";
        return false;
    }
    return true;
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
    struct stat info {};
    if (::lstat(dir.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            return "cannot use device directory " + dir + ": " + errnoText(errno);
        }
        std::error_code error;
        const std::filesystem::path path(dir);
        if (path.has_parent_path()) {
            std::filesystem::create_directories(path.parent_path(), error);
        }
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
            return "cannot create device directory " + dir + ": " + errnoText(errno);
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
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "cannot open " + path + ": " + errnoText(errno);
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

int listenSeqPacket(const std::string& path, std::string& error) {
    // Bound and listening under a temporary name first: the name path appears only once it is served.
    const std::string pending = path + ".new";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (pending.size() >= sizeof address.sun_path) {
        error = "socket path too long: " + path;
        return -1;
    }
    std::memcpy(address.sun_path, pending.c_str(), pending.size() + 1);

    if (!replaceable(path, error) || !replaceable(pending, error)) {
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
