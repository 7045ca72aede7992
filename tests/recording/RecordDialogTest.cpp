// The recording dialog against the real BRENLO and its emulated line-in: what the WAV holds, the
// command strings the start sends, the microphone switch the driver holds, the work path, faults,
// the statistics line, and the dialog's looks in both languages.
#include "tests/mm/MmFixture.h"
#include "tests/support/BrenloProcess.h"
#include "tests/support/UiTestSupport.h"

#include "core/TunerControl.h"
#include "core/TunerDevice.h"
#include "core/TunerGlobals.h"
#include "platform/classlib/Bitmaps.h"
#include "platform/dos/LineInWire.h"
#include "platform/machine/LineInSignal.h"
#include "platform/mm/Mci.h"
#include "platform/mm/MmConfig.h"
#include "ui/QostLangRes.h"
#include "ui/UiText.h"
#include "ui/mldialog.h"
#include "ui/recording/ZVRECORD.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <fstream>
#include <future>
#include <iostream>
#include <map>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace classlib;
using testsupport::BrenloProcess;
namespace fs = std::filesystem;

namespace {

// The station tuned in SetUp and again after a restart; the tone checked in the WAV follows from
// it through LineInSignal::toneHz(95'500'000).
constexpr double kStationMHz = 95.5;

// Every command the dialog's device sends, passed on to the multimedia system unless refused or
// answered here.
class CommandLog : public MciLayer {
  public:
    // Installs itself as the device layer for its lifetime. Tests create it just before a click so
    // it logs only that recording.
    CommandLog() { SetMciLayer(this); }
    ~CommandLog() override { SetMciLayer(nullptr); }

    // Refused commands return their code. When `lengthAnswer` is set, status queries are answered
    // here with 0. Everything else goes to mm::sendString, so the real multimedia system still
    // records.
    std::uint32_t SendString(const std::string& command, std::string& answer, mm::NotifyTarget target,
                             std::uint16_t userWord) override {
        commands.push_back(command);
        if (const auto it = refuse.find(command); it != refuse.end())
            return it->second;
        if (lengthAnswer && command.starts_with("status ")) {
            answer = *lengthAnswer;
            return 0;
        }
        return mm::sendString(command, answer, target, userWord);
    }
    std::string ErrorText(std::uint32_t code) override { return mm::errorString(code); }

    // The commands without the statistics' length queries.
    std::vector<std::string> WithoutStatus() const {
        std::vector<std::string> kept;
        for (const std::string& c : commands)
            if (!c.starts_with("status "))
                kept.push_back(c);
        return kept;
    }
    bool Sent(const std::string& command) const {
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    }

    std::vector<std::string> commands;
    std::map<std::string, std::uint32_t> refuse;
    // Left empty, status queries reach the real multimedia system.
    std::optional<std::string> lengthAnswer;
};

// The work-path calls of the recording, passed on to the multimedia system.
std::vector<std::string> WorkPathCalls;
// Queries are logged after they run so the entry holds the returned value; sets are logged before
// they run. A test can therefore check that the value set at the end equals the one queried at the
// start.
std::uint32_t LoggedQuery(int index, std::string& value) {
    const std::uint32_t rc = mm::querySysValue(index, value);
    WorkPathCalls.push_back("query " + std::to_string(index) + " " + value);
    return rc;
}
std::uint32_t LoggedSet(int index, const std::string& value) {
    WorkPathCalls.push_back("set " + std::to_string(index) + " " + value);
    return mm::setSysValue(index, value);
}

// Presses OK on every error box shown while it lives and keeps their texts.
class ErrorBoxWatch {
  public:
    // `screenshot` is read on each tick, not in the constructor, so a name set right after
    // construction still applies to the first box.
    ErrorBoxWatch() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            texts.push_back(box->text());
            if (!screenshot.isEmpty() && texts.size() == 1)
                SaveScreenshot(box, screenshot);
            box->button(QMessageBox::Ok)->click();
        });
        m_timer.start();
    }
    std::vector<QString> texts;
    QString screenshot; // the first box is saved under this name when set

  private:
    QTimer m_timer;
};

// The snapshot holds mixer registers as hex text, e.g. "3D" -> the value of "mixer.3D".
int MixerBits(BrenloProcess& brenlo, const char* reg) {
    return std::stoi(brenlo.snapshot().at(std::string("mixer.") + reg), nullptr, 16);
}
// The microphone is in the recording inputs of both channels (mixer 0x3D and 0x3E, bit 0).
bool MicrophoneIn(BrenloProcess& brenlo) {
    const int left = MixerBits(brenlo, "3D") & 1;
    const int right = MixerBits(brenlo, "3E") & 1;
    EXPECT_EQ(left, right);
    return left != 0;
}

