// How many clients the real BRENLO serves at once, and how it waits when it runs out of descriptors.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "platform/devhost/SocketServer.h"
#include "platform/dos/TuneIoctl.h"
#include "platform/dos/TuneWire.h"
#include "tests/support/BrenloProcess.h"
#include "tests/support/SeqPacketClient.h"

using testsupport::BrenloProcess;
using testsupport::SeqPacketClient;
using namespace std::chrono_literals;

namespace {

// Builds one encoded tuner request that asks for the tuner port. Its four parameter bytes and four
// data bytes are zero and marked present. Connection tests repeat it freely because they only care
// whether an answer arrives.
std::vector<std::uint8_t> portQuery() {
    tunewire::Request r;
    r.category = tuneioctl::TUNER_IOCTL_CATEGORY;
    r.function = tuneioctl::GET_TUNER_PORT;
    r.paramLength = r.dataLength = 4;
    r.paramPresent = r.dataPresent = true;
    r.param = {0, 0, 0, 0};
    r.data = {0, 0, 0, 0};
    return tunewire::encodeRequest(r);
}

// A connected client whose question was sent; it has been let in once the answer comes.
std::unique_ptr<SeqPacketClient> asking(const std::string& path, const std::string& question) {
    // Connect and send use EXPECT rather than ASSERT so that a failed client is still returned.
    // The caller's receive assertion then reports the failure with its own message. An empty
    // question sends the binary port query; any other text is sent as it is.
    auto client = std::make_unique<SeqPacketClient>(path);
    EXPECT_TRUE(client->connected()) << path;
    EXPECT_TRUE(question.empty() ? client->send(portQuery()) : client->send(question));
    return client;
}

// A refused answer cannot be proven by waiting forever; a client still queued stays silent this long.
constexpr auto kQuietWait = 300ms;

// The test fills the device socket to kMaxConnections, proving each client served by its answer,
// and then fills the inspection socket to its own cap. One extra client on each then stays
// unanswered. Dropping one served client from each socket must let the queued one through.
TEST(BrenloConnections, EachSocketHasItsOwnCapAndAFreedPlaceLetsTheNextClientIn) {
    BrenloProcess brenlo({"--card", "latch"});
    ASSERT_TRUE(brenlo.started());
    const std::string inspectPath = brenlo.deviceDir() + "/TUNE$.emu";

    std::vector<std::unique_ptr<SeqPacketClient>> devices;
    // Each client must get its answer before the next one connects, so the count of admitted
    // clients is exact rather than racing with the server.
    for (std::size_t i = 0; i < devhost::SocketServer::kMaxConnections; ++i) {
        devices.push_back(asking(brenlo.devicePath(), ""));
        ASSERT_TRUE(devices.back()->receive()) << "client " << i << " was not served";
    }
    // The device is full; the inspection socket still takes its own few clients.
    std::vector<std::unique_ptr<SeqPacketClient>> inspectors;
    for (std::size_t i = 0; i < devhost::SocketServer::kMaxInspectConnections; ++i) {
        inspectors.push_back(asking(inspectPath, "snapshot"));
        ASSERT_TRUE(inspectors.back()->receive()) << "inspection client " << i << " was not served";
    }
    const auto nextDevice = asking(brenlo.devicePath(), "");
    const auto nextInspector = asking(inspectPath, "snapshot");
    // A timed receive that comes back empty only shows the client was not served within
    // kQuietWait. A slow server could still pass here, but it would not pass the later untimed
    // receives.
    EXPECT_FALSE(nextDevice->receive(kQuietWait)) << "one TUNE$ client more than the cap was served";
    EXPECT_FALSE(nextInspector->receive(kQuietWait)) << "one TUNE$.emu client more than its cap was served";

    // Resetting the unique_ptr destroys the client and closes its connection, which frees one
    // place on each socket. The untimed receives below then wait until the queued clients are
    // answered.
    devices.front().reset();
    inspectors.front().reset();
    EXPECT_TRUE(nextDevice->receive());
    EXPECT_TRUE(nextInspector->receive());
}

// Lists the process's open descriptor numbers from /proc/<pid>/fd, where each entry is named by
// its descriptor number.
std::vector<int> openDescriptors(pid_t pid) {
    std::vector<int> fds;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        fds.push_back(std::stoi(entry.path().filename().string()));
    }
    return fds;
}

