// The program's system calls against a scripted device socket: opening by name, the request
// message the device receives, the answer and status the caller gets back, and a device that dies.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos/DosCalls.h"
#include "platform/dos/TuneWire.h"
#include "tests/support/StrangerSocket.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using dos::APIRET;
using dos::HFILE;
using dos::ULONG;

// `mkdtemp` replaces the XXXXXX in place inside the string's own buffer, which is why
// `pattern.data()` is passed. It throws rather than return a path that was never created.
fs::path makeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "korvane-dos-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    return pattern;
}

// Returns a socket that is bound but not listening. The path is copied without a NUL, which relies
// on the zeroed address and a path shorter than `sun_path`. It throws if socket or bind fails.
int boundSocket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    std::copy(text.begin(), text.end(), address.sun_path);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("bind failed");
    }
    return fd;
}

// A device socket served by a script: each request message is decoded and recorded, and the
// script gives the raw answer message, or nothing to hang up.
class ScriptedDevice {
  public:
    using Script = std::function<std::optional<std::vector<std::uint8_t>>(const tunewire::Request&)>;

    // Binds TUNE$ in the directory and starts serving on its own thread. `requests()` may be read
    // while that thread runs.
    ScriptedDevice(const fs::path& dir, Script script) : script_(std::move(script)) {
        listener_ = boundSocket(dir / "TUNE$");
        ::listen(listener_, 4);
        server_ = std::thread([this] { serve(); });
    }
    // Shutting the listener down makes `accept` fail, which ends `serve` between connections. The
    // listener is closed only after the join, so `serve` never touches a closed number.
    ~ScriptedDevice() {
        ::shutdown(listener_, SHUT_RDWR);
        server_.join();
        ::close(listener_);
    }

    // Returns a copy taken under the lock, because the server thread appends to the list
    // concurrently.
    std::vector<tunewire::Request> requests() {
        const std::lock_guard lock(mutex_);
        return requests_;
    }

  private:
    // Serves one connection at a time, one SEQPACKET message per recv. The connection is dropped
    // on end of file, on an undecodable request, or when the script returns nothing. Each request
    // is recorded before the script runs, so one answered by a hangup still counts.
    void serve() {
        for (;;) {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) {
                return;
            }
            // A message larger than `kMaxRequestBytes` is truncated to the buffer by SEQPACKET
            // recv.
            std::array<std::uint8_t, tunewire::kMaxRequestBytes> buffer{};
            for (;;) {
                const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
                if (got <= 0) {
                    break;
                }
                const auto request = tunewire::decodeRequest(
                    std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(got)));
                if (!request) {
                    break;
                }
                {
                    const std::lock_guard lock(mutex_);
                    requests_.push_back(*request);
                }
                const auto answer = script_(*request);
                if (!answer) {
                    break;
                }
                ::send(fd, answer->data(), answer->size(), MSG_NOSIGNAL);
            }
            ::close(fd);
        }
    }

    Script script_;
    int listener_ = -1;
    std::thread server_;
    std::mutex mutex_;
    std::vector<tunewire::Request> requests_;
};

// A device socket that takes connections and requests but answers only once told to; until then a
// client waits for nothing. Counts the connections and requests that reach it.
class SilentDevice {
  public:
    // A backlog of 64 lets many opens connect without being accepted. The pipe lets the destructor
    // wake `poll` at once.
    explicit SilentDevice(const fs::path& dir) {
        listener_ = boundSocket(dir / "TUNE$");
        ::listen(listener_, 64);
        ::pipe2(wake_, O_CLOEXEC);
        server_ = std::thread([this] { serve(); });
    }
    // The byte in the pipe makes `poll` report `wake_[0]`, so `serve` returns. Descriptors are
    // closed only after the join.
    ~SilentDevice() {
        ::write(wake_[1], "x", 1);
        server_.join();
        for (const int fd : clients_) {
            ::close(fd);
        }
        ::close(listener_);
        ::close(wake_[0]);
        ::close(wake_[1]);
    }