// "hh:nn:ss" of a statistics line as seconds.
int ShownSeconds(const QString& line) {
    const QStringList parts = line.section(QLatin1Char(' '), 1, 1).split(QLatin1Char(':'));
    return parts.size() == 3 ? parts[0].toInt() * 3600 + parts[1].toInt() * 60 + parts[2].toInt() : -1;
}
// Takes the fourth blank-separated field: "2" in "Recorded: 00:01:05 , 2 KB.". QString::toLongLong
// returns 0 when the field is missing or not a number.
long long ShownKilobytes(const QString& line) {
    return line.section(QLatin1Char(' '), 3, 3).toLongLong();
}

class RecordDialogTest : public ::testing::Test {
  protected:
    // Each test gets its own home, named by process id and test name, with config and cache
    // redirected into it. A fresh BrenloProcess is tuned to the station. The two work-path hooks
    // are routed through the loggers so WorkPathCalls sees every query and set.
    void SetUp() override {
        InitZVRECORD();
        InitMlDialog();
        InitQostLangRes();
        ResetTunerGlobals();
        LanguageName = "eng";
        LoadLanguageTexts(LanguageName);
        m_home =
            fs::temp_directory_path() / ("korvane-record-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_home);
        fs::create_directories(m_home / "My Recordings");
        ::setenv("XDG_CONFIG_HOME", (m_home / "config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (m_home / "cache").c_str(), 1);
        m_brenlo = std::make_unique<BrenloProcess>(std::vector<std::string>{"--card", "fmi"});
        ASSERT_TRUE(m_brenlo->started()) << m_brenlo->errors();
        ::setenv("TUNE_DEVICE_DIR", m_brenlo->deviceDir().c_str(), 1);
        CardType = 0;
        TunerSetFrequency(kStationMHz, false);
        WorkPathCalls.clear();
        mdmQuerySysValue = LoggedQuery;
        mdmSetSysValue = LoggedSet;
    }
    // The dialog goes first, since destroying it may stop a recording, and only then is the record
    // thread checked. The hooks are restored and open devices closed before the processes end;
    // m_stoppedBrenlo goes last because it owns the device folder.
    void TearDown() override {
        m_dialog.reset();
        RecordDialog = nullptr;
        EXPECT_EQ(RecordThread, nullptr) << "no record thread outlives its recording";
        mdmQuerySysValue = mm::querySysValue;
        mdmSetSysValue = mm::setSysValue;
        mm::closeAllDevices();
        m_brenlo.reset();
        m_stoppedBrenlo.reset();
        ::unsetenv("TUNE_DEVICE_DIR");
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing during teardown.
        fs::remove_all(m_home, ignored);
    }

    // The dialog as the main window opens it, shown without a modal loop of its own.
    TRecordDialog& Open() {
        // Replacing the unique_ptr deletes any earlier dialog. The global RecordDialog is pointed
        // at the new one, as the main window does.
        m_dialog = std::make_unique<TRecordDialog>();
        RecordDialog = m_dialog.get();
        m_dialog->show();
        return *m_dialog;
    }

    // Indexes as the cases below trace them: channels 0 mono, 1 stereo; quality 0-3 picks 8000,
    // 11025, 22050 or 44100; bits 0 for 8, 1 for 16. `quality` must be 0 to 3, as it indexes the
    // four-button array.
    void Choose(int channels, int quality, int bits, const fs::path& file) {
        m_dialog->ChannelsRadioGroup->SetItemIndex(channels);
        TRadioButton* buttons[] = {m_dialog->Quality8RadioButton, m_dialog->Quality11RadioButton,
                                   m_dialog->Quality22RadioButton, m_dialog->Quality44RadioButton};
        buttons[quality]->SetChecked(true);
        m_dialog->BitsRadioGroup->SetItemIndex(bits);
        m_dialog->SaveFileNameEdit->setText(QString::fromStdString(file.string()));
    }

    // The same button starts and stops, so each test clicks it in pairs.
    void ClickRecord() { QTest::mouseClick(m_dialog->RecordAnimatedButton, Qt::LeftButton); }

    // The six controls that a recording disables, as enabled or not.
    std::vector<bool> SettingsEnabled() const {
        return {m_dialog->ChannelsRadioGroup->isEnabled(), m_dialog->BitsRadioGroup->isEnabled(),
                m_dialog->SaveFileNameEdit->isEnabled(),   m_dialog->BrowseBitBtn->isEnabled(),
                m_dialog->OkButton->isEnabled(),           m_dialog->QualityRadioGroup->isEnabled()};
    }

    fs::path m_home;
    std::unique_ptr<BrenloProcess> m_brenlo;
    std::unique_ptr<BrenloProcess> m_stoppedBrenlo;
    std::unique_ptr<TRecordDialog> m_dialog;
};

// Order as SettingsEnabled returns them: channels, bits, file name, browse, OK, quality.
const std::vector<bool> kAllEnabled(6, true);
const std::vector<bool> kAllDisabled(6, false);

TEST_F(RecordDialogTest, RecordsTheStationThatPlaysIntoTheChosenWav) {
    TRecordDialog& dialog = Open();
    const fs::path file = m_home / "My Recordings" / "radio take.wav";
    Choose(1, 3, 1, file);
    SaveScreenshot(&dialog, QStringLiteral("record_dialog_idle"));
    // The mixer starts with the microphone in, so the check after the click shows the start took
    // it out.
    ASSERT_TRUE(MicrophoneIn(*m_brenlo)) << "the mixer powers on with the microphone in";

    ClickRecord();
    ASSERT_TRUE(dialog.isRecording());
    EXPECT_FALSE(MicrophoneIn(*m_brenlo)) << "the microphone is out while recording";
    EXPECT_EQ(SettingsEnabled(), kAllDisabled);
    EXPECT_EQ(dialog.RecordAnimatedButton->Caption(), "~Recording");
    EXPECT_EQ(dialog.RecordAnimatedButton->toolTip(), "Click here to stop recording");
    EXPECT_TRUE(dialog.RecordAnimatedButton->Animating());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownSeconds(dialog.StatisticLab->text()) >= 2; }, 10000))
        << dialog.StatisticLab->text().toStdString();
    EXPECT_NE(dialog.RecordAnimatedButton->CurrentFrame(), -1);
    SaveScreenshot(&dialog, QStringLiteral("record_dialog_recording"));

