// CPU time of this process (every thread) and of another process, and another process's context
// switches, for benchmarks' counters.
#pragma once

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <sys/types.h>
#include <unistd.h>

namespace benchsupport {

inline double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The process's user + system time from /proc; 0 when it cannot be read.
inline double otherCpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long ticks = 0;
    for (int i = 3; fields >> field && i <= 15; ++i)
        if (i == 14 || i == 15)
            ticks += std::stoull(field);
    return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Calls read with the /proc folder of each thread of the process.
template <typename Read> void forEachThread(pid_t pid, Read read) {
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
        read(task.path());
}

// Voluntary and involuntary context switches of every thread of the process so far: each time a
// thread went to sleep or was put aside. An idle process that never wakes adds none.
inline long otherContextSwitches(pid_t pid) {
    long total = 0;
    forEachThread(pid, [&total](const std::filesystem::path& task) {
        std::ifstream status(task / "status");
        for (std::string line; std::getline(status, line);)
            if (line.find("ctxt_switches:") != std::string::npos)
                total += std::stol(line.substr(line.find(':') + 1));
    });
    return total;
}

// The time every thread of the process has run, in nanoseconds (finer than the clock ticks of
// /proc/PID/stat).
inline double otherThreadsCpuSeconds(pid_t pid) {
    double total = 0;
    forEachThread(pid, [&total](const std::filesystem::path& task) {
        std::ifstream schedstat(task / "schedstat");
        unsigned long long nanoseconds = 0;
        if (schedstat >> nanoseconds)
            total += static_cast<double>(nanoseconds) / 1e9;
    });
    return total;
}

} // namespace benchsupport
