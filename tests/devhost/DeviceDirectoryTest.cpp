// The device directory walked, made and checked in this process, with something planted at the
// moment a folder has just been made.
#include <cstdio>
#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/devhost/DeviceDirectory.h"
#include "tests/support/TempDirTest.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

class DeviceDirectoryTest : public TempDirTest {
  protected:
    DeviceDirectoryTest() : TempDirTest("brenlo-walk") {}
};

// Someone else's folder (root can hand one over), or ours, open to everybody.
bool plantOpenFolder(const std::string& path, bool strangers) {
    return ::mkdir(path.c_str(), 0700) == 0 && ::chmod(path.c_str(), 0777) == 0 &&
           (!strangers || ::chown(path.c_str(), kNobody, kNobody) == 0);
}

// The parent x of the device folder is missing inside a sticky folder everybody may write: the
// walk makes x, and in that moment a stranger puts something else under the name.
TEST_F(DeviceDirectoryTest, WhatIsPlantedWhereAFolderWasJustMadeIsCheckedBeforeItIsUsed) {
    const std::string sticky = dir_ + "/sticky";
    const std::string x = sticky + "/x";
    const std::string elsewhere = dir_ + "/elsewhere";
    struct Case {
        const char* what;
        std::function<bool()> plant; // replaces the x just made; false when it cannot be done
        const char* refusal;         // "" when the directory must open
        bool needsRoot;
    };
    const std::vector<Case> cases = {
        {"nothing planted", [] { return true; }, "", false},
        {"a stranger's folder open to all",
         [&] { return ::rmdir(x.c_str()) == 0 && plantOpenFolder(x, true); },
         "/sticky may be written by others", true},
        {"our own folder open to all", [&] { return ::rmdir(x.c_str()) == 0 && plantOpenFolder(x, false); },
         "/sticky/x may be written by others", false},
        {"a link to a folder open to all",
         [&] {
             return ::rmdir(x.c_str()) == 0 && plantOpenFolder(elsewhere, false) &&
                    ::symlink(elsewhere.c_str(), x.c_str()) == 0;
         },
         "/elsewhere may be written by others", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0) {
            std::printf("skipped (%s): only root can hand a folder to someone else\n", c.what);
            continue;
        }
        fs::remove_all(sticky);
        fs::remove_all(elsewhere);
        ASSERT_EQ(::mkdir(sticky.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);

        std::vector<std::string> made;
        bool planted = false;
        std::string error;
        const devhost::DeviceDir opened =
            devhost::openDeviceDir(x + "/dev", error, [&](const std::string& folder) {
                made.push_back(folder);
                if (folder == x) {
                    planted = c.plant();
                }
            });
        ASSERT_TRUE(planted);
        if (*c.refusal == '\0') {
            EXPECT_TRUE(opened.isOpen()) << error;
            EXPECT_EQ(made, (std::vector<std::string>{x, x + "/dev"}));
            struct stat info {};
            ASSERT_EQ(::fstat(opened.fd(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, 0700u);
            continue;
        }
        EXPECT_FALSE(opened.isOpen());
        EXPECT_NE(error.find(dir_ + c.refusal), std::string::npos) << error;
        EXPECT_EQ(made, std::vector<std::string>{x}) << "went on below the planted folder";
        EXPECT_FALSE(fs::exists(x + "/dev"));
    }
}

// Once open, the directory is what the sockets are made in, whatever its name leads to later.
TEST_F(DeviceDirectoryTest, SocketsAreMadeInTheOpenedFolderEvenWhenItsNameIsTakenOver) {
    const std::string dev = dir_ + "/dev";
    std::string error;
    const devhost::DeviceDir opened = devhost::openDeviceDir(dev, error);
    ASSERT_TRUE(opened.isOpen()) << error;
    ASSERT_EQ(::rename(dev.c_str(), (dir_ + "/moved").c_str()), 0);
    ASSERT_EQ(::mkdir(dev.c_str(), 0700), 0);

    const int listener = devhost::listenSeqPacket(opened, devhost::kDeviceName, error);
    ASSERT_GE(listener, 0) << error;
    EXPECT_TRUE(fs::is_socket(dir_ + "/moved/TUNE$"));
    EXPECT_FALSE(fs::exists(dev + "/TUNE$"));
    struct stat info {};
    ASSERT_EQ(::lstat((dir_ + "/moved/TUNE$").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A live listener there is seen through the descriptor too.
    const int second = devhost::listenSeqPacket(opened, devhost::kDeviceName, error);
    EXPECT_LT(second, 0);
    EXPECT_NE(error.find("already answers at " + dev + "/TUNE$"), std::string::npos) << error;
    ::close(listener);
}

} // namespace