    ClickRecord();
    EXPECT_FALSE(dialog.isRecording());
    EXPECT_TRUE(MicrophoneIn(*m_brenlo)) << "the microphone is back after the stop";
    EXPECT_EQ(SettingsEnabled(), kAllEnabled);
    EXPECT_EQ(dialog.RecordAnimatedButton->Caption(), "~Record");
    EXPECT_FALSE(dialog.RecordAnimatedButton->Animating());
    EXPECT_EQ(dialog.RecordAnimatedButton->CurrentFrame(), 0);

    const QString line = dialog.StatisticLab->text();
    EXPECT_TRUE(line.startsWith("Recorded: ") && line.endsWith(" KB.")) << line.toStdString();
    const mmtest::WavData wav = mmtest::readWav(file);
    ASSERT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.rate, 44100);
    EXPECT_EQ(wav.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const int shown = ShownSeconds(line);
    // The label shows whole seconds from the last update before the stop, so the file is at least
    // that long, less 0.1 s of slack, and less than 3 s longer.
    EXPECT_GE(wav.seconds(), shown - 0.1) << line.toStdString();
    EXPECT_LT(wav.seconds(), shown + 3.0)
        << "the time shown is the last update's, whole seconds, before the stop";
    // The data size is the file size less a 44-byte header, rounded to kilobytes. For example, 44
    // + 1536 bytes shows 2.
    EXPECT_EQ(ShownKilobytes(line), std::llround((fs::file_size(file) - 44) / 1024.0))
        << "the final line shows the saved data's size";
    const double toneHz = machine::LineInSignal::toneHz(95'500'000);
    // Each channel must carry the tone of the tuned station at its level and almost none of the
    // microphone's hum. That shows the line-in was recorded and the microphone was out.
    for (const auto& channel : wav.samples) {
        EXPECT_NEAR(mmtest::toneAmplitude(channel, wav.rate, toneHz), machine::LineInSignal::kToneLevel,
                    0.05);
        EXPECT_LT(mmtest::toneAmplitude(channel, wav.rate, machine::LineInSignal::kHumHz), 0.01)
            << "no microphone hum in the recording";
    }
}

TEST_F(RecordDialogTest, ChannelsRatesAndBitsAreSentAsChosen) {
    const struct {
        int channels, quality, bits;
        const char* sentChannels;
        const char* sentRate;
        const char* sentBits;
    } cases[] = {
        {0, 0, 0, "1", "8000", "8"},
        {1, 1, 1, "2", "11025", "16"},
        {0, 2, 1, "1", "22050", "16"},
        {1, 3, 0, "2", "44100", "8"},
    };
    TRecordDialog& dialog = Open();
    bool first = true;
    // A fresh log per case starts after Choose, so it holds only that case's start and stop. Only
    // the first recording is compared command by command; later ones are checked for the four
    // format commands.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sentChannels) + " " + c.sentRate + " " + c.sentBits);
        const fs::path file = m_home / (std::string("take") + c.sentRate + ".wav");
        Choose(c.channels, c.quality, c.bits, file);
        CommandLog log;
        ClickRecord();
        ASSERT_TRUE(dialog.isRecording());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.StatisticLab->text().isEmpty(); }, 10000));
        ClickRecord();
        const std::string alias = dialog.RecordMyAudioDevice->AliasName();
        const std::string format[] = {
            "set " + alias + " channels " + c.sentChannels + " wait",
            "set " + alias + " samplespersec " + c.sentRate + " wait",
            "set " + alias + " bitspersample " + c.sentBits + " wait",
            "set " + alias + " format tag pcm wait",
        };
        if (first) {
            // The first recording of a dialog, command by command; then the statistics' queries.
            EXPECT_EQ(log.WithoutStatus(),
                      (std::vector<std::string>{
                          "open waveaudio alias " + alias + " shareable wait",
                          "set " + alias + " time format milliseconds wait",
                          "load " + alias + " " + file.string() + " wait", format[0], format[1], format[2],
                          format[3], "set " + alias + " time format bytes wait",
                          "set " + alias + " time format milliseconds wait",
                          "setpositionadvise " + alias + " on every 1000 wait",
                          "set " + alias + " time format bytes wait", "record " + alias + " overwrite notify",
                          "setpositionadvise " + alias + " off wait", "save " + alias + " wait",
                          "close " + alias + " wait"}));
            // The second-to-last command must be the final status query, which sits between save
            // and close.
            ASSERT_GE(log.commands.size(), 2u);
            EXPECT_EQ(log.commands[log.commands.size() - 2], "status " + alias + " length wait")
                << "the final statistics line between save and close";
            first = false;
        }
        for (const std::string& command : format)
            EXPECT_TRUE(log.Sent(command)) << command;
        const mmtest::WavData wav = mmtest::readWav(file);
        // The WAV channel count is the radio index plus one; 8 bits is saved as unsigned 8-bit PCM
        // and 16 bits as 16-bit PCM.
        EXPECT_EQ(wav.channels, c.channels + 1);
        EXPECT_EQ(wav.rate, std::stoi(c.sentRate));
        EXPECT_EQ(wav.format, SF_FORMAT_WAV | (c.bits ? SF_FORMAT_PCM_16 : SF_FORMAT_PCM_U8));
    }
}

