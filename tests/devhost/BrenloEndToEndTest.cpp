// The real BRENLO executable on the emulated PC, reached through its sockets.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/dos/TuneWire.h"
#include "tests/support/BrenloProcess.h"
#include "tests/support/SeqPacketClient.h"
#include "tests/support/TempDirTest.h"

using testsupport::BrenloProcess;
using testsupport::SeqPacketClient;

namespace {

// Builds a category 0x92 request with the given function. The parameter must hold four bytes to
// match paramLength, and the data is four zero bytes.
std::vector<std::uint8_t> request(std::uint8_t function, std::vector<std::uint8_t> param) {
    tunewire::Request r;
    r.category = 0x92;
    r.function = function;
    r.paramLength = r.dataLength = 4;
    r.paramPresent = r.dataPresent = true;
    r.param = std::move(param);
    r.data = {0, 0, 0, 0};
    return tunewire::encodeRequest(r);
}

// Status word and data packet of one request on client.
tunewire::Answer ask(SeqPacketClient& client, const std::vector<std::uint8_t>& message) {
    // If no reply arrives or decoding fails, the failure is recorded and a default Answer is
    // returned, so the test carries on to its later checks.
    EXPECT_TRUE(client.send(message));
    const auto bytes = client.receive();
    EXPECT_TRUE(bytes);
    const auto answer = bytes ? tunewire::decodeAnswer(*bytes) : std::nullopt;
    EXPECT_TRUE(answer);
    return answer.value_or(tunewire::Answer{});
}

// lstat judges a symbolic link itself rather than its target. The 0777 mask drops the file type
// and the setuid, setgid and sticky bits.
mode_t permissions(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

// The ports 240 and 388 come from the command line. They must reach the boot text, as four hex
// digits, and the snapshot.
TEST(BrenloEndToEnd, BootsWithTheCommandLinePortsAndPrintsTheBootMessages) {
    BrenloProcess brenlo({"--card", "latch", "240", "388"});
    ASSERT_TRUE(brenlo.started());
    // rfind with start position 0 only tests position 0, so it returns 0 exactly when the output
    // begins with the installed line.
    EXPECT_EQ(brenlo.output().rfind("\r\nZelvanorSysDrv v1.0 beta A Installed.\r\n", 0), 0u);
    const std::string portLine = "\r\nSB port: 0240h, FM port: 0388h \r\n\r\n";
    // This compares the end of the output with the port line, which must be the last thing printed
    // at boot.
    EXPECT_EQ(brenlo.output().substr(brenlo.output().size() - portLine.size()), portLine);

    const auto state = brenlo.snapshot();
    EXPECT_EQ(state.at("driver.SbPort"), "0240");
    EXPECT_EQ(state.at("driver.TunerPort"), "0388");
    EXPECT_EQ(state.at("driver.MuteFlag"), "0001");
    EXPECT_EQ(state.at("mixer.3D"), "15");
    EXPECT_EQ(state.at("card.model"), "latch");

    // The device folder must be owner-only, and both sockets must be readable and writable by the
    // owner alone.
    EXPECT_EQ(permissions(brenlo.deviceDir()), 0700u);
    EXPECT_EQ(permissions(brenlo.devicePath()), 0600u);
    EXPECT_EQ(permissions(brenlo.deviceDir() + "/TUNE$.emu"), 0600u);
}

// Each malformed message goes over a fresh connection and must be dropped without an answer. The
// card must see no write, and a later good client must still be served.
TEST(BrenloEndToEnd, MalformedClientsAreCutOffAndTheNextClientIsServed) {
    BrenloProcess brenlo({"--card", "latch"});
    ASSERT_TRUE(brenlo.started());
    const auto good = request(0x04, {0xC8, 0, 0, 0});
    // Cutting the last four bytes leaves a header that still claims four parameter bytes and four
    // data bytes.
    auto misfit = good; // claims 4 + 4 supplied bytes but carries 4
    misfit.resize(misfit.size() - 4);
    const std::vector<std::vector<std::uint8_t>> malformed = {
        {0x92, 0x04, 0x04},                                           // short
        std::vector<std::uint8_t>(tunewire::kMaxRequestBytes + 9, 0), // oversized
        misfit,
    };
    for (const auto& message : malformed) {
        SeqPacketClient client(brenlo.devicePath());
        ASSERT_TRUE(client.connected());
        ASSERT_TRUE(client.send(message));
        EXPECT_FALSE(client.receive()) << "the host answered a malformed message";
    }
    // A write count still at "0" shows none of the malformed messages reached the card.
    EXPECT_EQ(brenlo.snapshot().at("card.writes"), "0");

    SeqPacketClient next(brenlo.devicePath());
    const auto answer = ask(next, good);
    EXPECT_EQ(answer.status, 0x0100);
    EXPECT_EQ(answer.data, (std::vector<std::uint8_t>{0xC8, 0x00, 0x00, 0x00}));
    // The parameter byte 0xC8 comes back in the data and shows in the snapshot as card.latch.
    EXPECT_EQ(brenlo.snapshot().at("card.latch"), "C8");
}

TEST(BrenloEndToEnd, ServesTwoClientsAtOnceWithOneSharedState) {
    BrenloProcess brenlo;
    ASSERT_TRUE(brenlo.started());
    SeqPacketClient first(brenlo.devicePath());
    SeqPacketClient second(brenlo.devicePath());
    ASSERT_TRUE(first.connected() && second.connected());

    // A value set through first, 0x9B under 0x2E, must read back through second and appear in the
    // snapshot as mixer.2E. This proves both connections share one state.
    EXPECT_EQ(ask(first, request(0x06, {0x2E, 0, 0x9B, 0})).status, 0x0100);
    EXPECT_EQ(ask(second, request(0x07, {0x2E, 0, 0, 0})).data[0], 0x9B);
    EXPECT_EQ(ask(second, request(0x0E, {1, 0, 0, 0})).status, 0x0100); // mute flag cleared
    EXPECT_EQ(ask(first, request(0x0E, {3, 0, 0, 0})).data[0], 0);
    EXPECT_EQ(brenlo.snapshot().at("mixer.2E"), "9B");
}

TEST(BrenloEndToEnd, ASecondBrenloOnTheSameDirectoryRefusesToStart) {
    BrenloProcess brenlo;
    ASSERT_TRUE(brenlo.started());
    // A second run on the same directory must exit nonzero with "already serves" and print no boot
    // text.
    const auto second = BrenloProcess::run({"--device-dir", brenlo.deviceDir(), "240"});
    EXPECT_NE(second.exitCode, 0);
    EXPECT_NE(second.errors.find("already serves"), std::string::npos) << second.errors;
    EXPECT_EQ(second.output, ""); // no boot: the first one's mixer is not reset
    SeqPacketClient client(brenlo.devicePath());
    // The first instance still answers 0x20 here, showing the refused second run did not reset its
    // state.
    EXPECT_EQ(ask(client, request(0x08, {0, 0, 0, 0})).data[0], 0x20);
}

TEST(BrenloEndToEnd, StopsOnSigtermAndRemovesItsSockets) {
    BrenloProcess brenlo;
    ASSERT_TRUE(brenlo.started());
    // The client stays connected through stop, so shutdown must not wait for connections to close.
    SeqPacketClient client(brenlo.devicePath()); // an open connection does not hold it up
    EXPECT_EQ(brenlo.stop(), 0);
    // After a clean exit code of 0, both socket files must be gone.
    EXPECT_FALSE(std::filesystem::exists(brenlo.devicePath()));
    EXPECT_FALSE(std::filesystem::exists(brenlo.deviceDir() + "/TUNE$.emu"));
}

class BrenloDirectory : public TempDirTest {
  protected:
    BrenloDirectory() : TempDirTest("brenlo-dir") {}
};

// Binding creates the socket file, and closing it without listen leaves a file that no one serves.
// The server must replace that file and answer through it.
TEST_F(BrenloDirectory, AStaleSocketIsReplaced) {
    const std::string path = dir_ + "/TUNE$";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // snprintf cuts an over-long path to fit sun_path and always ends it with a NUL.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd); // the file stays, nobody listens

    BrenloProcess brenlo(dir_, {});
    ASSERT_TRUE(brenlo.started());
    SeqPacketClient client(path);
    EXPECT_EQ(ask(client, request(0x09, {0, 0, 0, 0})).data[0], 0x84);
}

TEST_F(BrenloDirectory, UnsafeDirectoriesAndForeignFilesAreRefused) {
    {
        // A regular file at the device name must stop the start and must itself survive untouched.
        std::ofstream(dir_ + "/TUNE$") << "not a socket";
        const auto result = BrenloProcess::run({"--device-dir", dir_});
        EXPECT_NE(result.exitCode, 0);
        EXPECT_NE(result.errors.find("not a socket"), std::string::npos) << result.errors;
        EXPECT_TRUE(std::filesystem::is_regular_file(dir_ + "/TUNE$"));
    }
    const std::string open = dir_ + "/open";
    // mkdir's mode is masked by the umask, so chmod afterwards sets exactly 0777.
    ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    const auto result = BrenloProcess::run({"--device-dir", open});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.errors.find("written by others"), std::string::npos) << result.errors;
    // A refused directory must get no socket at all.
    EXPECT_FALSE(std::filesystem::exists(open + "/TUNE$"));
}

TEST_F(BrenloDirectory, MissingParentsAreMadeOwnerOnlyWhateverTheUmask) {
    const std::string device = dir_ + "/a/b/dev";
    // A zero umask lets any group or other bits the server asks for show up. It is set only while
    // the child starts, since the child inherits it, and is restored right after.
    const mode_t oldMask = ::umask(0);
    BrenloProcess brenlo(device, {});
    ::umask(oldMask);
    ASSERT_TRUE(brenlo.started()) << brenlo.errors();
    for (const std::string& folder : {dir_ + "/a", dir_ + "/a/b", device}) {
        EXPECT_EQ(permissions(folder), 0700u) << folder;
    }
}

// Refused (or, for a sticky folder holding our own entry, served): a device folder below a folder
// where someone else could move it aside and plant their own TUNE$.
TEST_F(BrenloDirectory, FoldersWhereSomeoneElseCouldPlantADeviceAreRefused) {
    // The uid given to folders listed in strangers. Handing a folder to another uid needs root;
    // without it the case is skipped.
    constexpr uid_t kStranger = 12345;
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, mode_t>> folders; // made in order below dir_, chmod'ed
        const char* strangers;                               // folder chown'ed to kStranger, or ""
        const char* link;                                    // "link" made pointing at this folder
        const char* device;                                  // the device folder below dir_
        const char* refusal;                                 // "" when BRENLO must start
    };
    const std::vector<Case> cases = {
        {"others may write the parent",
         {{"open", 0777}},
         "",
         "",
         "open/dev",
         "open may be written by others"},
        {"its group may write the parent",
         {{"group", 0770}},
         "",
         "",
         "group/dev",
         "group may be written by others"},
        {"a grandparent others may write",
         {{"open", 0777}, {"open/mine", 0700}},
         "",
         "",
         "open/mine/a/dev",
         "open may be written by others"},
        {"a link into a folder others may write",
         {{"open", 0777}, {"open/mine", 0700}},
         "",
         "open/mine",
         "link/dev",
         "open may be written by others"},
        {"the parent belongs to someone else",
         {{"theirs", 0755}},
         "theirs",
         "",
         "theirs/dev",
         "theirs belongs to another user"},
        {"a sticky parent holding someone else's folder",
         {{"sticky", 01777}, {"sticky/theirs", 0755}},
         "sticky/theirs",
         "",
         "sticky/theirs/dev",
         "sticky may be written by others"},
        {"a sticky parent holding our folder", {{"sticky", 01777}}, "", "", "sticky/dev", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh owner-only dir_, so folders from one case never affect the
        // next.
        std::filesystem::remove_all(dir_);
        ASSERT_EQ(::mkdir(dir_.c_str(), 0700), 0);
        for (const auto& [folder, mode] : c.folders) {
            const std::string path = dir_ + "/" + folder;
            ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
            ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        }
        // Without the rights to chown, the case is printed as skipped and not failed.
        if (*c.strangers != '\0' && ::chown((dir_ + "/" + c.strangers).c_str(), kStranger, kStranger) != 0) {
            std::printf("skipped (%s): only root can hand a folder to someone else\n", c.what);
            continue;
        }
        if (*c.link != '\0') {
            // "link/dev" reaches open/mine through this symbolic link. The expected refusal names
            // open, so the check must follow the link to the real parent chain.
            std::filesystem::create_directory_symlink(dir_ + "/" + c.link, dir_ + "/link");
        }
        const std::string device = dir_ + "/" + c.device;
        // An empty refusal marks the one case where the server must start, a sticky parent holding
        // a folder of ours.
        if (*c.refusal == '\0') {
            BrenloProcess brenlo(device, {});
            EXPECT_TRUE(brenlo.started()) << brenlo.errors();
            continue;
        }
        const auto result = BrenloProcess::run({"--device-dir", device});
        EXPECT_NE(result.exitCode, 0);
        // The refusal is matched with dir_ prefixed, so the message must name the offending folder
        // by its full path.
        EXPECT_NE(result.errors.find(dir_ + "/" + c.refusal), std::string::npos) << result.errors;
        EXPECT_EQ(result.output, ""); // no boot
        // The device folder must not exist, so every check has to come before any folder is made.
        EXPECT_FALSE(std::filesystem::exists(device)) << "made before it was refused";
    }
}

TEST_F(BrenloDirectory, ALiveListenerAtTheDeviceNameIsNotTakenOver) {
    const std::string path = dir_ + "/TUNE$";
    // Listeners of both socket types are tried, so the server must detect a live listener whatever
    // its type.
    for (const int type : {SOCK_SEQPACKET, SOCK_STREAM}) {
        SCOPED_TRACE(type == SOCK_STREAM ? "stream listener" : "seqpacket listener");
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        const int listener = ::socket(AF_UNIX, type | SOCK_NONBLOCK, 0);
        ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(listener, 4), 0);

        const auto result = BrenloProcess::run({"--device-dir", dir_});
        EXPECT_NE(result.exitCode, 0);
        EXPECT_NE(result.errors.find("already answers at " + path), std::string::npos) << result.errors;
        EXPECT_EQ(result.output, ""); // no boot

        // The name still leads to the first listener.
        const int client = ::socket(AF_UNIX, type, 0);
        EXPECT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(client);
        ::close(listener);
        ::unlink(path.c_str());
    }
}

