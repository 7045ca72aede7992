// The audio device of the recording: the command strings it sends for the recording's steps, the
// error display, notifications and OnErrorEvent; with a stand-in below it, and once for real through
// the multimedia system and BRENLO's line-in.
#include "tests/support/UiTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sndfile.h>

#include "core/TunerControl.h"
#include "core/TunerDevice.h"
#include "core/TunerGlobals.h"
#include "platform/mm/MciErrors.h"
#include "platform/mm/Notify.h"
#include "tests/support/BrenloProcess.h"
#include "ui/recording/MyAudio.h"

namespace {

namespace fs = std::filesystem;
using namespace classlib;

// Records every command; refuses those listed in `refuse`; answers "status" with `length`.
class FakeLayer : public MciLayer {
  public:
    // The constructor makes this object the layer every device command goes through, and the
    // destructor takes it out again. Each test declares the layer before the device, so C++
    // destroys the device first and its closing commands still reach a live layer.
    FakeLayer() { SetMciLayer(this); }
    ~FakeLayer() override { SetMciLayer(nullptr); }

    // Logs each command in order and keeps the notify target of the latest one, so tests can post
    // notifications to the device's window later. A command listed in `refuse` returns its mapped
    // code without an answer. A "status " command gets `length` as its answer. Every other command
    // succeeds with 0.
    std::uint32_t SendString(const std::string& command, std::string& answer, mm::NotifyTarget target,
                             std::uint16_t userWord) override {
        commands.push_back(command);
        lastTarget = target;
        EXPECT_EQ(userWord, 0);
        // The lookup matches the whole command string, so a refusal entry must carry the alias,
        // the spacing and the trailing "wait" exactly as the device builds them.
        if (auto it = refuse.find(command); it != refuse.end()) {
            return it->second;
        }
        // Only status queries get an answer; for other commands `answer` is left as the caller
        // passed it.
        if (command.starts_with("status ")) {
            answer = length;
        }
        return 0;
    }
    // Error texts come from mm::errorString, so the tests can compare box texts against the same
    // function.
    std::string ErrorText(std::uint32_t code) override { return mm::errorString(code); }

    // Returns the commands logged since the previous Take and empties the log, so each expectation
    // sees the commands of one step only.
    std::vector<std::string> Take() { return std::exchange(commands, {}); }

    std::vector<std::string> commands;
    std::map<std::string, std::uint32_t> refuse;
    // This answer is what LengthText returns until a test sets another.
    std::string length = "0";
    // This stays 0 until the first command, which is why a nonzero value after the start shows
    // that the commands carry a notify window.
    mm::NotifyTarget lastTarget = 0;
};

// Presses OK on every error box shown while it lives and remembers what they said.
class ErrorBoxWatch {
  public:
    // A 5 ms timer polls the active modal widget. A message box runs its own event loop while it
    // is shown, so the timer still fires inside it and presses OK. That ends the box and lets the
    // code that showed it continue. A screenshot is taken only of the first box, and only when a
    // name is given.
    explicit ErrorBoxWatch(const QString& screenshot = {}) : m_screenshot(screenshot) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Modal widgets that are not message boxes, and boxes not yet visible, are skipped
            // until a later tick.
            if (!box || !box->isVisible()) {
                return;
            }
            texts.push_back(box->text());
            title = box->windowTitle();
            icon = box->icon();
            // Right after the push, a size of 1 means this tick found the first box.
            if (!m_screenshot.isEmpty() && texts.size() == 1) {
                SaveScreenshot(box, m_screenshot);
            }
            box->button(QMessageBox::Ok)->click();
        });
        m_timer.start();
    }

    // `texts` holds the boxes in the order they were shown; `title` and `icon` are those of the
    // last box.
    std::vector<QString> texts;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;

  private:
    QString m_screenshot;
    QTimer m_timer;
};

// The name holds blanks, and the expected load command carries it unquoted, exactly as the device
// sends it.
const std::string kFile = "/home/u/My Recordings/radio take.wav";

// The recording's start steps 2 and 6-13 and its stop steps 3-7, as the recording dialog makes them.
void StartSteps(TMyAudioDevice& device, const std::string& file) {
    device.Close();
    device.SetFileName(file);
    const std::string alias = device.AliasName();
    device.SendString("set " + alias + " channels 2 wait", 0);
    device.SendString("set " + alias + " samplespersec 44100 wait", 0);
    device.SendString("set " + alias + " bitspersample 16 wait", 0);
    device.SendString("set " + alias + " format tag pcm wait", 0);
    device.SetTimeFormat(7);
    device.StartRecording();
}

// Stop only ends the position reports. The save ends the running record command, LengthText makes
// the final statistics query, and Close releases the alias.
void StopSteps(TMyAudioDevice& device) {
    device.Stop();
    device.SendString("save " + device.AliasName() + " wait", 0);
    device.LengthText();
    device.Close();
}