// Stored values beyond the last item show the last item and are stored that way by OK. For {5, 2,
// 5}, channels 5 shows item 1 and OK stores 1. A quality with no button, such as 7 or -1, checks
// no button, and OK keeps the stored value.
TEST_F(RecordDialogTest, StoredSettingsOutsideTheChoicesAndWhatOkKeeps) {
    const struct {
        std::int16_t channels, quality, bits;
        int shownChannels, shownBits;
        std::int16_t storedChannels, storedQuality, storedBits;
    } cases[] = {
        {0, 7, 1, 0, 1, 0, 7, 1},   // no quality button: OK keeps 7
        {1, -1, 0, 1, 0, 1, -1, 0}, // nor for -1
        {5, 2, 5, 1, 1, 1, 2, 1},   // above the last item: the last one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " " + std::to_string(c.quality) + " " +
                     std::to_string(c.bits));
        // The globals are set before Open because the dialog reads them when it is built.
        RecordChannels = c.channels;
        RecordQuality = c.quality;
        RecordSampleBits = c.bits;
        TRecordDialog& dialog = Open();
        EXPECT_EQ(dialog.ChannelsRadioGroup->ItemIndex(), c.shownChannels);
        EXPECT_EQ(dialog.BitsRadioGroup->ItemIndex(), c.shownBits);
        const bool anyQuality =
            dialog.Quality8RadioButton->Checked() || dialog.Quality11RadioButton->Checked() ||
            dialog.Quality22RadioButton->Checked() || dialog.Quality44RadioButton->Checked();
        EXPECT_EQ(anyQuality, c.quality >= 0 && c.quality <= 3);
        QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
        EXPECT_EQ(RecordChannels, c.storedChannels);
        EXPECT_EQ(RecordQuality, c.storedQuality);
        EXPECT_EQ(RecordSampleBits, c.storedBits);
    }

    // Groups left without a selection record mono, 8000 samples per second, 8 bits.
    RecordChannels = -1;
    RecordQuality = 9;
    RecordSampleBits = -1;
    LastRecordingFile = (m_home / "unset.wav").string();
    TRecordDialog& dialog = Open();
    ASSERT_EQ(dialog.ChannelsRadioGroup->ItemIndex(), -1);
    CommandLog log;
    ClickRecord();
    ASSERT_TRUE(dialog.isRecording());
    ClickRecord();
    const std::string alias = dialog.RecordMyAudioDevice->AliasName();
    for (const std::string& sent :
         {"set " + alias + " channels 1 wait", "set " + alias + " samplespersec 8000 wait",
          "set " + alias + " bitspersample 8 wait"})
        EXPECT_TRUE(log.Sent(sent)) << sent;
    EXPECT_EQ(mmtest::readWav(m_home / "unset.wav").rate, 8000);
}