    // These are atomic flags read by the server thread, so they take effect at its next poll
    // round.
    void startAnswering() { answering_ = true; }
    // Every connection closed: a client stuck waiting for an answer gets its end of file.
    void hangUp() { hangUp_ = true; }
    // The counters are atomic, so the test thread can read them while the server thread counts.
    int connections() const { return connections_; }
    int requests() const { return requests_; }

  private:
    // Slot 0 is the listener, slot 1 the wake pipe, and slot 2 on the clients in `clients_` order.
    // The 20ms timeout makes flag changes felt within about 20ms even when nothing happens on the
    // sockets.
    void serve() {
        for (;;) {
            std::vector<pollfd> polled{{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            for (const int fd : clients_) {
                polled.push_back({fd, POLLIN, 0});
            }
            ::poll(polled.data(), polled.size(), 20);
            // The wake pipe is checked first, so the destructor ends the loop even with
            // connections pending.
            if (polled[1].revents != 0) {
                return;
            }
            // Once `hangUp_` is set, every round closes all connections and skips `accept`, so
            // later connections only queue.
            if (hangUp_) {
                for (const int fd : clients_) {
                    ::close(fd);
                }
                clients_.clear();
                continue;
            }
            if (polled[0].revents & POLLIN) {
                clients_.push_back(::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC));
                ++connections_;
            }
            // The loop iterates `polled`, not `clients_`, so a client can be erased inside the
            // loop. `MSG_DONTWAIT` keeps a socket woken only by `POLLHUP` from blocking.
            for (std::size_t i = 2; i < polled.size(); ++i) {
                if ((polled[i].revents & (POLLIN | POLLHUP)) == 0) {
                    continue;
                }
                std::array<std::uint8_t, tunewire::kMaxRequestBytes> buffer{};
                const ssize_t got = ::recv(polled[i].fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
                if (got <= 0) {
                    ::close(polled[i].fd);
                    clients_.erase(std::find(clients_.begin(), clients_.end(), polled[i].fd));
                    continue;
                }
                // A request counts whether or not it is answered, so the tests can see requests
                // sent into silence.
                ++requests_;
                if (answering_) {
                    const auto request = tunewire::decodeRequest(
                        std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(got)));
                    // The reply has status 0x0100 and echoes the request's data, or carries empty
                    // data when the request did not decode.
                    const auto reply = tunewire::encodeAnswer(
                        {0x0100, request ? request->data : std::vector<std::uint8_t>{}});
                    ::send(polled[i].fd, reply.data(), reply.size(), MSG_NOSIGNAL);
                }
            }
        }
    }

    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::thread server_;
    std::vector<int> clients_;
    std::atomic<bool> answering_{false};
    std::atomic<bool> hangUp_{false};
    std::atomic<int> connections_{0};
    std::atomic<int> requests_{0};
};

// Builds an encoded answer message with the given status word and data.
std::vector<std::uint8_t> answer(std::uint16_t status, std::vector<std::uint8_t> data) {
    return tunewire::encodeAnswer({status, std::move(data)});
}

// Answers 0x0100 with the data packet's first byte set to the function code.
std::optional<std::vector<std::uint8_t>> markData(const tunewire::Request& request) {
    // For example, function 0x06 with data {0x10, 0x20, 0x30, 0x40} is answered with {0x06, 0x20,
    // 0x30, 0x40}. Empty data is echoed empty.
    std::vector<std::uint8_t> data = request.data;
    if (!data.empty()) {
        data[0] = request.function;
    }
    return answer(0x0100, data);
}

class DosCallsTest : public testing::Test {
  protected:
    // `TUNE_DEVICE_DIR` makes the system calls look for device names in this test's own directory.
    // Any earlier value is overwritten.
    void SetUp() override {
        dir_ = makeTempDir();
        ::setenv("TUNE_DEVICE_DIR", dir_.c_str(), 1);
    }
    // The variable is cleared so later tests start without it.
    void TearDown() override {
        ::unsetenv("TUNE_DEVICE_DIR");
        fs::remove_all(dir_);
    }