// Builds the expected log of one StartSteps/StopSteps pair. With `later` set, the device was
// reopened by a notification, so the start's Close sends a close. The reopened device is already
// in bytes format, so it sets bytes at open time and SetTimeFormat(7) sends nothing. On a first
// run it opens in milliseconds and the bytes switch follows the format settings.
std::vector<std::string> RecordingCommands(bool later) {
    std::vector<std::string> commands;
    if (later) {
        commands.push_back("close KVAUDIO wait"); // the device a notification opened again
    }
    const std::vector<std::string> rest = {
        "open waveaudio alias KVAUDIO shareable wait",
        later ? "set KVAUDIO time format bytes wait" : "set KVAUDIO time format milliseconds wait",
        "load KVAUDIO " + kFile + " wait",
        "set KVAUDIO channels 2 wait",
        "set KVAUDIO samplespersec 44100 wait",
        "set KVAUDIO bitspersample 16 wait",
        "set KVAUDIO format tag pcm wait",
    };
    commands.insert(commands.end(), rest.begin(), rest.end());
    // SetTimeFormat sends a command only when the format changes, which is why this switch is
    // missing after a reopen in bytes.
    if (!later) {
        commands.push_back("set KVAUDIO time format bytes wait");
    }
    // StartRecording switches to milliseconds to ask for a position report every 1000, then back
    // to bytes. The record uses notify rather than wait, so it returns at once and ends later with
    // a notification.
    const std::vector<std::string> recording = {
        "set KVAUDIO time format milliseconds wait",
        "setpositionadvise KVAUDIO on every 1000 wait",
        "set KVAUDIO time format bytes wait",
        "record KVAUDIO overwrite notify",
        "status KVAUDIO length wait", // a statistics update
        "setpositionadvise KVAUDIO off wait",
        "save KVAUDIO wait",
        "status KVAUDIO length wait",
        "close KVAUDIO wait",
    };
    commands.insert(commands.end(), recording.begin(), recording.end());
    return commands;
}

TEST(MyAudioDevice, TwoRecordingsSendTheCommandsOfTheTable) {
    FakeLayer layer;
    TMyAudioDevice device;
    EXPECT_EQ(device.Mode(), mmClosed);
    EXPECT_EQ(device.DeviceName(), "waveaudio");

    StartSteps(device, kFile);
    EXPECT_EQ(device.Mode(), mmRecording);
    // The target is kept because the notification is posted after the device has closed, when no
    // new command would report it.
    const mm::NotifyTarget target = layer.lastTarget;
    EXPECT_NE(target, 0u) << "commands carry the device's notify window";
    // With the layer answering "880", LengthText returns the answer text unchanged.
    layer.length = "880";
    EXPECT_EQ(device.LengthText(), "880");
    StopSteps(device);
    EXPECT_EQ(layer.Take(), RecordingCommands(false));
    EXPECT_EQ(device.Mode(), mmClosed);

    // The save ended the record command: its notification arrives after the close and opens the device.
    mm::postNotify(target, mm::kNotifyAborted, 0, 1);
    ASSERT_TRUE(WaitUntil([&] { return device.IsOpen(); }));
    EXPECT_EQ(device.Mode(), mmStopped);
    EXPECT_EQ(layer.Take(), (std::vector<std::string>{"open waveaudio alias KVAUDIO shareable wait",
                                                      "set KVAUDIO time format bytes wait"}));

    // The second pair starts from this reopened device, hence RecordingCommands(true).
    StartSteps(device, kFile);
    device.LengthText();
    StopSteps(device);
    EXPECT_EQ(layer.Take(), RecordingCommands(true));
}

