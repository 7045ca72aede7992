// The line-in server in process, where the test can take every descriptor from it.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/devhost/LineInServer.h"
#include "platform/dos/LineInWire.h"
#include "tests/support/TempDirTest.h"

using namespace std::chrono_literals;

namespace {

// While it lives, no descriptor number is free in this process: the soft limit is lowered and every
// number below it is taken.
class DescriptorsUsedUp {
  public:
    // Finds the lowest free descriptor number by opening and closing /dev/null, then sets the soft
    // limit just above it. For example, with 0 to 4 in use, open returns 5, the limit becomes 6,
    // and the loop takes 5 before open fails.
    DescriptorsUsedUp() {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (lowestFree < 0) {
            ADD_FAILURE() << "no descriptor to start with";
            return;
        }
        ::close(lowestFree);
        // Only the soft limit `rlim_cur` is lowered; the hard limit stays as it was, so the
        // destructor can raise the soft limit back.
        rlimit low = m_saved;
        low.rlim_cur = static_cast<rlim_t>(lowestFree) + 1;
        m_lowered = ::setrlimit(RLIMIT_NOFILE, &low) == 0;
        EXPECT_TRUE(m_lowered);
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
            m_taken.push_back(fd);
        }
    }
    // The soft limit is restored only if lowering it succeeded. Then every descriptor taken is
    // closed.
    ~DescriptorsUsedUp() {
        if (m_lowered) {
            ::setrlimit(RLIMIT_NOFILE, &m_saved);
        }
        for (const int fd : m_taken) {
            ::close(fd);
        }
    }
    DescriptorsUsedUp(const DescriptorsUsedUp&) = delete;
    DescriptorsUsedUp& operator=(const DescriptorsUsedUp&) = delete;

  private:
    // `m_saved` holds the limits as they were before the constructor, for the destructor to put
    // back.
    rlimit m_saved{};
    bool m_lowered = false;
    std::vector<int> m_taken;
};

// Copies the path with its terminating NUL, so the path must be shorter than `sun_path`.
bool connectTo(int fd, const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// Splits the timeout into seconds and microseconds for `SO_RCVTIMEO`, so 5s gives {5, 0} and
// 1500ms gives {1, 500000}. It returns an empty string on timeout, error or end of file.
std::string receiveText(int fd, std::chrono::milliseconds timeout) {
    timeval wait{static_cast<time_t>(timeout.count() / 1000),
                 static_cast<suseconds_t>(timeout.count() % 1000 * 1000)};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char buffer[64];
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
}

class LineInServerTest : public TempDirTest {
  protected:
    LineInServerTest() : TempDirTest("linein-test") {}
    void SetUp() override {
        TempDirTest::SetUp();
        // `m_path` is where the server's socket appears, so the client can connect to it by name.
        m_path = dir_ + "/" + linein::kLineInName;
    }

    std::string m_path;
};

TEST_F(LineInServerTest, OutOfDescriptorsTheListenerRestsAndIsTriedAgainOnceTheyAreBack) {
    std::string error;
    const devhost::DeviceDir dir = devhost::openDeviceDir(dir_, error);
    ASSERT_TRUE(dir.isOpen()) << error;
    // The server is given an input source that always returns default `LineInInputs`.
    devhost::LineInServer server(dir, linein::kLineInName, [] { return machine::LineInInputs{}; });
    ASSERT_TRUE(server.started()) << server.error();
    const int client = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    ASSERT_GE(client, 0);
    {
        const DescriptorsUsedUp full;
        // The queued client keeps the listener readable while accept finds no descriptor.
        ASSERT_TRUE(connectTo(client, m_path));
        // The request is sent while descriptors are used up. It stays queued until the server can
        // accept the connection.
        const std::string request = linein::formatRequest({8000, 1, 8});
        ASSERT_EQ(::send(client, request.data(), request.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(request.size()));
        // Waits up to 10 seconds for the server to try accepting the waiting client at least once.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (server.acceptAttempts() == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_GT(server.acceptAttempts(), 0u) << "the waiting client was never noticed";
        // Over one second, at most 5 more accept attempts are allowed. A listener that retried on
        // every readable poll would far exceed that.
        const std::uint64_t before = server.acceptAttempts();
        std::this_thread::sleep_for(1s);
        EXPECT_LE(server.acceptAttempts() - before, 5u) << "the listener spins while out of descriptors";
    }
    // Descriptors came back elsewhere, not through a closing client: the rest is over by itself.
    EXPECT_EQ(receiveText(client, 5s), "OK");
    ::close(client);
}

} // namespace
