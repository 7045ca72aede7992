// The program's system calls against a scripted device socket: opening by name, the request
// message the device receives, the answer and status the caller gets back, and a device that dies.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/dos/DosCalls.h"
#include "platform/dos/TuneWire.h"

namespace {

namespace fs = std::filesystem;
using dos::APIRET;
using dos::HFILE;
using dos::ULONG;

fs::path makeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "korvane-dos-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    return pattern;
}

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

    ScriptedDevice(const fs::path& dir, Script script) : script_(std::move(script)) {
        listener_ = boundSocket(dir / "TUNE$");
        ::listen(listener_, 4);
        server_ = std::thread([this] { serve(); });
    }
    ~ScriptedDevice() {
        ::shutdown(listener_, SHUT_RDWR);
        server_.join();
        ::close(listener_);
    }

    std::vector<tunewire::Request> requests() {
        const std::lock_guard lock(mutex_);
        return requests_;
    }

  private:
    void serve() {
        for (;;) {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) {
                return;
            }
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

std::vector<std::uint8_t> answer(std::uint16_t status, std::vector<std::uint8_t> data) {
    return tunewire::encodeAnswer({status, std::move(data)});
}

// Answers 0x0100 with the data packet's first byte set to the function code.
std::optional<std::vector<std::uint8_t>> markData(const tunewire::Request& request) {
    std::vector<std::uint8_t> data = request.data;
    if (!data.empty()) {
        data[0] = request.function;
    }
    return answer(0x0100, data);
}

class DosCallsTest : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = makeTempDir();
        ::setenv("TUNE_DEVICE_DIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("TUNE_DEVICE_DIR");
        fs::remove_all(dir_);
    }

    APIRET open(const char* name, HFILE& handle) {
        ULONG action = 0;
        return dos::systemDos().DosOpen(name, &handle, &action, 0, 0, 0x0001, 0x00C2, nullptr);
    }

    // A request as the tuner core makes it: 4-byte packets, lengths 4.
    APIRET ioctl(HFILE handle, ULONG function, std::array<std::uint8_t, 4>& param,
                 std::array<std::uint8_t, 4>& data) {
        ULONG paramLength = 4;
        ULONG dataLength = 4;
        return dos::systemDos().DosDevIOCtl(handle, 0x92, function, param.data(), 4, &paramLength,
                                            data.data(), 4, &dataLength);
    }

    fs::path dir_;
};

TEST_F(DosCallsTest, OpensOnlyDeviceNamesInTheDeviceDirectory) {
    ScriptedDevice device(dir_, markData);
    HFILE handle = 0;
    ASSERT_EQ(open("TUNE$", handle), dos::NO_ERROR);
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(dos::systemDos().DosClose(handle), dos::NO_ERROR);

    // Names that would leave the device directory, or are no device names, open nothing.
    fs::create_directory(dir_ / "sub");
    const int stray = boundSocket(dir_ / "sub" / "TUNE$");
    ::listen(stray, 1);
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
    EXPECT_EQ(ioctl(handle, 0x06, param, data), dos::NO_ERROR);
    EXPECT_EQ(data, (std::array<std::uint8_t, 4>{0x06, 0x20, 0x30, 0x40}));

    // Absent packets and absent lengths: nothing supplied, length words 0.
    EXPECT_EQ(dos::systemDos().DosDevIOCtl(handle, 0x92, 0x0F, nullptr, 4, nullptr, nullptr, 4, nullptr),
              dos::NO_ERROR);
    // A short data buffer behind a long length word: the device sees what really exists.
    std::array<std::uint8_t, 1> shortData{0xEE};
    ULONG paramLength = 4;
    ULONG dataLength = 4;
    EXPECT_EQ(dos::systemDos().DosDevIOCtl(handle, 0x92, 0x05, param.data(), 4, &paramLength,
                                           shortData.data(), 1, &dataLength),
              dos::NO_ERROR);
    EXPECT_EQ(shortData[0], 0x05);

    const auto requests = device.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].category, 0x92);
    EXPECT_EQ(requests[0].function, 0x06);
    EXPECT_EQ(requests[0].paramLength, 4);
    EXPECT_EQ(requests[0].dataLength, 4);
    EXPECT_TRUE(requests[0].paramPresent && requests[0].dataPresent);
    EXPECT_EQ(requests[0].param, (std::vector<std::uint8_t>{0x2E, 0x00, 0xAA, 0x00}));
    EXPECT_EQ(requests[0].data, (std::vector<std::uint8_t>{0x10, 0x20, 0x30, 0x40}));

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
    const Case cases[] = {
        {0x0100, dos::NO_ERROR},
        {0x0000, dos::NO_ERROR},
        {0x0300, dos::NO_ERROR}, // done + busy, no error bit
        {0x8113, dos::ERROR_INVALID_PARAMETER},
        {0x8103, dos::ERROR_BAD_COMMAND},
    };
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
    EXPECT_TRUE(device.requests().empty()) << "nothing was sent";

    EXPECT_EQ(dos::systemDos().DosClose(handle), dos::NO_ERROR);
    std::array<std::uint8_t, 4> param{};
    std::array<std::uint8_t, 4> data{};
    EXPECT_EQ(ioctl(handle, 0x04, param, data), dos::ERROR_INVALID_HANDLE) << "closed handle";
    EXPECT_EQ(dos::systemDos().DosClose(handle), dos::ERROR_INVALID_HANDLE) << "closed twice";
    EXPECT_EQ(dos::systemDos().DosClose(0xDEAD), dos::ERROR_INVALID_HANDLE);

    // A new open never gets a stale handle's number back.
    HFILE next = 0;
    ASSERT_EQ(open("TUNE$", next), dos::NO_ERROR);
    EXPECT_NE(next, handle);
    EXPECT_EQ(dos::systemDos().DosClose(next), dos::NO_ERROR);
}

// A device that answers nonsense or hangs up fails the request; the caller lives on.
TEST_F(DosCallsTest, DeviceThatDiesOrAnswersNonsenseFailsTheRequest) {
    ScriptedDevice device(dir_,
                          [](const tunewire::Request& request) -> std::optional<std::vector<std::uint8_t>> {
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
    EXPECT_EQ(ioctl(handle, 1, param, data), dos::ERROR_INVALID_HANDLE);
    EXPECT_EQ(ioctl(handle, 2, param, data), dos::ERROR_INVALID_HANDLE);
    EXPECT_EQ(data, (std::array<std::uint8_t, 4>{})) << "a bad answer writes nothing";
    EXPECT_EQ(ioctl(handle, 3, param, data), dos::NO_ERROR);
    EXPECT_EQ(ioctl(handle, 9, param, data), dos::ERROR_INVALID_HANDLE) << "hung up";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ioctl(handle, 3, param, data), dos::ERROR_INVALID_HANDLE) << "writing to a closed peer";
    }
    EXPECT_EQ(dos::systemDos().DosClose(handle), dos::NO_ERROR);
}

} // namespace