// Clock ticks the process has run, in user and system mode.
long cpuTicks(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A command name may itself contain spaces or parentheses, so parsing starts after the last
    // ')' and the space that follows it.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2)); // after the command name
    std::string field;
    long utime = 0;
    long stime = 0;
    // Fields are counted from 3 onward in the /proc stat numbering. Fields 14 and 15 hold user and
    // system time in clock ticks, and the loop stops once field 15 is read.
    for (int index = 3; fields >> field; ++index) { // field 3 is the state
        if (index == 14) {
            utime = std::stol(field);
        } else if (index == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return utime + stime;
}

TEST(BrenloConnections, OutOfDescriptorsItWaitsQuietlyUntilAConnectionCloses) {
    constexpr const char* kNotice = "cannot take a new connection";
    BrenloProcess brenlo({"--card", "latch"});
    ASSERT_TRUE(brenlo.started());
    const auto first = asking(brenlo.devicePath(), "");
    // This first answer shows start-up has finished before descriptors are counted, so the limit
    // below is measured against steady use.
    ASSERT_TRUE(first->receive()); // the start-up probe has gone by now

    // Room for exactly two more descriptors.
    const auto fds = openDescriptors(brenlo.pid());
    // Both soft and hard limits become the current count plus two. For example, with 9 descriptors
    // open the limit is 11, so two more connections can be accepted and the third and fourth
    // cannot.
    const rlimit limit{fds.size() + 2, fds.size() + 2};
    // New descriptors take the lowest free number below the limit. If an open descriptor already
    // sat at or above the limit, "two free places" would not hold.
    ASSERT_LT(*std::max_element(fds.begin(), fds.end()), static_cast<int>(limit.rlim_cur));
    ASSERT_EQ(::prlimit(brenlo.pid(), RLIMIT_NOFILE, &limit, nullptr), 0);

    std::vector<std::unique_ptr<SeqPacketClient>> clients;
    // Four clients are made: two fill the remaining room and two wait unaccepted.
    for (int i = 0; i < 4; ++i) {
        clients.push_back(asking(brenlo.devicePath(), ""));
    }
    ASSERT_TRUE(clients[0]->receive());
    ASSERT_TRUE(clients[1]->receive());
    // The server only notices the shortage when it tries to accept, so stderr is polled every 10
    // ms for up to 10 s.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (brenlo.errors().find(kNotice) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_NE(brenlo.errors().find(kNotice), std::string::npos) << brenlo.errors();

    // Waiting, not spinning: a spinning loop would burn most of this second.
    const long before = cpuTicks(brenlo.pid());
    std::this_thread::sleep_for(1s);
    EXPECT_LT(cpuTicks(brenlo.pid()) - before, 25) << "BRENLO spins while out of descriptors";
    EXPECT_FALSE(clients[2]->receive(kQuietWait));

    // Each close frees one descriptor. Each freed descriptor must admit exactly one waiting
    // client, in connection order.
    clients[0].reset();
    EXPECT_TRUE(clients[2]->receive());
    clients[1].reset();
    EXPECT_TRUE(clients[3]->receive());

    const std::string errors = brenlo.errors();
    // find and rfind agree only when the notice appears once, so the server reported the shortage
    // a single time during the whole wait.
    EXPECT_EQ(errors.find(kNotice), errors.rfind(kNotice)) << "said more than once: " << errors;
}

// The soft limit is first set to the current descriptor count. It is then restored without closing
// anything, while the talker keeps the server busy. The waiting client must be admitted within 4
// s.
TEST(BrenloConnections, AClientThatTalksOftenDoesNotHoldBackTheRetryOfAStarvedListener) {
    constexpr const char* kNotice = "cannot take a new connection";
    BrenloProcess brenlo({"--card", "latch"});
    ASSERT_TRUE(brenlo.started());
    const auto talker = asking(brenlo.devicePath(), "");
    ASSERT_TRUE(talker->receive());

    // Not one descriptor left.
    const auto fds = openDescriptors(brenlo.pid());
    // Only the soft limit is lowered and the hard limit is kept. An unprivileged process may raise
    // its soft limit back, but it could not restore a lowered hard limit.
    rlimit original{};
    ASSERT_EQ(::prlimit(brenlo.pid(), RLIMIT_NOFILE, nullptr, &original), 0);
    const rlimit full{fds.size(), original.rlim_max};
    ASSERT_LT(*std::max_element(fds.begin(), fds.end()), static_cast<int>(full.rlim_cur));
    ASSERT_EQ(::prlimit(brenlo.pid(), RLIMIT_NOFILE, &full, nullptr), 0);

    const auto waiting = asking(brenlo.devicePath(), "");
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (brenlo.errors().find(kNotice) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_NE(brenlo.errors().find(kNotice), std::string::npos) << brenlo.errors();

    // Descriptors come back without any connection closing, while the talker asks every 0.2 s.
    ASSERT_EQ(::prlimit(brenlo.pid(), RLIMIT_NOFILE, &original, nullptr), 0);
    const auto start = std::chrono::steady_clock::now();
    bool served = false;
    // Each round sends one query, waits for its answer, then gives the waiting client 200 ms. The
    // loop allows 6 s, but the test only passes under 4 s.
    while (!served && std::chrono::steady_clock::now() - start < 6s) {
        ASSERT_TRUE(talker->send(portQuery()));
        ASSERT_TRUE(talker->receive());
        served = waiting->receive(200ms).has_value();
    }
    EXPECT_TRUE(served) << "the waiting client was not let in while another client talked";
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4s) << "let in late";
}

// Voluntary and involuntary context switches of every thread of the process so far.
long contextSwitches(pid_t pid) {
    // Each thread's status file has separate voluntary and nonvoluntary lines, and both contain
    // "ctxt_switches:", so both are summed. Threads that exit between two readings drop out of the
    // sum.
    long total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.find("ctxt_switches:") != std::string::npos) {
                total += std::stol(line.substr(line.find(':') + 1));
            }
        }
    }
    return total;
}