    // Every test opens with the same flag values. `action` only receives the output.
    APIRET open(const char* name, HFILE& handle) {
        ULONG action = 0;
        return dos::systemDos().DosOpen(name, &handle, &action, 0, 0, 0x0001, 0x00C2, nullptr);
    }

    // A request as the tuner core makes it: 4-byte packets, lengths 4.
    APIRET ioctl(HFILE handle, ULONG function, std::array<std::uint8_t, 4>& param,
                 std::array<std::uint8_t, 4>& data) {
        // The length words go in as 4. The call may write through them, so they are fresh for each
        // request.
        ULONG paramLength = 4;
        ULONG dataLength = 4;
        return dos::systemDos().DosDevIOCtl(handle, 0x92, function, param.data(), 4, &paramLength,
                                            data.data(), 4, &dataLength);
    }

    fs::path dir_;
};

// The device must be reachable by its bare name before the refusals below mean anything.
TEST_F(DosCallsTest, OpensOnlyDeviceNamesInTheDeviceDirectory) {
    ScriptedDevice device(dir_, markData);
    HFILE handle = 0;
    ASSERT_EQ(open("TUNE$", handle), dos::NO_ERROR);
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(dos::systemDos().DosClose(handle), dos::NO_ERROR);

    // Names that would leave the device directory, or are no device names, open nothing.
    fs::create_directory(dir_ / "sub");
    // A live socket under sub/ shows that "sub/TUNE$" is refused for its name, not for a missing
    // socket.
    const int stray = boundSocket(dir_ / "sub" / "TUNE$");
    ::listen(stray, 1);
    // The null pointer is tried too. Each name must give `ERROR_FILE_NOT_FOUND` and leave the
    // sentinel 77 in the handle untouched.
    const char* notDevices[] = {"sub/TUNE$", "../TUNE$", "..", "", "TUNE$TUNE", nullptr};
    for (const char* name : notDevices) {
        SCOPED_TRACE(name == nullptr ? "(null)" : name);
        HFILE unchanged = 77;
        EXPECT_EQ(open(name, unchanged), dos::ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(unchanged, 77u);
    }
    ::close(stray);

    // Without TUNE_DEVICE_DIR the device lives in XDG_RUNTIME_DIR.
    ::unsetenv("TUNE_DEVICE_DIR");
    // The old value is copied into a std::string, because the string `getenv` returns may change
    // when `setenv` runs.
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedRuntimeDir = runtimeDir != nullptr ? runtimeDir : "";
    ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    EXPECT_EQ(open("TUNE$", handle), dos::NO_ERROR);
    EXPECT_EQ(dos::systemDos().DosClose(handle), dos::NO_ERROR);
    if (runtimeDir != nullptr) {
        ::setenv("XDG_RUNTIME_DIR", savedRuntimeDir.c_str(), 1);
    } else {
        ::unsetenv("XDG_RUNTIME_DIR");
    }
}

// No socket at all gives `ERROR_FILE_NOT_FOUND`. A socket that is bound but has no listener gives
// `ERROR_OPEN_FAILED`. In both cases the handle stays untouched.
TEST_F(DosCallsTest, OpenFailsWhenNoDeviceListens) {
    HFILE handle = 77;
    EXPECT_EQ(open("TUNE$", handle), dos::ERROR_FILE_NOT_FOUND) << "no socket";
    const int deaf = boundSocket(dir_ / "TUNE$"); // bound, never listening
    EXPECT_EQ(open("TUNE$", handle), dos::ERROR_OPEN_FAILED);
    EXPECT_EQ(handle, 77u);
    ::close(deaf);
}

TEST_F(DosCallsTest, DeviceReceivesTheRequestAndCallerGetsTheDataBack) {
    ScriptedDevice device(dir_, markData);
    HFILE handle = 0;
    ASSERT_EQ(open("TUNE$", handle), dos::NO_ERROR);

    std::array<std::uint8_t, 4> param{0x2E, 0x00, 0xAA, 0x00};
    std::array<std::uint8_t, 4> data{0x10, 0x20, 0x30, 0x40};
    // `markData` puts the function code in the first data byte, so 0x10 comes back as 0x06.
    EXPECT_EQ(ioctl(handle, 0x06, param, data), dos::NO_ERROR);
    EXPECT_EQ(data, (std::array<std::uint8_t, 4>{0x06, 0x20, 0x30, 0x40}));

    // Absent packets and absent lengths: nothing supplied, length words 0.
    EXPECT_EQ(dos::systemDos().DosDevIOCtl(handle, 0x92, 0x0F, nullptr, 4, nullptr, nullptr, 4, nullptr),
              dos::NO_ERROR);
    // A short data buffer behind a long length word: the device sees what really exists.
    std::array<std::uint8_t, 1> shortData{0xEE};
    // The length word claims 4 bytes but the buffer holds 1. The request below must carry only
    // that one byte, while still declaring a length of 4.
    ULONG paramLength = 4;
    ULONG dataLength = 4;
    EXPECT_EQ(dos::systemDos().DosDevIOCtl(handle, 0x92, 0x05, param.data(), 4, &paramLength,
                                           shortData.data(), 1, &dataLength),
              dos::NO_ERROR);
    // The answer echoes the single byte, with the function code 0x05 written into it.
    EXPECT_EQ(shortData[0], 0x05);

    // The requests are recorded in the order the three calls were made.
    const auto requests = device.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].category, 0x92);
    EXPECT_EQ(requests[0].function, 0x06);
    EXPECT_EQ(requests[0].paramLength, 4);
    EXPECT_EQ(requests[0].dataLength, 4);
    EXPECT_TRUE(requests[0].paramPresent && requests[0].dataPresent);
    EXPECT_EQ(requests[0].param, (std::vector<std::uint8_t>{0x2E, 0x00, 0xAA, 0x00}));
    EXPECT_EQ(requests[0].data, (std::vector<std::uint8_t>{0x10, 0x20, 0x30, 0x40}));

