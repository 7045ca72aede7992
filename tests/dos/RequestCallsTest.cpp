// What one TUNE$ request costs the program in calls to the system: a message out and a message in,
// with no wait of its own beside them. The socket calls of the C library are wrapped here and counted
// on the test's thread while it asks a real BRENLO.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <poll.h>
#include <sys/select.h>
#include <sys/socket.h>

#include "platform/dos/DosCalls.h"
#include "platform/dos/TuneIoctl.h"
#include "tests/support/BrenloProcess.h"

namespace {

thread_local bool counting = false;
thread_local int calls = 0;

// The C library's own function behind a wrapper below; the call is counted while counting is on.
template <typename Function> Function* next(const char* name) {
    if (counting) {
        ++calls;
    }
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

} // namespace

// Every way to move a message or to wait for a socket that a request could take.
extern "C" {
ssize_t send(int fd, const void* buffer, size_t size, int flags) {
    return next<ssize_t(int, const void*, size_t, int)>("send")(fd, buffer, size, flags);
}
ssize_t sendto(int fd, const void* buffer, size_t size, int flags, const sockaddr* to, socklen_t length) {
    return next<ssize_t(int, const void*, size_t, int, const sockaddr*, socklen_t)>("sendto")(
        fd, buffer, size, flags, to, length);
}
ssize_t sendmsg(int fd, const msghdr* message, int flags) {
    return next<ssize_t(int, const msghdr*, int)>("sendmsg")(fd, message, flags);
}
ssize_t recv(int fd, void* buffer, size_t size, int flags) {
    return next<ssize_t(int, void*, size_t, int)>("recv")(fd, buffer, size, flags);
}
ssize_t recvfrom(int fd, void* buffer, size_t size, int flags, sockaddr* from, socklen_t* length) {
    return next<ssize_t(int, void*, size_t, int, sockaddr*, socklen_t*)>("recvfrom")(fd, buffer, size, flags,
                                                                                     from, length);
}
ssize_t recvmsg(int fd, msghdr* message, int flags) {
    return next<ssize_t(int, msghdr*, int)>("recvmsg")(fd, message, flags);
}
int poll(pollfd* fds, nfds_t count, int timeout) {
    return next<int(pollfd*, nfds_t, int)>("poll")(fds, count, timeout);
}
int ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) {
    return next<int(pollfd*, nfds_t, const timespec*, const sigset_t*)>("ppoll")(fds, count, timeout, mask);
}
int select(int count, fd_set* read, fd_set* write, fd_set* error, timeval* timeout) {
    return next<int(int, fd_set*, fd_set*, fd_set*, timeval*)>("select")(count, read, write, error, timeout);
}
}

namespace {

TEST(RequestCallsTest, ARequestIsOneMessageOutAndOneIn) {
    testsupport::BrenloProcess brenlo({"--card", "fmr"});
    ASSERT_TRUE(brenlo.started()) << brenlo.errors();
    ::setenv("TUNE_DEVICE_DIR", brenlo.deviceDir().c_str(), 1);
    dos::HFILE handle = 0;
    dos::ULONG action = 0;
    ASSERT_EQ(dos::systemDos().DosOpen("TUNE$", &handle, &action, 0, 0, 0x0001, 0x00C2, nullptr),
              dos::NO_ERROR);

    constexpr int kRequests = 100;
    int served = 0;
    counting = true;
    for (int i = 0; i < kRequests; ++i) {
        std::uint8_t param[4] = {};
        std::uint8_t data[4] = {};
        dos::ULONG paramLength = sizeof param;
        dos::ULONG dataLength = sizeof data;
        served += dos::systemDos().DosDevIOCtl(handle, tuneioctl::TUNER_IOCTL_CATEGORY,
                                               tuneioctl::TUNER_READ_STATUS, param, sizeof param,
                                               &paramLength, data, sizeof data, &dataLength) == dos::NO_ERROR;
    }
    counting = false;
    EXPECT_EQ(served, kRequests);
    EXPECT_EQ(calls, 2 * kRequests) << "calls per request: " << static_cast<double>(calls) / kRequests;
    EXPECT_EQ(dos::systemDos().DosClose(handle), dos::NO_ERROR);
    ::unsetenv("TUNE_DEVICE_DIR");
}

} // namespace