TEST_F(RecordDialogTest, WorkPathFollowsTheTargetFolderOnlyWhenAskedTo) {
    const fs::path folder = m_home / "My Recordings";
    std::string before;
    // The work path before any recording, which every recording must restore.
    ASSERT_EQ(mm::querySysValue(mm::kSysValueWorkPath, before), 0u);
    const struct {
        const char* name;
        bool change;
        std::string file;
        std::vector<std::string> calls;
    } cases[] = {
        {"on, with a folder",
         true,
         (folder / "a.wav").string(),
         {"query 4 " + before, "set 4 " + folder.string() + "/", "set 4 " + before}},
        {"on, without a folder", true, "b.wav", {"query 4 " + before, "set 4 " + before}},
        {"off", false, (folder / "c.wav").string(), {}},
    };
    // With the current folder at the test's home, the bare "b.wav" is created there, as the
    // absolute-path check expects.
    fs::current_path(m_home);
    TRecordDialog& dialog = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChangeTempMmos2 = c.change;
        WorkPathCalls.clear();
        Choose(0, 0, 0, c.file);
        ClickRecord();
        ASSERT_TRUE(dialog.isRecording());
        std::string during;
        mm::querySysValue(mm::kSysValueWorkPath, during);
        // While recording, the work path is the target folder with a trailing slash only in the
        // case that sets it; otherwise it is unchanged.
        EXPECT_EQ(during, c.calls.size() == 3 ? folder.string() + "/" : before);
        ClickRecord();
        EXPECT_EQ(WorkPathCalls, c.calls);
        std::string after;
        mm::querySysValue(mm::kSysValueWorkPath, after);
        EXPECT_EQ(after, before);
        EXPECT_TRUE(fs::is_regular_file(fs::absolute(c.file))) << c.file;
    }
}

// The folder part runs up to and including the last '/'. Backslashes and a drive colon are not
// separators, so "C:\REC\A.WAV" has no folder part and "/a.wav" gives "/".
TEST_F(RecordDialogTest, FolderPartEndsAtTheLastSlash) {
    const std::pair<std::string, std::string> cases[] = {
        {"/home/u/rec/a.wav", "/home/u/rec/"},
        {"REC.WAV", ""},
        {"C:REC.WAV", ""},
        {"C:\\REC\\A.WAV", ""},
        {"/a.wav", "/"},
        {"rec/", "rec/"},
    };
    for (const auto& [name, folder] : cases)
        EXPECT_EQ(folderPart(name), folder) << name;
}

TEST_F(RecordDialogTest, ErrorMidRecordingSavesNothingAndTheNextStartWorks) {
    TRecordDialog& dialog = Open();
    const fs::path file = m_home / "lost.wav";
    Choose(0, 1, 1, file);
    ClickRecord();
    ASSERT_TRUE(dialog.isRecording());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.StatisticLab->text().isEmpty(); }, 10000));

    // The driver goes: the line-in is lost and the device reports the error while recording.
    ErrorBoxWatch boxes;
    const std::string deviceDir = m_brenlo->deviceDir();
    EXPECT_EQ(m_brenlo->stop(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isRecording(); }, 10000));
    ASSERT_EQ(boxes.texts.size(), 1u) << "the device class shows the error";
    EXPECT_EQ(boxes.texts[0].toStdString(), mm::errorString(mm::kErrCaptureLost));
    EXPECT_EQ(RecordThread, nullptr);
    EXPECT_EQ(SettingsEnabled(), kAllEnabled);
    EXPECT_EQ(dialog.RecordAnimatedButton->Caption(), "~Record");
    EXPECT_FALSE(dialog.RecordAnimatedButton->Animating());
    // The error ends the recording without a save, so the target is never created.
    EXPECT_FALSE(fs::exists(file)) << "nothing is saved after an error";

    // The new process reuses the old device folder. The test waits until the line-in socket exists
    // there, then tunes again, since the new process starts untuned.
    m_stoppedBrenlo = std::move(m_brenlo); // owns the device folder: it goes last
    m_brenlo = std::make_unique<BrenloProcess>(deviceDir, std::vector<std::string>{"--card", "fmi"});
    ASSERT_TRUE(m_brenlo->started()) << m_brenlo->errors();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return fs::exists(fs::path(deviceDir) / linein::kLineInName); }, 10000));
    TunerSetFrequency(kStationMHz, false);
    ClickRecord();
    ASSERT_TRUE(dialog.isRecording()) << "a start after the error end";
    EXPECT_FALSE(MicrophoneIn(*m_brenlo));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.StatisticLab->text().isEmpty(); }, 10000));
    ClickRecord();
    EXPECT_TRUE(MicrophoneIn(*m_brenlo));
    // Quality 1 from Choose gives 11025, and the second recording shows no further box.
    EXPECT_EQ(mmtest::readWav(file).rate, 11025);
    EXPECT_EQ(boxes.texts.size(), 1u);
}

TEST_F(RecordDialogTest, TypedTrailingBlankNamesItsOwnFileAndLeavesTheOtherAlone) {
    TRecordDialog& dialog = Open();
    const fs::path victim = m_home / "victim.wav";
    std::ofstream(victim) << "an earlier take";
    Choose(0, 0, 0, m_home / "placeholder");
    dialog.SaveFileNameEdit->clear();
    dialog.SaveFileNameEdit->setFocus();
    // Typed key by key as a user would. The trailing blank stays in the name, so the recording
    // goes to "victim.wav " and the file with the earlier take is left untouched.
    QTest::keyClicks(dialog.SaveFileNameEdit, QString::fromStdString(victim.string() + " "));
    SaveScreenshot(&dialog, QStringLiteral("record_dialog_trailing_blank"));
    ClickRecord();
    ASSERT_TRUE(dialog.isRecording());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.StatisticLab->text().isEmpty(); }, 10000));
    ClickRecord();
    EXPECT_EQ(fs::file_size(victim), std::string("an earlier take").size()) << "victim.wav keeps its bytes";
    EXPECT_EQ(mmtest::readWav(m_home / "victim.wav ").rate, 8000) << "the recording has the typed name";
}