    // Null packets and null length pointers reach the device as absent packets with length 0.
    EXPECT_FALSE(requests[1].paramPresent || requests[1].dataPresent);
    EXPECT_EQ(requests[1].paramLength, 0);
    EXPECT_EQ(requests[1].dataLength, 0);
    EXPECT_TRUE(requests[1].param.empty() && requests[1].data.empty());

    EXPECT_EQ(requests[2].dataLength, 4);
    EXPECT_EQ(requests[2].data, (std::vector<std::uint8_t>{0xEE}));
    EXPECT_EQ(dos::systemDos().DosClose(handle), dos::NO_ERROR);
}

TEST_F(DosCallsTest, StatusWordsBecomeReturnCodes) {
    struct Case {
        std::uint16_t status;
        APIRET expected;
    };
    // Statuses without bit 0x8000 succeed. With it set, the low bytes 0x13 and 0x03 map to the two
    // specific codes expected here.
    const Case cases[] = {
        {0x0100, dos::NO_ERROR},
        {0x0000, dos::NO_ERROR},
        {0x0300, dos::NO_ERROR}, // done + busy, no error bit
        {0x8113, dos::ERROR_INVALID_PARAMETER},
        {0x8103, dos::ERROR_BAD_COMMAND},
    };
    // The value is atomic because the server thread reads it while the test thread sets it before
    // each call.
    std::atomic<std::uint16_t> nextStatus{0};
    ScriptedDevice device(
        dir_, [&nextStatus](const tunewire::Request& request) { return answer(nextStatus, request.data); });
    HFILE handle = 0;
    ASSERT_EQ(open("TUNE$", handle), dos::NO_ERROR);
    std::array<std::uint8_t, 4> param{};
    std::array<std::uint8_t, 4> data{};
    for (const Case& c : cases) {
        nextStatus = c.status;
        EXPECT_EQ(ioctl(handle, 0x04, param, data), c.expected) << std::hex << c.status;
    }
    // Other statuses with the error bit set are only required to fail, whatever code they give.
    for (const std::uint16_t status : {0x8000, 0x810C, 0x8120, 0xC1FF}) {
        nextStatus = status;
        EXPECT_NE(ioctl(handle, 0x04, param, data), dos::NO_ERROR) << std::hex << status;
    }
    EXPECT_EQ(dos::systemDos().DosClose(handle), dos::NO_ERROR);
}

