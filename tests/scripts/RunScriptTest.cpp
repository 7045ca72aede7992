// script/run's choice of the device directory, run in a scratch tree whose script/setup, BRENLO and
// Korvane are stand-ins that only note that they ran: a directory that another user could have made
// or may write is refused before anything starts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Owner given to the device directory, or to the folder above it, in the root-only cases; chown to
// another user fails for anyone but root.
constexpr uid_t kNobody = 65534;

// A missing file reads as an empty string, because the unopened stream yields no characters.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates the parent folders first, and makes the file readable, writable and runnable by its
// owner alone, so script/run can execute it directly.
void writeProgram(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    fs::permissions(path, fs::perms::owner_all);
}

class RunScriptTest : public testing::Test {
  protected:
    void SetUp() override { makeTree(); }
    void TearDown() override { removeTree(); }

    // mkdtemp replaces the Xs with a unique name. The tree holds a copy of the real script/run
    // plus setup, BRENLO and Korvane programs, which only leave marker files at the tree root.
    void makeTree() {
        std::string pattern = (fs::temp_directory_path() / "korvane-run-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        tree_ = pattern;
        fs::create_directories(tree_ / "script");
        fs::copy_file(fs::path(KORVANE_SOURCE_DIR) / "script" / "run", tree_ / "script" / "run");
        fs::permissions(tree_ / "script" / "run", fs::perms::owner_all);
        writeProgram(tree_ / "script" / "setup", "#!/bin/sh\nexit 0\n");
        // Records its arguments in brenlo-ran and exits 1, so the script stops after starting it.
        writeProgram(tree_ / "build" / "bin" / "BRENLO",
                     "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/../../brenlo-ran\"\nexit 1\n");
        // Records TUNE_DEVICE_DIR, so a test can see which directory Korvane was started on.
        writeProgram(tree_ / "build" / "bin" / "Korvane",
                     "#!/bin/sh\necho \"$TUNE_DEVICE_DIR\" > \"$(dirname \"$0\")/../../korvane-ran\"\n");
        fs::create_directories(tree_ / "tmp");
        // The directory script/run is expected to choose: korvane-<uid> under the TMPDIR that
        // run() passes in.
        deviceDir_ = tree_ / "tmp" / ("korvane-" + std::to_string(::getuid()));
    }
    // Closes the planted socket and lock before deleting the tree, so rebuilding the tree between
    // cases leaves no old descriptor open. Setting both to -1 makes a second call harmless.
    void removeTree() {
        if (lockFd_ >= 0) {
            ::close(lockFd_);
            lockFd_ = -1;
        }
        if (socketFd_ >= 0) {
            ::close(socketFd_);
            socketFd_ = -1;
        }
        fs::remove_all(tree_);
    }

    // A served TUNE$ and its held lock, as a running BRENLO leaves them.
    void plantDevice(const fs::path& dir) {
        // SOCK_CLOEXEC, like O_CLOEXEC below, keeps these descriptors out of the shell that
        // std::system starts.
        socketFd_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = (dir / "TUNE$").string();
        // sun_path must also hold the terminating zero, which the zeroed address supplies; a deep
        // temporary path can be too long.
        ASSERT_LT(path.size(), sizeof address.sun_path);
        path.copy(address.sun_path, path.size());
        ASSERT_EQ(::bind(socketFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(socketFd_, 4), 0);
        ::chmod(path.c_str(), 0666);
        lockFd_ = ::open((dir / "TUNE$.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        ASSERT_GE(lockFd_, 0);
        // LOCK_NB fails at once instead of waiting if the lock is already held; the lock lasts
        // until removeTree closes lockFd_.
        ASSERT_EQ(::flock(lockFd_, LOCK_EX | LOCK_NB), 0);
    }

    // What one script/run invocation left behind: its exit code, its stderr, and whether each
    // program wrote its marker file.
    struct Run {
        int exitCode = -1;
        std::string errors;
        bool brenloRan = false;
        bool korvaneRan = false;
        std::string korvaneDeviceDir;
    };

    Run run() {
        // Runs from / with XDG_RUNTIME_DIR removed and TMPDIR set to the tree's tmp, so the device
        // directory falls where deviceDir_ expects. timeout ends a hung script after 60 seconds.
        const std::string command = "cd / && env -u XDG_RUNTIME_DIR TMPDIR='" + (tree_ / "tmp").string() +
                                    "' timeout 60 '" + (tree_ / "script" / "run").string() + "' >'" +
                                    (tree_ / "out").string() + "' 2>'" + (tree_ / "err").string() + "'";
        const int status = std::system(command.c_str());
        Run result;
        // A shell ended by a signal counts as -1, which the refusal test also accepts as failure.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.errors = readFile(tree_ / "err");
        result.brenloRan = fs::exists(tree_ / "brenlo-ran");
        result.korvaneRan = fs::exists(tree_ / "korvane-ran");
        if (result.korvaneRan) {
            result.korvaneDeviceDir = readFile(tree_ / "korvane-ran");
        }
        return result;
    }

    fs::path tree_;
    fs::path deviceDir_;
    int socketFd_ = -1;
    int lockFd_ = -1;
};

// Each case rebuilds the tree and plants one unsafe device directory. It then requires a nonzero
// exit, the refusal on stderr, and that neither program ran.
TEST_F(RunScriptTest, RefusesADeviceDirectoryThatIsNotTheUsersPrivateOne) {
    struct Case {
        const char* name;
        bool needsRoot;
        const char* refusedFolder; // the folder above it that the refusal names (in the tree), if any
        std::function<void()> make;
    };
    const Case cases[] = {
        {"another user's directory", true, nullptr,
         [this] {
             fs::create_directory(deviceDir_);
             ::chmod(deviceDir_.c_str(), 0700);
             plantDevice(deviceDir_);
             ASSERT_EQ(::chown(deviceDir_.c_str(), kNobody, kNobody), 0);
         }},
        {"open to everybody", false, nullptr,
         [this] {
             fs::create_directory(deviceDir_);
             ::chmod(deviceDir_.c_str(), 0777);
             plantDevice(deviceDir_);
         }},
        {"open to the group", false, nullptr,
         [this] {
             fs::create_directory(deviceDir_);
             ::chmod(deviceDir_.c_str(), 0750);
             plantDevice(deviceDir_);
         }},
        {"a link to a private directory", false, nullptr,
         [this] {
             const fs::path real = tree_ / "tmp" / "elsewhere";
             fs::create_directory(real);
             ::chmod(real.c_str(), 0700);
             // The served socket lives in the private target, and deviceDir_ is only a symlink to
             // it, so the refusal has to come from the link itself.
             plantDevice(real);
             fs::create_directory_symlink(real, deviceDir_);
         }},
        {"a file", false, nullptr, [this] { std::ofstream(deviceDir_) << "x"; }},
        // Whoever may change a folder above can swap in a directory of their own with a served TUNE$.
        {"in another user's folder", true, "tmp",
         [this] {
             fs::create_directory(deviceDir_);
             ::chmod(deviceDir_.c_str(), 0700);
             plantDevice(deviceDir_);
             // Only the folder above changes owner; the device directory itself stays private and
             // served.
             ASSERT_EQ(::chown(deviceDir_.parent_path().c_str(), kNobody, kNobody), 0);
         }},
        {"in a folder open to everybody", false, "tmp",
         [this] {
             fs::create_directory(deviceDir_);
             ::chmod(deviceDir_.c_str(), 0700);
             plantDevice(deviceDir_);
             ::chmod(deviceDir_.parent_path().c_str(), 0777);
         }},
        {"behind a link into a folder open to everybody", false, "open",
         [this] {
             // Replaces tmp with a link into open/tmp, whose parent is world-writable without the
             // sticky bit. The refusal must name open, the folder reached through the link.
             fs::remove(tree_ / "tmp");
             fs::create_directories(tree_ / "open" / "tmp");
             ::chmod((tree_ / "open").c_str(), 0777);
             fs::create_directory_symlink(tree_ / "open" / "tmp", tree_ / "tmp");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0) {
            continue; // only root can give a directory away
        }
        // Replaces the tree made by SetUp for every case, so each case starts with an empty tmp
        // and no planted socket.
        removeTree();
        makeTree();
        c.make();
        const Run result = run();
        EXPECT_NE(result.exitCode, 0);
        // For example, with refusedFolder "tmp" the text is "refusing the device directory
        // <tree>/tmp/korvane-<uid>: the folder <tree>/tmp above it"; without a folder only the
        // first part is checked.
        std::string refusal = "refusing the device directory " + deviceDir_.string();
        if (c.refusedFolder != nullptr) {
            refusal += ": the folder " + (tree_ / c.refusedFolder).string() + " above it";
        }
        EXPECT_NE(result.errors.find(refusal), std::string::npos) << result.errors;
        EXPECT_FALSE(result.korvaneRan) << "Korvane started on " << result.korvaneDeviceDir;
        EXPECT_FALSE(result.brenloRan);
    }
}

TEST_F(RunScriptTest, UsesTheUsersPrivateDirectoryAndMakesItWhenMissing) {
    // Made private when missing; BRENLO is started on it (the stand-in fails, so the script stops).
    Run result = run();
    struct stat made {};
    ASSERT_EQ(::lstat(deviceDir_.c_str(), &made), 0) << result.errors;
    EXPECT_TRUE(S_ISDIR(made.st_mode));
    // The mask keeps the setuid, setgid and sticky bits, so the mode must be exactly 0700.
    EXPECT_EQ(made.st_mode & 07777, 0700u);
    EXPECT_EQ(made.st_uid, ::getuid());
    EXPECT_TRUE(result.brenloRan);
    // BRENLO must have been given the chosen directory through --device-dir.
    EXPECT_NE(readFile(tree_ / "brenlo-ran").find("--device-dir " + deviceDir_.string()), std::string::npos);
    EXPECT_FALSE(result.korvaneRan);

    // An existing private directory where a BRENLO serves: Korvane starts on it.
    fs::remove(tree_ / "brenlo-ran");
    // With a served socket and a held lock now in the private directory, the script starts Korvane
    // instead of BRENLO.
    plantDevice(deviceDir_);
    result = run();
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_FALSE(result.brenloRan);
    // The trailing newline comes from echo in the Korvane program.
    EXPECT_EQ(result.korvaneDeviceDir, deviceDir_.string() + "\n");
}

TEST_F(RunScriptTest, AcceptsAFolderAboveThatIsOpenToEverybodyButSticky) {
    // Like /tmp: others may write it, but only the owner of an entry may rename or remove it.
    ::chmod(deviceDir_.parent_path().c_str(), 01777);
    const Run result = run();
    // The directory gets made and BRENLO starts, so a sticky 01777 folder passes the check that
    // refuses a plain 0777 one.
    EXPECT_TRUE(fs::is_directory(deviceDir_)) << result.errors;
    EXPECT_TRUE(result.brenloRan) << result.errors;
}

} // namespace