TEST(BrenloConnections, WithoutClientsItSleepsAndTheLineInTicksOnlyWhileSomeoneListens) {
    BrenloProcess brenlo({"--card", "fmi"});
    ASSERT_TRUE(brenlo.started());
    const std::string lineInPath = brenlo.deviceDir() + "/TUNE$.linein";
    // A pacing tick would switch about a hundred times in this second.
    const auto switchesInASecond = [&] {
        const long before = contextSwitches(brenlo.pid());
        std::this_thread::sleep_for(1s);
        return contextSwitches(brenlo.pid()) - before;
    };
    // An idle server may wake at most three times in a second.
    EXPECT_LE(switchesInASecond(), 3) << "BRENLO wakes up with no client";

    {
        SeqPacketClient listener(lineInPath);
        // 8000 samples per second of one 8-bit channel is 8000 bytes per second.
        ASSERT_TRUE(listener.send(std::string("FORMAT 8000 1 8")));
        const auto answer = listener.receive();
        ASSERT_TRUE(answer);
        ASSERT_EQ(std::string(answer->begin(), answer->end()), "OK");
        std::size_t bytes = 0;
        const auto start = std::chrono::steady_clock::now();
        // 4000 bytes is half a second of sound. The 400 ms bound leaves 100 ms of slack for data
        // that may arrive before pacing takes hold.
        while (bytes < 8000 / 2) { // half a second of 8-bit mono
            const auto sound = listener.receive();
            ASSERT_TRUE(sound) << "the line-in stopped after " << bytes << " bytes";
            bytes += sound->size();
        }
        EXPECT_GE(std::chrono::steady_clock::now() - start, 400ms) << "not paced in real time";
    }
    // Once the client has gone, the line-in sleeps again.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    long switches = 0;
    // Each evaluation of the condition measures a full second, which is why the body is empty. The
    // loop ends at the first quiet second or once the 10 s deadline passes.
    while ((switches = switchesInASecond()) > 3 && std::chrono::steady_clock::now() < deadline) {
    }
    EXPECT_LE(switches, 3) << "the line-in still ticks after its client left";
}

} // namespace
