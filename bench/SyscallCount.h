// The system calls the calling thread makes, counted by the kernel (the raw_syscalls:sys_enter trace
// point through perf_event_open). Needs tracefs mounted and the right to open trace points (root, or
// kernel.perf_event_paranoid -1); unavailable() then says why no count is given.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace benchsupport {

class SyscallCount {
  public:
    SyscallCount() {
        std::uint64_t id = 0;
        for (const char* tracefs : {"/sys/kernel/tracing", "/sys/kernel/debug/tracing"}) {
            std::ifstream file(std::string(tracefs) + "/events/raw_syscalls/sys_enter/id");
            if (file >> id)
                break;
        }
        if (id == 0) {
            m_why = "no tracefs: system calls not counted";
            return;
        }
        perf_event_attr attr{};
        attr.size = sizeof attr;
        attr.type = PERF_TYPE_TRACEPOINT;
        attr.config = id;
        attr.disabled = 1;
        attr.exclude_hv = 1;
        m_fd = static_cast<int>(::syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
        if (m_fd < 0)
            m_why = std::string("perf_event_open: ") + std::strerror(errno) + ": system calls not counted";
    }
    ~SyscallCount() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SyscallCount(const SyscallCount&) = delete;
    SyscallCount& operator=(const SyscallCount&) = delete;

    const std::string& unavailable() const { return m_why; }
    void start() const {
        if (m_fd >= 0) {
            ::ioctl(m_fd, PERF_EVENT_IOC_RESET, 0);
            ::ioctl(m_fd, PERF_EVENT_IOC_ENABLE, 0);
        }
    }
    // The calls since start(), less the one that stops the count.
    std::uint64_t stop() const {
        std::uint64_t count = 0;
        if (m_fd >= 0) {
            ::ioctl(m_fd, PERF_EVENT_IOC_DISABLE, 0);
            if (::read(m_fd, &count, sizeof count) != sizeof count)
                count = 0;
        }
        return count > 0 ? count - 1 : 0;
    }

  private:
    int m_fd = -1;
    std::string m_why;
};

} // namespace benchsupport