// The target's folder goes while recording: the save fails, and the user learns where the recording
// is and how much of it there is. The multimedia system's text is the same in either language.
TEST_F(RecordDialogTest, FailedSaveNamesTheKeptRecordingAndKeepsItsSize) {
    // The work path is where the XDG_CACHE_HOME from SetUp places it; a failed save leaves the
    // recording there.
    const fs::path work = m_home / "cache" / "korvane";
    for (const char* language : {"eng", "rus"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(LoadLanguageTexts(language));
        TRecordDialog& dialog = Open();
        const fs::path folder = m_home / (std::string("takes-") + language);
        fs::create_directories(folder);
        Choose(0, 0, 1, folder / "take.wav"); // 16000 bytes a second
        ClickRecord();
        ASSERT_TRUE(dialog.isRecording());
        // Mono at 8000 samples and 16 bits is 16000 bytes a second, so 8 KB takes about half a
        // second.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ShownKilobytes(dialog.StatisticLab->text()) >= 8; }, 10000))
            << dialog.StatisticLab->text().toStdString();
        // Removing the target folder mid-recording makes the save fail when the stop comes.
        fs::remove_all(folder);

        ErrorBoxWatch boxes;
        boxes.screenshot = QStringLiteral("record_dialog_save_failed_box_%1").arg(language);
        ClickRecord();
        EXPECT_FALSE(dialog.isRecording());
        std::vector<fs::path> kept;
        for (const auto& entry : fs::directory_iterator(work))
            kept.push_back(entry.path());
        ASSERT_EQ(kept.size(), 1u) << "the recording stays in the work path";
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0].toStdString(),
                  "Cannot save the file; the recording is kept in the work path: " + kept[0].string());

        // The line still shows the size read before the stop, so it must be at least 8 KB and no
        // more than the kept file's data.
        const QString line = dialog.StatisticLab->text();
        SaveScreenshot(&dialog, QStringLiteral("record_dialog_save_failed_%1").arg(language));
        EXPECT_TRUE(line.startsWith(LangText(99) + " ") && line.endsWith(" " + LangText(100)))
            << line.toStdString();
        const mmtest::WavData wav = mmtest::readWav(kept[0]);
        EXPECT_EQ(wav.rate, 8000) << "the kept file is the whole recording";
        EXPECT_GE(ShownKilobytes(line), 8) << "the size read last, not the reopened device's 0";
        EXPECT_LE(ShownKilobytes(line), std::llround((fs::file_size(kept[0]) - 44) / 1024.0));
        fs::remove(kept[0]);
    }
    LoadLanguageTexts("eng");
}

TEST_F(RecordDialogTest, FailedStartLeavesTheOldFileDeletedAndUndoesItsSteps) {
    ChangeTempMmos2 = true;
    TRecordDialog& dialog = Open();
    const fs::path file = m_home / "My Recordings" / "old.wav";
    std::ofstream(file) << "an older take";
    Choose(1, 3, 1, file);
    CommandLog log;
    // The record command is refused after the old file was deleted and the work path set. The
    // start must then undo its steps: the third work-path call restores the queried value, the
    // microphone goes back in, and no thread is left.
    log.refuse["record " + std::string(dialog.RecordMyAudioDevice->AliasName()) + " overwrite notify"] =
        mm::kErrCaptureUnavailable;
    ErrorBoxWatch boxes;
    ClickRecord();
    EXPECT_FALSE(dialog.isRecording());
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_FALSE(fs::exists(file)) << "deleted at the start and not brought back";
    EXPECT_EQ(RecordThread, nullptr);
    EXPECT_TRUE(MicrophoneIn(*m_brenlo));
    ASSERT_EQ(WorkPathCalls.size(), 3u);
    // substr strips "query 4 " so that the restored value can be compared with the queried one.
    EXPECT_EQ(WorkPathCalls[2], "set 4 " + WorkPathCalls[0].substr(std::string("query 4 ").size()));
    EXPECT_EQ(SettingsEnabled(), kAllEnabled);
    EXPECT_EQ(dialog.RecordAnimatedButton->Caption(), "~Record");
}

