// The program ends (its message loop is told to quit) while the recording dialog, opened from the
// main window's Record button, records: the recording is stopped and saved, no record thread is
// left, and the microphone is back in the driver's recording inputs. Alone in its executable, as
// it ends the application's message loop.
#include "tests/mm/MmFixture.h"
#include "tests/support/BrenloProcess.h"
#include "tests/support/UiTestSupport.h"
#include "ui/ProgramModules.h"

#include "core/StationTable.h"
#include "core/TunerGlobals.h"
#include "core/TunerSettings.h"
#include "platform/classlib/Help.h"
#include "platform/dos/DosCalls.h"
#include "platform/machine/LineInSignal.h"
#include "ui/GlyphBtn.h"
#include "ui/MainWindowResources.h"
#include "ui/QostLangRes.h"
#include "ui/Seven.h"
#include "ui/UiResources.h"
#include "ui/ZVAbout.h"
#include "ui/ZVMAIN.h"
#include "ui/ZVStName.h"
#include "ui/mldialog.h"
#include "ui/recording/ZVRECORD.h"
#include "ui/zvsetfrq.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

TEST(RecordAtProgramEnd, RunningRecordingIsStoppedAndSavedWhenTheProgramEnds) {
    InitProgramModules();
    classlib::SetHelpFile(QCoreApplication::applicationDirPath() + "/Korvane.HLP");

    std::string pattern = (fs::temp_directory_path() / "korvane-record-end-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path home = pattern;
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    SetProgramFilePath((home / "Korvane").string());
    const fs::path file = home / "evening news.wav";
    std::ofstream(home / "Korvane.INI") << "[Hardware]\nType of Tuner=0\n[Record]\nChannels=1\nQuality=3\n"
                                           "Sample bits=1\nLast Recording File="
                                        << file.string() << "\n";
    ResetTunerGlobals();
    ClearStations();
    dos::setCurrentDos(nullptr);
    testsupport::BrenloProcess brenlo({"--card", "fmi"});
    ASSERT_TRUE(brenlo.started()) << brenlo.errors();
    ::setenv("TUNE_DEVICE_DIR", brenlo.deviceDir().c_str(), 1);

    // The about box of every start, then the recording dialog.
    OnNextModal([](QWidget*) { QTest::mouseClick(AboutBox1->OkButton, Qt::LeftButton); });
    Form1 = new TForm1;
    QPointer<TForm1> mainForm = Form1;
    Form1->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
    CurrentFrequency = 95.5;
    Form1->SetVisFreq();
    if (brenlo.snapshot().at("card.muted") == "1")
        QTest::mouseClick(Form1->MuteGlyphButton, Qt::LeftButton); // the radio plays
    ASSERT_EQ(brenlo.snapshot().at("card.muted"), "0");

    bool recorded = false;
    OnNextModal([&](QWidget* modal) {
        ASSERT_EQ(modal, RecordDialog);
        EXPECT_EQ(RecordDialog->SaveFileNameEdit->text().toStdString(), file.string()) << "from the settings";
        QTest::mouseClick(RecordDialog->RecordAnimatedButton, Qt::LeftButton);
        ASSERT_TRUE(RecordDialog->isRecording());
        auto* poll = new QTimer(RecordDialog);
        QObject::connect(poll, &QTimer::timeout, [&recorded, poll] {
            if (RecordDialog->StatisticLab->text().contains(QStringLiteral("00:00:01"))) {
                poll->stop();
                recorded = true;
                SaveScreenshot(RecordDialog, QStringLiteral("record_dialog_from_main_window"));
                // The program ends with the dialog open and recording; the main window's question
                // on closing is answered Yes (the radio plays on).
                OnNextModal(
                    [](QWidget* box) {
                        if (auto* yes = box->findChild<classlib::TBitBtn*>(
                                QStringLiteral("MessageButton%1").arg(classlib::bkYes)))
                            QTest::mouseClick(yes, Qt::LeftButton);
                    },
                    RecordDialog);
                QCoreApplication::quit();
            }
        });
        poll->start(20);
    });
    QTimer::singleShot(0, [] { QTest::mouseClick(Form1->RecordSpeedButton, Qt::LeftButton); });
    QApplication::exec();

    EXPECT_TRUE(recorded);
    EXPECT_EQ(RecordDialog, nullptr) << "the dialog is freed when its opening returns";
    EXPECT_EQ(RecordThread, nullptr) << "no record thread is left";
    const auto state = brenlo.snapshot();
    EXPECT_EQ(std::stoi(state.at("mixer.3D"), nullptr, 16) & 1, 1) << "the microphone is back";
    const mmtest::WavData wav = mmtest::readWav(file);
    ASSERT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.rate, 44100);
    EXPECT_GE(wav.seconds(), 1.0);
    EXPECT_NEAR(mmtest::toneAmplitude(wav.samples[0], wav.rate, machine::LineInSignal::toneHz(95'500'000)),
                machine::LineInSignal::kToneLevel, 0.05);

    delete mainForm.data();
    Form1 = nullptr;
    ::unsetenv("TUNE_DEVICE_DIR");
    SetProgramFilePath("");
    fs::remove_all(home);
}