TEST(MyAudioDevice, RefusedCommandShowsTheErrorBoxClosesAndOpensAndSetsModeSix) {
    FakeLayer layer;
    TMyAudioDevice device;
    device.SetFileName(kFile);
    // Discards the open, format and load commands of SetFileName, so the log holds only what the
    // refusal causes.
    layer.Take();
    layer.refuse["set KVAUDIO samplespersec 44100 wait"] = mm::kErrOutOfRange;
    {
        ErrorBoxWatch box(QStringLiteral("audio_device_error_box"));
        // The refused command returns false. The error display then closes the device and opens it
        // again in milliseconds format without a file, leaving mode 6 (mmError).
        EXPECT_FALSE(device.SendString("set KVAUDIO samplespersec 44100 wait", 0));
        EXPECT_EQ(device.Mode(), mmError);
        ASSERT_EQ(box.texts.size(), 1u);
        EXPECT_EQ(box.texts[0].toStdString(), mm::errorString(mm::kErrOutOfRange));
        EXPECT_EQ(box.title, "Error");
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(layer.Take(),
                  (std::vector<std::string>{"set KVAUDIO samplespersec 44100 wait", "close KVAUDIO wait",
                                            "open waveaudio alias KVAUDIO shareable wait",
                                            "set KVAUDIO time format milliseconds wait"}));
        EXPECT_TRUE(device.IsOpen());
        EXPECT_FALSE(device.IsLoaded()) << "left open without a file";
    }

    // An unknown code still gets a text; a failing close within the display does not start it again.
    layer.refuse["status KVAUDIO length wait"] = 4711;
    layer.refuse["close KVAUDIO wait"] = mm::kErrWrongState;
    ErrorBoxWatch second;
    EXPECT_EQ(device.LengthText(), "???");
    ASSERT_EQ(second.texts.size(), 3u);
    EXPECT_EQ(second.texts[0], "Unknown MCI error");
    EXPECT_EQ(second.texts[1].toStdString(), mm::errorString(mm::kErrWrongState));
    EXPECT_EQ(second.texts[2], "Cannot close mci device waveaudio");
    EXPECT_EQ(device.Mode(), mmError);
    // Refusals are cleared so the close the device sends when it is destroyed succeeds.
    layer.refuse.clear(); // the device closes when it goes
}

TEST(MyAudioDevice, FaultWhileRecordingShowsTheErrorThenFiresOnErrorEvent) {
    FakeLayer layer;
    TMyAudioDevice device;
    StartSteps(device, kFile);
    ASSERT_EQ(device.Mode(), mmRecording);
    layer.Take();

    ErrorBoxWatch box;
    std::vector<std::string> events;
    // The handler records the mode and the box count at the moment it runs. That proves the box
    // was shown and mode 6 set before the event fired.
    device.OnErrorEvent = [&](QObject* sender) {
        EXPECT_EQ(sender, &device);
        events.push_back("OnErrorEvent mode " + std::to_string(device.Mode()) + " boxes " +
                         std::to_string(box.texts.size()));
    };
    // The error code is posted as the notification code to the window the recording's commands
    // carried.
    mm::postNotify(layer.lastTarget, mm::kErrCaptureLost, 0, 1);
    ASSERT_TRUE(WaitUntil([&] { return !events.empty(); }));
    EXPECT_EQ(events, std::vector<std::string>{"OnErrorEvent mode 6 boxes 1"});
    EXPECT_EQ(device.ErrorCode, mm::kErrCaptureLost);
    EXPECT_EQ(box.texts.at(0).toStdString(), mm::errorString(mm::kErrCaptureLost));
    // The error display ends the position reports, closes, and reopens in bytes format, the format
    // in force while recording. No save is sent.
    EXPECT_EQ(layer.Take(),
              (std::vector<std::string>{"setpositionadvise KVAUDIO off wait", "close KVAUDIO wait",
                                        "open waveaudio alias KVAUDIO shareable wait",
                                        "set KVAUDIO time format bytes wait"}));
}