TEST_F(BrenloDirectory, TheLockMustBeARegularFile) {
    const std::string lock = dir_ + "/TUNE$.lock";
    const std::string target = dir_ + "/target";
    std::ofstream(target) << "kept";
    // Each plant puts a different non-regular file at the lock name: a FIFO, a directory, or a
    // symbolic link to target.
    const std::vector<std::pair<const char*, std::function<int()>>> plants = {
        {"fifo", [&] { return ::mkfifo(lock.c_str(), 0600); }},
        {"directory", [&] { return ::mkdir(lock.c_str(), 0700); }},
        {"link to a file", [&] { return ::symlink(target.c_str(), lock.c_str()); }},
    };
    for (const auto& [what, plant] : plants) {
        SCOPED_TRACE(what);
        ASSERT_EQ(plant(), 0);
        struct stat planted {};
        ASSERT_EQ(::lstat(lock.c_str(), &planted), 0);

        const auto result = BrenloProcess::run({"--device-dir", dir_});
        // A positive exit code means a refused start, as opposed to one that hung or crashed.
        EXPECT_GT(result.exitCode, 0) << "hung or crashed";
        EXPECT_NE(result.errors.find(lock + " exists and is not a regular file"), std::string::npos)
            << result.errors;
        struct stat after {};
        ASSERT_EQ(::lstat(lock.c_str(), &after), 0);
        // Only the S_IFMT type bits are compared, so the planted object must still be the same
        // kind of file.
        EXPECT_EQ(after.st_mode & S_IFMT, planted.st_mode & S_IFMT);
        std::filesystem::remove(lock);
    }
    // Target still holding "kept" shows the link was not followed and written through.
    std::ifstream kept(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
}

// A lock file that is not ours alone (someone else's, or another name of a file kept elsewhere)
// is neither locked nor changed.
TEST_F(BrenloDirectory, TheLockMustBeOursWithOneName) {
    constexpr uid_t kNobody = 65534;
    const std::string lock = dir_ + "/TUNE$.lock";
    const std::string target = dir_ + "/target";
    struct Case {
        const char* what;
        bool link;    // the lock is a hard link to target, else a file of its own
        bool foreign; // the file belongs to kNobody (only root can hand it over)
        const char* refusal;
    };
    const std::vector<Case> cases = {
        {"a hard link to a file of ours", true, false, " has other names (hard links); remove it"},
        {"a file of another user", false, true, " belongs to another user; remove it"},
        {"a hard link to another user's file", true, true, " belongs to another user; remove it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(lock);
        std::filesystem::remove(target);
        // In link cases the content is written to target and the lock becomes a second name for
        // it; otherwise the lock is the file itself.
        const std::string file = c.link ? target : lock;
        std::ofstream(file) << "kept";
        ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
        if (c.foreign && ::chown(file.c_str(), kNobody, kNobody) != 0) {
            std::printf("skipped (%s): only root can hand a file to someone else\n", c.what);
            continue;
        }
        if (c.link) {
            ASSERT_EQ(::link(target.c_str(), lock.c_str()), 0);
        }
        struct stat before {};
        // For a hard link, stat of target describes the same inode as the lock, so ownership, mode
        // and content are checked on the shared file.
        ASSERT_EQ(::stat(file.c_str(), &before), 0);

        const auto result = BrenloProcess::run({"--device-dir", dir_});
        EXPECT_GT(result.exitCode, 0) << "served, hung or crashed";
        EXPECT_NE(result.errors.find(lock + c.refusal), std::string::npos) << result.errors;
        EXPECT_EQ(result.output, ""); // no boot
        // No TUNE$ socket may exist, so the lock is judged before anything is bound.
        EXPECT_FALSE(std::filesystem::exists(dir_ + "/TUNE$"));
        struct stat after {};
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        std::ifstream kept(file);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
    }
}

// A stations file that cannot be a band is refused without waiting or growing (BRENLO serves the
// built-in band); a hostile line is reported short and harmless to the terminal.
TEST_F(BrenloDirectory, HostileStationsFilesAreRefusedOrShownHarmless) {
    const std::string fifo = dir_ + "/fifo";
    // Opening a FIFO with no writer for reading would block. The case below needs the server to
    // start anyway.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = dir_ + "/big";
    {
        std::ofstream file(big);
        // Twelve-byte lines are written while the total is at most 1048576. That makes 87382 lines
        // and 1048584 bytes, just over 1 MB.
        for (std::size_t written = 0; written <= (1u << 20); written += 12) {
            file << "95.5 Steady\n";
        }
    }
    const std::string hostile = dir_ + "/hostile";
    // The first line starts with terminal escape bytes, and the second line holds 300000 'A'
    // characters.
    std::ofstream(hostile) << "\x1b]0;owned\x07 Title\n" << std::string(300'000, 'A') << " Long\n95.5 Good\n";
    struct Case {
        std::string what;
        std::string path;
        std::string report;
    };
    const std::vector<Case> cases = {
        {"an endless device", "/dev/zero", "\"/dev/zero\" is not a regular file; using the built-in band"},
        {"a FIFO nobody writes", fifo, "\"" + fifo + "\" is not a regular file; using the built-in band"},
        {"a directory", dir_, "\"" + dir_ + "\" is not a regular file; using the built-in band"},
        {"a file over 1 MB", big, "\"" + big + "\" is larger than 1 MB; using the built-in band"},
        {"escapes and a long line", hostile, "line 1: \"\\x1b]0;owned\\x07\" is not a frequency"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case must still start the server, which then serves the built-in band.
        BrenloProcess brenlo({"--card", "fmi", "--stations", c.path});
        ASSERT_TRUE(brenlo.started()) << brenlo.errors();
        const std::string errors = brenlo.errors();
        // Only the first 2000 characters of stderr are printed on failure, which keeps the
        // 300000-character line out of the log.
        EXPECT_NE(errors.find(c.report), std::string::npos) << errors.substr(0, 2000);
        EXPECT_EQ(errors.find('\x1b'), std::string::npos) << "a raw escape reached the terminal";
        // Staying under 1000 bytes shows the long line was never echoed in full.
        EXPECT_LT(errors.size(), 1000u);
    }
}

// An unknown option must end the run with exit code 2 and print the usage line.
TEST(BrenloEndToEnd, BadCommandLinesAreRefusedWithTheUsage) {
    const auto result = BrenloProcess::run({"--hardware", "isa"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.errors.find("usage: BRENLO"), std::string::npos) << result.errors;
}

} // namespace