// A line-in whose listener never takes a connection (its backlog is full), beside the real TUNE$:
// the Record click gives up after a bounded wait and shows the error of a missing capture device.
TEST_F(RecordDialogTest, LineInThatNeverAcceptsCostsTheClickABoundedWait) {
    // A folder holding a link to the real TUNE$ and a line-in socket that never accepts. With a
    // backlog of 0 and the filler's connection occupying it, no further connection is taken.
    const fs::path jammed = m_home / "jammed";
    fs::create_directory(jammed);
    fs::permissions(jammed, fs::perms::owner_all);
    fs::create_symlink(fs::path(m_brenlo->deviceDir()) / "TUNE$", jammed / "TUNE$");
    int listener = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    const int filler = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (jammed / linein::kLineInName).string();
    // The address was zero-initialized, so the copied path ends in a null byte as long as it is
    // shorter than sun_path.
    path.copy(address.sun_path, path.size());
    const auto* named = reinterpret_cast<const sockaddr*>(&address);
    ASSERT_EQ(::bind(listener, named, sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    ASSERT_EQ(::connect(filler, named, sizeof address), 0) << "the one place in the backlog is taken";
    ::setenv("TUNE_DEVICE_DIR", jammed.c_str(), 1);

    // Should the click wait without end, the listener goes after a while, which ends the wait.
    std::promise<void> clicked;
    // If the click has not returned after 20 s, the watchdog closes the listener to end the wait.
    // Setting `listener` to -1 makes the final cleanup skip the close.
    std::thread watchdog([&listener, done = clicked.get_future()] {
        if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
            ::close(std::exchange(listener, -1));
    });
    TRecordDialog& dialog = Open();
    Choose(1, 3, 1, m_home / "jammed.wav");
    ErrorBoxWatch boxes;
    boxes.screenshot = "record_dialog_line_in_never_accepts";
    QElapsedTimer click;
    click.start();
    ClickRecord();
    const qint64 waitedMs = click.elapsed();
    clicked.set_value();
    watchdog.join();
    std::cout << "Record click on a line-in that never accepts: " << waitedMs << " ms\n";
    // The wait is also stored as a property in the test report.
    RecordProperty("record_click_ms", static_cast<int>(waitedMs));

    // The bound is half the watchdog's 20 s, so a click freed only by the watchdog still fails.
    EXPECT_LT(waitedMs, 10000) << "the window froze on the line-in";
    EXPECT_FALSE(dialog.isRecording());
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0].toStdString(), mm::errorString(mm::kErrCaptureUnavailable));
    EXPECT_EQ(SettingsEnabled(), kAllEnabled);
    EXPECT_FALSE(fs::exists(m_home / "jammed.wav"));
    ::close(filler);
    if (listener >= 0)
        ::close(listener);
}

TEST_F(RecordDialogTest, RecordButtonNeedsAFileName) {
    // An empty stored name leaves Record disabled. Typing one character enables it, erasing it
    // disables it again, and OK then stores the empty name.
    LastRecordingFile.clear();
    TRecordDialog& dialog = Open();
    EXPECT_FALSE(dialog.RecordAnimatedButton->isEnabled()) << "an empty stored name";
    dialog.SaveFileNameEdit->setFocus();
    QTest::keyClicks(dialog.SaveFileNameEdit, "a");
    EXPECT_TRUE(dialog.RecordAnimatedButton->isEnabled());
    QTest::keyClick(dialog.SaveFileNameEdit, Qt::Key_Backspace);
    EXPECT_FALSE(dialog.RecordAnimatedButton->isEnabled());
    QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
    EXPECT_EQ(LastRecordingFile, "");

    LastRecordingFile = "/tmp/x.wav";
    EXPECT_TRUE(Open().RecordAnimatedButton->isEnabled()) << "a stored name";
}

TEST_F(RecordDialogTest, BrowseChoosesTheFileInTheCurrentLanguage) {
    ASSERT_TRUE(LoadLanguageTexts("rus"));
    LastRecordingFile = (m_home / "My Recordings" / "first.wav").string();
    TRecordDialog& dialog = Open();
    QString title;
    QString typedName;
    // The save dialog opens on the file part of the edit's name. The typed "second" comes back as
    // second.wav in the same folder, and the window title is the current language's text 65.
    OnNextModal([&](QWidget* modal) {
        ASSERT_EQ(modal, dialog.WaveSaveDialog);
        title = dialog.WaveSaveDialog->windowTitle();
        typedName = dialog.WaveSaveDialog->FileNameEdit()->text();
        SaveScreenshot(modal, QStringLiteral("record_dialog_browse_russian"));
        dialog.WaveSaveDialog->FileNameEdit()->setText(QStringLiteral("second"));
        QTest::mouseClick(dialog.WaveSaveDialog->OkButton(), Qt::LeftButton);
    });
    QTest::mouseClick(dialog.BrowseBitBtn, Qt::LeftButton);
    EXPECT_EQ(title, LangText(65));
    EXPECT_EQ(typedName, "first.wav") << "opens on the edit's name";
    EXPECT_EQ(dialog.SaveFileNameEdit->text().toStdString(),
              (m_home / "My Recordings" / "second.wav").string());
    EXPECT_TRUE(dialog.RecordAnimatedButton->isEnabled());

    // With an empty edit the save dialog keeps its name; Cancel changes nothing.
    dialog.SaveFileNameEdit->clear();
    OnNextModal([&](QWidget*) {
        typedName = dialog.WaveSaveDialog->FileNameEdit()->text();
        QTest::mouseClick(dialog.WaveSaveDialog->CancelButton(), Qt::LeftButton);
    });
    QTest::mouseClick(dialog.BrowseBitBtn, Qt::LeftButton);
    EXPECT_EQ(typedName, "second.wav");
    EXPECT_TRUE(dialog.SaveFileNameEdit->text().isEmpty());
    EXPECT_FALSE(dialog.RecordAnimatedButton->isEnabled());
    LoadLanguageTexts("eng");
}

