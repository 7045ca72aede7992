// The command strings of the waveaudio device without a capture source: answers, error codes,
// system values and notifications of commands that finish at once.
#include "tests/mm/MmFixture.h"

#include <fstream>

#include <unistd.h>

#include "platform/dos/LineInWire.h"
#include "platform/mm/MciCommand.h"
#include "platform/mm/MmConfig.h"
#include "tests/support/StrangerSocket.h"

namespace {

using namespace mmtest;

class MciCommandTest : public MmTest {};

// These are the commands a recording client issues, in that order, including a load whose path has
// blanks. send fails the test on any nonzero code. With nothing recorded, the length answers "0".
TEST_F(MciCommandTest, CommandsOfTheRecordingAreAcceptedAndAnswered) {
    send("open waveaudio alias KVAUDIO shareable wait");
    send("set KVAUDIO time format milliseconds wait");
    send("load KVAUDIO /tmp/My Recordings/first take.wav wait");
    send("set KVAUDIO channels 2 wait");
    send("set KVAUDIO samplespersec 44100 wait");
    send("set KVAUDIO bitspersample 16 wait");
    send("set KVAUDIO format tag pcm wait");
    for (const char* format : {"mmtime", "samples", "bytes"}) {
        send(std::string("set KVAUDIO time format ") + format + " wait");
    }
    EXPECT_EQ(send("status KVAUDIO length wait"), "0");
    send("setpositionadvise KVAUDIO off wait");
    send("close KVAUDIO wait");
}

// Alias A is opened first so the table can tell a known alias (A) from an unknown one (B). It also
// makes the second open of A hit the duplicate-alias code.
TEST_F(MciCommandTest, RefusedCommandsGiveTheirErrorCodes) {
    send("open waveaudio alias A shareable wait");
    const struct {
        const char* command;
        std::uint32_t code;
    } cases[] = {
        {"", mm::kErrUnrecognizedCommand},
        {"play A wait", mm::kErrUnrecognizedCommand},
        {"open cdaudio alias B wait", mm::kErrUnknownDevice},
        {"open waveaudio alias A shareable wait", mm::kErrDuplicateAlias},
        {"open waveaudio alias wait", mm::kErrMissingParameter},
        {"close B wait", mm::kErrNotOpen},
        {"set B channels 2 wait", mm::kErrNotOpen},
        {"set A channels two wait", mm::kErrBadNumber},
        {"set A channels -1 wait", mm::kErrBadNumber},
        {"set A channels 9999999999 wait", mm::kErrBadNumber},
        {"set A channels 3 wait", mm::kErrOutOfRange},
        {"set A samplespersec 48000 wait", mm::kErrOutOfRange},
        {"set A bitspersample 24 wait", mm::kErrOutOfRange},
        {"set A channels wait", mm::kErrMissingParameter},
        {"set A format tag adpcm wait", mm::kErrOutOfRange},
        {"set A time format frames wait", mm::kErrOutOfRange},
        {"set A volume 50 wait", mm::kErrUnrecognizedKeyword},
        {"load A wait", mm::kErrMissingParameter},
        {"status A mode wait", mm::kErrUnrecognizedKeyword},
        {"status A wait", mm::kErrMissingParameter},
        {"save A wait", mm::kErrNoFileName},
        {"record A overwrite wait", mm::kErrUnsupported},
        {"record A insert notify", mm::kErrUnsupported},
        {"record A overwrite notify", mm::kErrNoNotifyTarget}, // no target given
        {"setpositionadvise A on every 0 wait", mm::kErrOutOfRange},
        {"setpositionadvise A on every 1000 wait", mm::kErrNoNotifyTarget},
        {"setpositionadvise A sometimes wait", mm::kErrUnrecognizedKeyword},
    };
    // sendCode returns the raw code without failing the test, so each refused command is compared
    // with its expected code. The record cases work as follows: wait and insert are both refused
    // as unsupported. Overwrite with notify gets past that check and fails only because sendCode
    // passes the default target 0.
    for (const auto& c : cases) {
        EXPECT_EQ(sendCode(c.command), c.code) << c.command;
    }
    // After a load, save still fails, but now with kErrNothingRecorded instead of kErrNoFileName,
    // because no record command has run.
    send("load A /tmp/x.wav wait");
    EXPECT_EQ(sendCode("save A wait"), mm::kErrNothingRecorded);
    EXPECT_EQ(send("status a length wait"), "0") << "aliases ignore case";
}

TEST_F(MciCommandTest, EveryCodeHasItsOwnTextAndUnknownCodesTheFallback) {
    // Every code from kErrUnrecognizedCommand up to kErrConfigWrite must map to a text other than
    // kUnknownErrorText. The loop counts on that range being contiguous.
    for (std::uint32_t code = mm::kErrUnrecognizedCommand; code <= mm::kErrConfigWrite; ++code) {
        EXPECT_NE(mm::errorString(code), mm::kUnknownErrorText) << code;
    }
    // Values outside the defined range all give the literal fallback text. This also pins down the
    // wording of kUnknownErrorText.
    for (std::uint32_t code : {0u, 1u, 4999u, 5999u, 0xFFFFFFFFu}) {
        EXPECT_EQ(mm::errorString(code), "Unknown MCI error") << code;
    }
}

// The name is everything after the alias and one separating blank or tab. A final "wait" or
// "notify", in any case, is removed together with exactly one whitespace character before it, and
// only when it is the last word. For example, "victim.wav  wait" keeps one of its two blanks.
// Likewise "load A   wait" leaves " ". "a.wav wait " keeps "wait " because a blank follows it.
// Blanks before the verb are skipped.
TEST_F(MciCommandTest, FileNameIsEverythingBetweenAliasAndTrailingWait) {
    const struct {
        const char* command;
        const char* name;
        bool wait;
        bool notify;
    } cases[] = {
        {"load A /home/u/a.wav wait", "/home/u/a.wav", true, false},
        {"load A /home/u/My Music/radio take 1.wav wait", "/home/u/My Music/radio take 1.wav", true, false},
        {"load A /home/u/wait wait", "/home/u/wait", true, false},
        {"load A /home/u/a b wait wait", "/home/u/a b wait", true, false},
        {"load A /home/u/plain.wav", "/home/u/plain.wav", false, false},
        {"load A /home/u/a.wav WAIT", "/home/u/a.wav", true, false},
        {"load A /home/u/a.wav notify", "/home/u/a.wav", false, true},
        // Blanks that belong to the name are kept, at either end.
        {"load A /home/u/victim.wav ", "/home/u/victim.wav ", false, false},
        {"load A /home/u/victim.wav  ", "/home/u/victim.wav  ", false, false},
        {"load A /home/u/victim.wav  wait", "/home/u/victim.wav ", true, false},
        {"load A /home/u/victim.wav \tnotify", "/home/u/victim.wav ", false, true},
        {"load A /home/u/tab.wav\t wait", "/home/u/tab.wav\t", true, false},
        {"load A  lead.wav wait", " lead.wav", true, false},
        {"load A \tlead.wav", "\tlead.wav", false, false},
        {"load A   wait", " ", true, false},
        {"  load A x.wav wait", "x.wav", true, false},
        {"load A /home/u/a.wav wait ", "/home/u/a.wav wait ", false, false},
    };
    for (const auto& c : cases) {
        const auto parsed = mm::parseCommand(c.command);
        ASSERT_TRUE(parsed) << c.command;
        // Both flags start opposite to the expected values. That proves takeFileName writes each
        // flag instead of leaving it untouched.
        bool wait = !c.wait;
        bool notify = !c.notify;
        EXPECT_EQ(mm::takeFileName(*parsed, wait, notify), c.name) << '"' << c.command << '"';
        EXPECT_EQ(wait, c.wait) << '"' << c.command << '"';
        EXPECT_EQ(notify, c.notify) << '"' << c.command << '"';
    }
}

// NotifyLog records only what deliverPendingNotifications hands over, so waitFor must pump the
// queue before the three success codes (0) appear. The test expects the open's and the close's
// messages to carry the same param2.
TEST_F(MciCommandTest, NotifyFlagPostsSuccessOnTheTarget) {
    NotifyLog log;
    send("open waveaudio alias A shareable notify", log.target());
    send("set A channels 1 notify", log.target());
    send("close A notify", log.target());
    ASSERT_TRUE(waitFor([&] { return log.notifyCodes().size() == 3; }));
    EXPECT_EQ(log.notifyCodes(), (std::vector<std::uint16_t>{0, 0, 0}));
    EXPECT_EQ(log.messages()[0].param2, log.messages()[2].param2) << "one device id";
}

TEST_F(MciCommandTest, WorkPathIsKeptInTheConfigFileBesideTheCaptureDevice) {
    std::string path;
    // Before anything is configured, the work path is the fixture's work_, which lies under
    // XDG_CACHE_HOME.
    ASSERT_EQ(mm::querySysValue(mm::kSysValueWorkPath, path), 0u);
    EXPECT_EQ(path, work_.string()) << "default: the user's cache folder";

    // The capture key is written before the work path is set. That lets the check below show that
    // writing one key keeps the other.
    ASSERT_TRUE(mm::writeConfigValue("capture", "hw:1,0"));
    const fs::path folder = home_ / "folder with blanks";
    setWorkPath(folder);
    ASSERT_EQ(mm::querySysValue(mm::kSysValueWorkPath, path), 0u);
    EXPECT_EQ(path, folder.string());
    EXPECT_EQ(mm::configuredCaptureDevice(), "hw:1,0") << "the other key stays";
    // The config file lies under the XDG_CONFIG_HOME that the fixture set.
    EXPECT_EQ(mm::configFilePath(), (home_ / "config" / "korvane" / "multimedia.conf").string());

    // A missing folder is refused. So is a value carrying a newline followed by a further key
    // line.
    EXPECT_EQ(mm::setSysValue(mm::kSysValueWorkPath, (home_ / "missing").string()), mm::kErrInvalidWorkPath);
    EXPECT_EQ(mm::setSysValue(mm::kSysValueWorkPath, folder.string() + "\nworkpath=/etc"),
              mm::kErrInvalidWorkPath);
    // Ids other than kSysValueWorkPath are refused by both the setter and the query.
    EXPECT_EQ(mm::setSysValue(3, "/tmp"), mm::kErrUnknownSystemValue);
    EXPECT_EQ(mm::querySysValue(5, path), mm::kErrUnknownSystemValue);
    ASSERT_EQ(mm::querySysValue(mm::kSysValueWorkPath, path), 0u);
    EXPECT_EQ(path, folder.string()) << "a refused value changes nothing";
}

TEST_F(MciCommandTest, HandEditedConfigFileIsReadLeniently) {
    fs::create_directories(home_ / "config" / "korvane");
    // The file holds a comment, a line without '=', an empty key, blanks around key and value, a
    // trailing CR and an empty workpath. Only the capture line may count, and it is read as
    // "linein".
    std::ofstream(home_ / "config" / "korvane" / "multimedia.conf")
        << "# comment\n garbage line\n=novalue\n capture =  linein \r\nworkpath=\n";
    EXPECT_EQ(mm::configuredCaptureDevice(), "linein");
    std::string path;
    ASSERT_EQ(mm::querySysValue(mm::kSysValueWorkPath, path), 0u);
    EXPECT_EQ(path, work_.string()) << "an empty value means the default";
}

// A hand-written work path must pass the checks that setting it passes; otherwise it is named on
// standard error once and the default is used. Only the default folder is ever made.
TEST_F(MciCommandTest, ConfiguredWorkPathThatCannotBeUsedIsReportedOnceAndTheDefaultUsed) {
    // "relative/work" exists under home_. So the relative case can fail only for being relative,
    // not for being missing.
    fs::create_directories(home_ / "relative" / "work");
    fs::create_directories(home_ / "good");
    fs::create_directories(home_ / "locked");
    std::ofstream(home_ / "plain file") << "not a folder";
    // "locked" keeps read and search rights for its owner but no write right.
    fs::permissions(home_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const fs::path previous = fs::current_path();
    // The working directory moves into home_ so that "relative/work" would resolve to a real
    // folder.
    fs::current_path(home_);

    struct Case {
        std::string value;
        const char* problem; // nullptr: a good one
    };
    std::vector<Case> cases = {
        {"relative/work", "it is not a full path"},
        {(home_ / "missing" / "work").string(), "there is no such folder"},
        {(home_ / "plain file").string(), "it is not a folder"},
        {(home_ / "good").string() + "\r/x", "it holds a line break"},
        {(home_ / "good").string() + std::string("\0/etc", 5), "it holds a NUL byte"},
        {(home_ / "good").string(), nullptr},
    };
    if (::geteuid() != 0) { // root writes into any folder
        cases.push_back({(home_ / "locked").string(), "the folder cannot be written"});
    }
    // Each case rewrites the config file and queries twice while stderr is captured. The two
    // answers must match. A bad value must be reported exactly once across both queries, while
    // each new bad value gets its own report.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        fs::create_directories(home_ / "config" / "korvane");
        std::ofstream(home_ / "config" / "korvane" / "multimedia.conf") << "workpath=" << c.value << "\n";
        // gtest's internal capture collects everything written to stderr until GetCapturedStderr.
        testing::internal::CaptureStderr();
        std::string first;
        std::string second;
        const std::uint32_t rc = mm::querySysValue(mm::kSysValueWorkPath, first);
        mm::querySysValue(mm::kSysValueWorkPath, second);
        const std::string reported = testing::internal::GetCapturedStderr();
        EXPECT_EQ(rc, 0u);
        EXPECT_EQ(first, second);
        if (c.problem == nullptr) {
            EXPECT_EQ(first, c.value);
            EXPECT_EQ(reported, "");
            continue;
        }
        // On any problem, both the query and workPath() fall back to the default folder.
        EXPECT_EQ(first, work_.string()) << "the default";
        EXPECT_EQ(mm::workPath(), work_.string());
        EXPECT_EQ(reported, "Korvane: " + mm::configFilePath() + ": workpath \"" + c.value +
                                "\" is not used (" + c.problem + "); recordings are made in " +
                                work_.string() + "\n")
            << "reported once";
        // Falling back creates the default folder if it is not there yet.
        EXPECT_TRUE(fs::is_directory(work_)) << "the default folder is made";
        // A value refused when read from the file is refused the same way when set directly.
        EXPECT_EQ(mm::setSysValue(mm::kSysValueWorkPath, c.value), mm::kErrInvalidWorkPath)
            << "setting it is refused alike";
    }
    // No case, including the missing one, creates the configured folder.
    EXPECT_FALSE(fs::exists(home_ / "missing")) << "a configured folder is never made";
    // Restores the directory that was current before the move into home_.
    fs::current_path(previous);
}

TEST_F(MciCommandTest, RecordWithoutAnyCaptureSourceIsRefused) {
    // A capture device name that ALSA cannot open must refuse the record with
    // kErrCaptureUnavailable.
    ASSERT_TRUE(mm::writeConfigValue("capture", "korvane-no-such-alsa-device"));
    NotifyLog log;
    send("open waveaudio alias A shareable wait");
    send("load A " + (home_ / "x.wav").string() + " wait");
    EXPECT_EQ(sendCode("record A overwrite notify", log.target()), mm::kErrCaptureUnavailable);
    ASSERT_TRUE(mm::writeConfigValue("capture", "linein"));
    ::setenv("TUNE_DEVICE_DIR", home_.c_str(), 1); // no BRENLO there
    // With "linein" as capture, TUNE_DEVICE_DIR points at home_, where no line-in socket exists,
    // so this is refused too.
    EXPECT_EQ(sendCode("record A overwrite notify", log.target()), mm::kErrCaptureUnavailable);
    // Neither refused record leaves a working file behind.
    EXPECT_TRUE(workFiles().empty());
}

// A line-in socket that another user serves, as one planted in a shared runtime folder would be:
// it would answer "OK" and stream sound of its own, but it hears no request and records nothing.
TEST_F(MciCommandTest, LineInServedByAnotherUserGetsNoRequest) {
    // The socket sits under the line-in name in home_ and answers "OK". started() is false when
    // the test lacks the rights to serve it as another user.
    testsupport::StrangerSocket planted((home_ / linein::kLineInName).string(), {'O', 'K'});
    if (!planted.started()) {
        GTEST_SKIP() << "serving a socket as another user needs root";
    }
    ::setenv("TUNE_DEVICE_DIR", home_.c_str(), 1);
    NotifyLog log;
    send("open waveaudio alias A shareable wait");
    send("load A " + (home_ / "x.wav").string() + " wait");
    // The record must be refused before any request is sent. messagesHeard() checks that the
    // socket received nothing.
    EXPECT_EQ(sendCode("record A overwrite notify", log.target()), mm::kErrCaptureUnavailable);
    EXPECT_EQ(planted.messagesHeard(), 0) << "the format request reached another user's socket";
    EXPECT_TRUE(workFiles().empty());
}

} // namespace