TEST_F(DosCallsTest, MalformedCallsAndBadHandlesAreRefused) {
    ScriptedDevice device(dir_, markData);
    HFILE handle = 0;
    ASSERT_EQ(open("TUNE$", handle), dos::NO_ERROR);
    // Each call below is refused before a message is built: a parameter packet longer than
    // `kMaxPacketBytes`, an overlong data packet, a length word that does not fit 16 bits, and a
    // category that does not fit a byte.
    std::vector<std::uint8_t> big(tunewire::kMaxPacketBytes + 1);
    ULONG length = 4;
    EXPECT_EQ(dos::systemDos().DosDevIOCtl(handle, 0x92, 0x04, big.data(), static_cast<ULONG>(big.size()),
                                           &length, nullptr, 0, nullptr),
              dos::ERROR_INVALID_PARAMETER);
    EXPECT_EQ(dos::systemDos().DosDevIOCtl(handle, 0x92, 0x04, nullptr, 0, nullptr, big.data(),
                                           static_cast<ULONG>(big.size()), &length),
              dos::ERROR_INVALID_PARAMETER);
    ULONG hugeLength = 0x10000;
    EXPECT_EQ(
        dos::systemDos().DosDevIOCtl(handle, 0x92, 0x04, big.data(), 4, &hugeLength, nullptr, 0, nullptr),
        dos::ERROR_INVALID_PARAMETER);
    EXPECT_EQ(dos::systemDos().DosDevIOCtl(handle, 0x192, 0x04, nullptr, 0, nullptr, nullptr, 0, nullptr),
              dos::ERROR_INVALID_PARAMETER);
    // The device recorded nothing, so every refusal happened on the caller's side.
    EXPECT_TRUE(device.requests().empty()) << "nothing was sent";

    EXPECT_EQ(dos::systemDos().DosClose(handle), dos::NO_ERROR);
    std::array<std::uint8_t, 4> param{};
    std::array<std::uint8_t, 4> data{};
    EXPECT_EQ(ioctl(handle, 0x04, param, data), dos::ERROR_INVALID_HANDLE) << "closed handle";
    EXPECT_EQ(dos::systemDos().DosClose(handle), dos::ERROR_INVALID_HANDLE) << "closed twice";
    // A number that was never issued is refused the same way as a closed one.
    EXPECT_EQ(dos::systemDos().DosClose(0xDEAD), dos::ERROR_INVALID_HANDLE);

    // A new open never gets a stale handle's number back.
    HFILE next = 0;
    // Opening again must give a different number, so a stale handle can never act on the new
    // connection.
    ASSERT_EQ(open("TUNE$", next), dos::NO_ERROR);
    EXPECT_NE(next, handle);
    EXPECT_EQ(dos::systemDos().DosClose(next), dos::NO_ERROR);
}