TEST_F(RecordDialogTest, StatisticsRoundKilobytesAndShowTheTimeOfDay) {
    // Half a kilobyte rounds up: 511 -> 0, 512 -> 1, 1535 -> 1, 1536 -> 2, and 3000000000 / 1024 =
    // 2929687.5 -> 2929688.
    const std::pair<std::int64_t, std::int64_t> sizes[] = {{0, 0},    {511, 0},  {512, 1},
                                                           {1535, 1}, {1536, 2}, {3'000'000'000, 2'929'688}};
    for (const auto& [bytes, kb] : sizes)
        EXPECT_EQ(roundedKilobytes(bytes), kb) << bytes;
    // The argument is in days, and only its fraction counts. 25/24 leaves 1/24 of a day, which is
    // 01:00:00. 86399.4 s is truncated to 23:59:59 whatever the whole days.
    EXPECT_EQ(timeOfDayText(25.0L / 24), "01:00:00") << "the hours of the day";
    EXPECT_EQ(timeOfDayText(65.0L / 86400), "00:01:05");
    EXPECT_EQ(timeOfDayText(45'000.0L + 86'399.4L / 86400), "23:59:59");
    EXPECT_EQ(decimalLength("880"), 880);
    // Any character that is not a digit, including a leading blank, and the empty string give no
    // length.
    for (const char* text : {"???", "", "88x", " 88"})
        EXPECT_EQ(decimalLength(text), std::nullopt) << text;

    // Through the dialog: the line for each size, and an unreadable length keeps the last line.
    TRecordDialog& dialog = Open();
    CommandLog log;
    // A hand-made record thread supplies the time text, so ShowStatistic can be called without
    // recording. It is reset at the end so the teardown check holds.
    RecordThread = TThread::Create<TRecordThread>();
    RecordThread->TimeText = "00:01:05";
    for (const auto& [bytes, kb] : sizes) {
        log.lengthAnswer = std::to_string(bytes);
        dialog.ShowStatistic();
        EXPECT_EQ(dialog.StatisticLab->text(), QStringLiteral("Recorded: 00:01:05 , %1 KB.").arg(kb));
    }
    // An unreadable length leaves the previous line, which still shows the last size, 2929688 KB.
    log.lengthAnswer = "???";
    dialog.ShowStatistic();
    EXPECT_EQ(dialog.StatisticLab->text(), "Recorded: 00:01:05 , 2929688 KB.");
    RecordThread.reset();
}

TEST_F(RecordDialogTest, ClosingTheDialogWhileRecordingStopsAndSaves) {
    TRecordDialog& dialog = Open();
    const fs::path file = m_home / "closed.wav";
    Choose(0, 2, 1, file);
    ClickRecord();
    ASSERT_TRUE(dialog.isRecording());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.StatisticLab->text().isEmpty(); }, 10000));
    // Closing the dialog stops the recording and saves it. The thread is gone, the microphone is
    // back, and the file has the 22050 rate of quality 2.
    dialog.close();
    EXPECT_FALSE(dialog.isRecording());
    EXPECT_EQ(RecordThread, nullptr);
    EXPECT_TRUE(MicrophoneIn(*m_brenlo));
    EXPECT_EQ(mmtest::readWav(file).rate, 22050);
}

TEST_F(RecordDialogTest, EveryTextFollowsTheLanguage) {
    const struct {
        const char* code;
        const char* title;
        const char* record;
        const char* screenshot;
    } cases[] = {
        {"eng", "Recording", "~Record", "record_dialog_english"},
        {"rus", "Запись", "~Запись", "record_dialog_russian"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(LoadLanguageTexts(c.code));
        TRecordDialog& dialog = Open();
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(dialog.RecordAnimatedButton->Caption(), QString::fromUtf8(c.record));
        // Channel captions, the quality caption, the file label and the browse tooltip come from
        // the loaded language texts. The bit captions are fixed.
        EXPECT_EQ(dialog.ChannelsRadioGroup->Items(), (QStringList{LangText(50), LangText(51)}));
        EXPECT_EQ(dialog.BitsRadioGroup->Items(), (QStringList{"8", "16"})) << "fixed in the form";
        EXPECT_EQ(dialog.Quality44RadioButton->Caption(), LangText(57));
        EXPECT_EQ(dialog.SoundFileNameLab->Caption(), LangText(58));
        EXPECT_EQ(dialog.BrowseBitBtn->toolTip(), LangText(60));
        SaveScreenshot(&dialog, QString::fromLatin1(c.screenshot));
    }
    LoadLanguageTexts("eng");
}

} // namespace