TEST(MyAudioDevice, NotificationsAndOperationsFollowTheirRules) {
    FakeLayer layer;
    TMyAudioDevice device;
    int errorEvents = 0;

    // An error notification without a handler still shows, sets mode 6 and keeps the code.
    device.SetFileName(kFile);
    {
        ErrorBoxWatch box;
        mm::postNotify(layer.lastTarget, mm::kErrDiskFull, 0, 1);
        // Without an OnErrorEvent handler, the test waits on ErrorCode, which the notification
        // sets.
        ASSERT_TRUE(WaitUntil([&] { return device.ErrorCode == mm::kErrDiskFull; }));
        EXPECT_EQ(device.Mode(), mmError);
        EXPECT_EQ(box.texts.size(), 1u);
    }

    // Completed and aborted: mode 3, no event, the code stays.
    device.OnErrorEvent = [&](QObject*) { ++errorEvents; };
    // Each pass loads again so that the device is open before the notification moves it to
    // stopped.
    for (const std::uint16_t code : {mm::kNotifySuccessful, mm::kNotifyAborted}) {
        device.SetFileName(kFile);
        mm::postNotify(layer.lastTarget, code, 0, 1);
        ASSERT_TRUE(WaitUntil([&] { return device.Mode() == mmStopped; })) << code;
    }
    // The 20 ms wait lets the superseded notification be delivered before the checks.
    mm::postNotify(layer.lastTarget, mm::kNotifySuperseded, 0, 1);
    QTest::qWait(20);
    EXPECT_EQ(device.Mode(), mmStopped) << "superseded changes nothing";
    EXPECT_EQ(errorEvents, 0);
    // Completed, aborted and superseded notifications leave ErrorCode at the disk-full code set
    // earlier.
    EXPECT_EQ(device.ErrorCode, mm::kErrDiskFull);

    // Time formats: the same one sends nothing, one an audio device lacks is ignored.
    layer.Take();
    // SetFileName left the device in milliseconds, so format 7 sends one bytes command; the same
    // format again and format 3 send nothing.
    device.SetTimeFormat(7);
    EXPECT_EQ(layer.Take(), std::vector<std::string>{"set KVAUDIO time format bytes wait"});
    device.SetTimeFormat(7);
    device.SetTimeFormat(3);
    device.Open();
    EXPECT_EQ(device.TimeFormat(), 7);
    EXPECT_TRUE(layer.Take().empty()) << "nothing for the same format, format 3 or an open device";

    // Stop while recording only ends the position reports.
    device.StartRecording();
    layer.Take();
    // While recording, Stop sends only "setpositionadvise off"; the record command keeps running
    // until a save or close.
    device.Stop();
    EXPECT_EQ(layer.Take(), std::vector<std::string>{"setpositionadvise KVAUDIO off wait"});

    // Lengths.
    layer.length = "880";
    EXPECT_EQ(device.Length(), 880);
    layer.length = "88x";
    EXPECT_EQ(device.LengthText(), "???");

    // No file name: the box, mode 6, nothing sent after the close.
    layer.Take();
    ErrorBoxWatch noName;
    // An empty name closes the device and shows "No filename specified". It sets mode 6, and no
    // open or load follows the close.
    device.SetFileName("");
    EXPECT_EQ(noName.texts, std::vector<QString>{"No filename specified"});
    EXPECT_EQ(device.Mode(), mmError);
    EXPECT_EQ(layer.Take(), std::vector<std::string>{"close KVAUDIO wait"});
}

// The real multimedia system below the device: a short recording from BRENLO's line-in is saved,
// then a recording whose capture source goes away ends in OnErrorEvent on the main thread.
TEST(MyAudioDevice, RecordsFromTheEmulatedLineInAndReportsALostSource) {
    // The home folder is named after the process id. XDG_CACHE_HOME puts the work path under
    // home/cache, which the final check expects to be empty.
    const fs::path home = fs::temp_directory_path() / ("korvane-myaudio-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    // The device folder of the started BrenloProcess is handed over through TUNE_DEVICE_DIR. The
    // globals are then reset, and card type 0 is tuned to 95.5 so the line-in carries a signal.
    testsupport::BrenloProcess brenlo({"--card", "fmi"});
    ASSERT_TRUE(brenlo.started()) << brenlo.errors();
    ::setenv("TUNE_DEVICE_DIR", brenlo.deviceDir().c_str(), 1);
    ResetTunerGlobals();
    CardType = 0;
    TunerSetFrequency(95.5, false);

    const std::string file = (home / "a take.wav").string();
    {
        TMyAudioDevice device;
        StartSteps(device, file);
        ASSERT_EQ(device.Mode(), mmRecording);
        // The length is in bytes, the format StartRecording leaves. At 44100 samples per second,
        // two channels and 16 bits, that is 176400 bytes a second, so 44100 bytes is about a
        // quarter second.
        ASSERT_TRUE(WaitUntil([&] { return device.Length().value_or(0) >= 44100; }));
        StopSteps(device);
        SF_INFO info{};
        // sf_open reads the saved header; the rate and channel count must match the set commands
        // StartSteps sent.
        SNDFILE* saved = sf_open(file.c_str(), SFM_READ, &info);
        ASSERT_NE(saved, nullptr);
        sf_close(saved);
        EXPECT_EQ(info.samplerate, 44100);
        EXPECT_EQ(info.channels, 2);
        ASSERT_TRUE(WaitUntil([&] { return device.IsOpen(); })) << "the aborted record reopens the device";

        StartSteps(device, file);
        ASSERT_EQ(device.Mode(), mmRecording);
        ErrorBoxWatch box(QStringLiteral("audio_device_lost_source"));
        bool errorEvent = false;
        device.OnErrorEvent = [&](QObject*) { errorEvent = true; };
        // Stopping the process takes the capture source away mid-recording; 0 is its exit status.
        EXPECT_EQ(brenlo.stop(), 0);
        ASSERT_TRUE(WaitUntil([&] { return errorEvent; }));
        EXPECT_EQ(device.ErrorCode, mm::kErrCaptureLost);
        EXPECT_EQ(device.Mode(), mmError);
        device.Close();
    }
    // The device writes through the work path, and nothing may be left there after the device is
    // destroyed.
    EXPECT_TRUE(fs::is_empty(home / "cache" / "korvane")) << "nothing left in the work path";
    ::unsetenv("TUNE_DEVICE_DIR");
    fs::remove_all(home);
}

} // namespace
