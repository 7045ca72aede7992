// One TUNE$ request round trip through the real socket host and driver, beside a bare
// SOCK_SEQPACKET echo on a socket of the same kind: the host's cost is the difference.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "driver/BrenloDriver.h"
#include "platform/devhost/CallerMemory.h"
#include "platform/devhost/DeviceDirectory.h"
#include "platform/devhost/DeviceHost.h"
#include "platform/devhost/SocketServer.h"
#include "platform/dos/TuneWire.h"
#include "platform/machine/EmulatedPc.h"

namespace {

// Drops every message the driver puts out, so the benchmarks time only the request path.
class NoOutput : public devhost::MessageOutput {
  public:
    void putMessage(std::uint16_t, std::span<const std::uint8_t>) override {}
};

// Builds the one encoded request every benchmark here sends, so the bare echo and the host carry
// exactly the same bytes.
std::vector<std::uint8_t> tunerWrite() {
    tunewire::Request r;
    r.category = 0x92;
    r.function = 0x04;
    r.paramLength = r.dataLength = 4;
    r.paramPresent = r.dataPresent = true;
    r.param = {0xC8, 0, 0, 0};
    r.data = {0, 0, 0, 0};
    return tunewire::encodeRequest(r);
}

int connectTo(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // snprintf cuts a path longer than sun_path rather than overrunning the buffer.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    // A failed socket() is returned as it is (negative); a failed connect closes the descriptor
    // and gives -1, which roundTrip then reports as a failed send.
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Send one message and wait for the one answer.
void roundTrip(benchmark::State& state, int fd, const std::vector<std::uint8_t>& message) {
    // Sized to kMaxRequestBytes; on a SOCK_SEQPACKET socket each recv takes exactly one message,
    // so one recv per iteration matches one answer.
    std::uint8_t answer[tunewire::kMaxRequestBytes];
    for (auto _ : state) {
        if (::send(fd, message.data(), message.size(), 0) != static_cast<ssize_t>(message.size()) ||
            ::recv(fd, answer, sizeof answer, 0) <= 0) {
            // A short send, an error, or a recv of 0 (the peer closed) ends the run with an error
            // instead of timing a broken loop.
            state.SkipWithError("socket failed");
            break;
        }
        benchmark::DoNotOptimize(answer);
    }
}

struct TempDir {
    TempDir() {
        char pattern[] = "/tmp/brenlo-bench-XXXXXX";
        // mkdtemp fills in the XXXXXX in place, so pattern then holds the created directory; on
        // failure, path is empty.
        path = ::mkdtemp(pattern) != nullptr ? pattern : "";
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string path;
};

void BM_BareSeqPacketEcho(benchmark::State& state) {
    TempDir dir;
    std::string error;
    const devhost::DeviceDir opened = devhost::openDeviceDir(dir.path, error);
    const std::string path = dir.path + "/echo";
    const int listener = devhost::listenSeqPacket(opened, "echo", error);
    // Serves exactly one connection, echoing each message back until recv returns 0 when the
    // benchmark closes its end; MSG_NOSIGNAL keeps a send to a closed peer from raising SIGPIPE.
    std::thread echo([listener] {
        const int fd = ::accept(listener, nullptr, nullptr);
        std::uint8_t buffer[tunewire::kMaxRequestBytes];
        for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
            ::send(fd, buffer, static_cast<std::size_t>(got), MSG_NOSIGNAL);
        }
        ::close(fd);
    });
    const int fd = connectTo(path);
    roundTrip(state, fd, tunerWrite());
    ::close(fd);
    // Joined only after close(fd), since that close is what ends the echo loop; joining first
    // would hang.
    echo.join();
    ::close(listener);
}
// Real time, because the work is split over two threads and the main thread's CPU time would leave
// out the echo side.
BENCHMARK(BM_BareSeqPacketEcho)->UseRealTime();

void BM_TuneRoundTrip(benchmark::State& state) {
    TempDir dir;
    machine::EmulatedPc pc;
    devhost::CallerMemory memory;
    NoOutput output;
    brenlo::BrenloDriver driver(pc, output, memory);
    devhost::DeviceHost host(driver, memory);
    host.boot("BRENLO");

    std::string error;
    const devhost::DeviceDir opened = devhost::openDeviceDir(dir.path, error);
    const std::string path = dir.path + "/TUNE$";
    const int listener = devhost::listenSeqPacket(opened, devhost::kDeviceName, error);
    const int stop = ::eventfd(0, EFD_CLOEXEC);
    // The thread reads host, listener and stop by reference; they outlive it because it is joined
    // before the function returns.
    std::thread server([&] {
        devhost::SocketServer socketServer(host, listener);
        socketServer.run(stop);
    });
    const int fd = connectTo(path);
    roundTrip(state, fd, tunerWrite());
    ::close(fd);
    const std::uint64_t one = 1;
    // Signals the stop eventfd given to run(); the listener is closed only after the join, because
    // the server thread holds it until then.
    [[maybe_unused]] const ssize_t written = ::write(stop, &one, sizeof one);
    server.join();
    ::close(stop);
    ::close(listener);
}
BENCHMARK(BM_TuneRoundTrip)->UseRealTime();

// The host's and driver's own share of a round trip: decode, request packet, strategy, answer.
void BM_HandleMessageInProcess(benchmark::State& state) {
    machine::EmulatedPc pc;
    devhost::CallerMemory memory;
    NoOutput output;
    brenlo::BrenloDriver driver(pc, output, memory);
    devhost::DeviceHost host(driver, memory);
    host.boot("BRENLO");
    // open is given the same 1 that every handleMessage call below uses; no socket or thread is
    // involved, so the default CPU timing applies.
    host.open(1);
    const auto message = tunerWrite();
    for (auto _ : state) {
        benchmark::DoNotOptimize(host.handleMessage(1, message));
    }
}
BENCHMARK(BM_HandleMessageInProcess);

} // namespace

// Supplies main(), which runs the three registered benchmarks.
BENCHMARK_MAIN();