// A device that answers nonsense or hangs up fails the request; the caller lives on.
TEST_F(DosCallsTest, DeviceThatDiesOrAnswersNonsenseFailsTheRequest) {
    ScriptedDevice device(dir_,
                          [](const tunewire::Request& request) -> std::optional<std::vector<std::uint8_t>> {
                              // The function code chooses how the device misbehaves, so each call
                              // on the one handle meets a different fault.
                              switch (request.function) {
                              case 1:
                                  return std::vector<std::uint8_t>{0x00}; // shorter than a status
                              case 2:
                                  return answer(0x0100, {1, 2}); // wrong data size
                              case 3:
                                  return answer(0x0100, std::vector<std::uint8_t>(4, 0xAB)); // fine
                              default:
                                  return std::nullopt; // hang up
                              }
                          });
    HFILE handle = 0;
    ASSERT_EQ(open("TUNE$", handle), dos::NO_ERROR);
    std::array<std::uint8_t, 4> param{};
    std::array<std::uint8_t, 4> data{};
    // A too-short answer and an answer whose data size differs from the request both fail as an
    // invalid handle. Neither writes into `data`.
    EXPECT_EQ(ioctl(handle, 1, param, data), dos::ERROR_INVALID_HANDLE);
    EXPECT_EQ(ioctl(handle, 2, param, data), dos::ERROR_INVALID_HANDLE);
    EXPECT_EQ(data, (std::array<std::uint8_t, 4>{})) << "a bad answer writes nothing";
    // The handle still works after the two bad answers.
    EXPECT_EQ(ioctl(handle, 3, param, data), dos::NO_ERROR);
    // Function 9 makes the device hang up, and every later call on this handle fails. The handle
    // does not reconnect.
    EXPECT_EQ(ioctl(handle, 9, param, data), dos::ERROR_INVALID_HANDLE) << "hung up";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ioctl(handle, 3, param, data), dos::ERROR_INVALID_HANDLE) << "writing to a closed peer";
    }
    EXPECT_EQ(dos::systemDos().DosClose(handle), dos::NO_ERROR);
}

