/*
 * Reads and writes the multimedia settings as key=value lines in a file under the user's config
 * folder, and reads the whole file again on every lookup. A write reads all keys, changes one and
 * replaces the file through a temporary file and a rename. Only a fixed header line and the
 * key=value pairs survive a write. workPathProblem checks a candidate folder and both setSysValue
 * and workPath rely on it. workPath falls back to a folder under the cache home when the setting
 * is missing or unusable.
 */
#include "platform/mm/MmConfig.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mm {
namespace {

// The variable counts only when it holds an absolute path; otherwise HOME plus the fallback is
// used, and an unset or empty HOME gives "/tmp/" plus the fallback.
std::string homeBased(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value == '/') {
        return value;
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr && *home != '\0' ? home : "/tmp") + "/" + fallback;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    // Blanks inside the text stay; only those at either end go.
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

std::string configFilePath() {
    return homeBased("XDG_CONFIG_HOME", ".config") + "/korvane/multimedia.conf";
}

std::map<std::string, std::string> readConfig() {
    std::map<std::string, std::string> values;
    std::ifstream file(configFilePath());
    std::string line;
    // A missing or unreadable file yields no lines and an empty map. Lines without '=', with an
    // empty key or with a key starting with '#' are skipped, and a key given twice keeps its last
    // value.
    while (std::getline(file, line)) {
        const auto equals = line.find('=');
        const std::string key = trimmed(line.substr(0, equals));
        if (equals == std::string::npos || key.empty() || key.front() == '#') {
            continue;
        }
        values[key] = trimmed(line.substr(equals + 1));
    }
    return values;
}

bool writeConfigValue(const std::string& key, const std::string& value) {
    auto values = readConfig();
    values[key] = value;
    const std::filesystem::path path(configFilePath());
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    // Written beside the file and renamed over it: a failed write leaves the old settings.
    std::string temporary = path.string() + ".XXXXXX";
    // mkstemp replaces the XXXXXX in place and creates the file exclusively, so two writers never
    // share one temporary.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return false;
    }
    std::string text = "# Korvane multimedia settings (capture: an ALSA device name, or linein)\n";
    // Keys come out in the map's sorted order, not the order of the old file.
    for (const auto& [name, setting] : values) {
        text += name + "=" + setting + "\n";
    }
    // A short write or a failed fsync counts as failure, so the rename never puts a partial file
    // in place.
    const bool written =
        ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // The temporary is removed whenever it was not renamed over the settings file.
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

const char* workPathProblem(const std::string& path) {
    if (path.find('\0') != std::string::npos) {
        return "it holds a NUL byte"; // the system calls would see only the part before it
    }
    if (path.find_first_of("\r\n") != std::string::npos) {
        return "it holds a line break";
    }
    if (path.empty() || path.front() != '/') {
        return "it is not a full path";
    }
    // stat follows symbolic links, so a link to a folder passes; access then checks write and
    // search permission for the real user.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return "there is no such folder";
    }
    if (!S_ISDIR(info.st_mode)) {
        return "it is not a folder";
    }
    if (::access(path.c_str(), W_OK | X_OK) != 0) {
        return "the folder cannot be written";
    }
    return nullptr;
}

std::string workPath() {
    const std::string fallback = homeBased("XDG_CACHE_HOME", ".cache") + "/korvane";
    const auto values = readConfig();
    const auto it = values.find("workpath");
    if (it == values.end() || it->second.empty()) {
        return fallback;
    }
    // A value that is set but fails the check falls back like a missing one.
    const char* problem = workPathProblem(it->second);
    if (problem == nullptr) {
        return it->second;
    }
    // Read at every use: each bad value is reported once per run.
    static std::mutex mutex;
    static std::set<std::string> reported;
    const std::lock_guard lock(mutex);
    if (reported.insert(it->second).second) {
        std::cerr << "Korvane: " << configFilePath() << ": workpath \"" << it->second << "\" is not used ("
                  << problem << "); recordings are made in " << fallback << "\n";
    }
    return fallback;
}

std::string configuredCaptureDevice() {
    const auto values = readConfig();
    const auto it = values.find("capture");
    return it != values.end() ? it->second : std::string();
}

} // namespace mm