// A device that takes the request and never answers (a driver stopped or hung): the request fails
// after a bounded wait as if no driver answered, and the connection is dropped. For about a second
// opens fail at once, so a tune of many requests waits once, not once per request; once the device
// answers again, a later open reaches it.
TEST_F(DosCallsTest, SilentDeviceCostsOneBoundedWaitAndIsTriedAgainLater) {
    SilentDevice device(dir_);
    const auto start = Clock::now();
    HFILE handle = 0;
    ASSERT_EQ(open("TUNE$", handle), dos::NO_ERROR);
    std::array<std::uint8_t, 4> param{0xC8, 0, 0, 0};
    std::array<std::uint8_t, 4> data{1, 2, 3, 4};
    // On a thread of its own, so that a wait without end fails the test instead of hanging it.
    auto first = std::async(std::launch::async, [&] { return ioctl(handle, 0x11, param, data); });
    if (first.wait_for(20s) != std::future_status::ready) {
        device.hangUp();
        first.wait();
        FAIL() << "the request waited for the silent device without end";
    }
    EXPECT_NE(first.get(), dos::NO_ERROR);
    // A request with no answer leaves the caller's data buffer as it was.
    EXPECT_EQ(data, (std::array<std::uint8_t, 4>{1, 2, 3, 4})) << "no answer writes nothing";
    EXPECT_NE(ioctl(handle, 0x11, param, data), dos::NO_ERROR);
    // Only the first request reached the device, so the second failed without sending anything.
    EXPECT_EQ(device.requests(), 1) << "the dropped connection sends nothing more";
    EXPECT_EQ(dos::systemDos().DosClose(handle), dos::NO_ERROR);

    // Tunes of many requests each, as the tuner core makes them: open, requests, close.
    std::chrono::duration<double> longest{0};
    int tunes = 0;
    // Tunes run for 3.5 seconds. Each one opens, makes 100 requests and closes. An open refused
    // during the pause leaves `tuneHandle` 0, and requests on it must fail too.
    while (Clock::now() - start < 3500ms) {
        const auto tuneStart = Clock::now();
        HFILE tuneHandle = 0;
        const bool opened = open("TUNE$", tuneHandle) == dos::NO_ERROR;
        for (int i = 0; i < 100; ++i) {
            data = {1, 2, 3, 4};
            EXPECT_NE(ioctl(tuneHandle, 0x04, param, data), dos::NO_ERROR);
            EXPECT_EQ(data, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
        }
        if (opened) {
            EXPECT_EQ(dos::systemDos().DosClose(tuneHandle), dos::NO_ERROR);
        }
        // `longest` records the slowest tune, which is printed below and saved as a test property
        // in milliseconds.
        longest = std::max<std::chrono::duration<double>>(longest, Clock::now() - tuneStart);
        ++tunes;
    }
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    // There must be at least the first connection plus one retry, and at most about one new
    // connection per second. For example, 3.6 seconds elapsed allows up to 5.
    EXPECT_GE(device.connections(), 2) << "tried again after a pause";
    EXPECT_LE(device.connections(), 2 + static_cast<int>(elapsed.count()))
        << "a new connection at most about once a second";
    // Each connection can carry at most one request before it is dropped.
    EXPECT_LE(device.requests(), device.connections()) << "one request per connection reaches it";
    EXPECT_GT(tunes, device.connections()) << "most tunes fail at once";
    std::cout << "longest tune of 100 requests against a silent device: " << longest.count() << " s ("
              << tunes << " tunes, " << device.connections() << " connections in " << elapsed.count()
              << " s)\n";
    RecordProperty("longest_silent_tune_ms", static_cast<int>(longest.count() * 1000));

    device.startAnswering();
    bool served = false;
    // Retries for up to 15 seconds, because opens may stay refused for the rest of the pause.
    for (const auto deadline = Clock::now() + 15s; !served && Clock::now() < deadline;) {
        HFILE later = 0;
        if (open("TUNE$", later) == dos::NO_ERROR) {
            served = ioctl(later, 0x11, param, data) == dos::NO_ERROR;
            dos::systemDos().DosClose(later);
        }
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(served) << "the device answers again";
}

// A device that takes no connection (its backlog is full): the open fails after a bounded wait.
TEST_F(DosCallsTest, DeviceThatTakesNoConnectionFailsTheOpenAfterABoundedWait) {
    const int listener = boundSocket(dir_ / "TUNE$");
    // With a backlog of 0, the first connect is queued and never accepted, so the second open has
    // nowhere to go.
    ASSERT_EQ(::listen(listener, 0), 0); // room for one connection, never accepted
    HFILE first = 0;
    ASSERT_EQ(open("TUNE$", first), dos::NO_ERROR);
    HFILE second = 77;
    auto blocked = std::async(std::launch::async, [&] { return open("TUNE$", second); });
    // If the open hangs, shutting down and closing the listener releases it before the test fails.
    if (blocked.wait_for(20s) != std::future_status::ready) {
        ::shutdown(listener, SHUT_RDWR);
        ::close(listener);
        blocked.wait();
        FAIL() << "the open waited for the device without end";
    }
    EXPECT_NE(blocked.get(), dos::NO_ERROR);
    // The failed open leaves the sentinel 77 in `second`.
    EXPECT_EQ(second, 77u);
    EXPECT_EQ(dos::systemDos().DosClose(first), dos::NO_ERROR);
    ::close(listener);
}

// A socket named TUNE$ that another user serves is not the device: the open fails and not one request
// reaches it.
TEST_F(DosCallsTest, DeviceServedByAnotherUserGetsNoRequest) {
    testsupport::StrangerSocket planted((dir_ / "TUNE$").string(), answer(0x0100, {0, 0, 0, 0}));
    // `StrangerSocket` could not serve the socket as another user, so the test is skipped.
    if (!planted.started()) {
        GTEST_SKIP() << "serving a socket as another user needs root";
    }
    HFILE handle = 77;
    const APIRET opened = open("TUNE$", handle);
    EXPECT_NE(opened, dos::NO_ERROR);
    EXPECT_EQ(handle, 77u);
    // If the open wrongly succeeded, one ioctl is still sent, so `messagesHeard` would show
    // whether a request got through.
    if (opened == dos::NO_ERROR) {
        std::array<std::uint8_t, 4> param{};
        std::array<std::uint8_t, 4> data{};
        ioctl(handle, 0x04, param, data);
        dos::systemDos().DosClose(handle);
    }
    EXPECT_EQ(planted.messagesHeard(), 0) << "a request reached another user's socket";
}

} // namespace
