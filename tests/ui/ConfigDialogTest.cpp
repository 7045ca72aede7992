// The configuration dialog run as the main window runs it, against the real BRENLO on the emulated
// PC: the checks read the ports the driver holds and what the emulated card was tuned to.
#include "tests/support/BrenloProcess.h"
#include "tests/support/UiTestSupport.h"

#include "core/StationTable.h"
#include "core/TunerControl.h"
#include "core/TunerDevice.h"
#include "core/TunerGlobals.h"
#include "core/TunerSettings.h"
#include "platform/classlib/Help.h"
#include "ui/QostLangRes.h"
#include "ui/ZVConfig.h"
#include "ui/mldialog.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace classlib;
using testsupport::BrenloProcess;

namespace {

// Fixture shared by every dialog test. It resets the tuner globals and the station memory, loads
// the English texts, and sets the two port settings that the first test reads back as "384" and
// "220". The temporary folder holds both the program path and a device folder that does not exist,
// so a test has no driver unless it calls UseDriver.
class ConfigDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InitZVConfig();
        InitMlDialog();
        InitQostLangRes();
        ResetTunerGlobals();
        ClearStations();
        LanguageName = "eng";
        LoadLanguageTexts(LanguageName);
        TunerPortSetting = 0x384;
        SbPortSetting = 0x220;
        dos::setCurrentDos(nullptr);
        // No driver unless a test starts one: an empty device folder.
        ASSERT_TRUE(m_folder.isValid());
        ::setenv("TUNE_DEVICE_DIR", m_folder.filePath("no-device").toLocal8Bit().constData(), 1);
        // Settings written on OK go under this temporary folder, so IniExists starts false in each
        // test. The last test points the path into a folder that does not exist, which makes that
        // write fail.
        SetProgramFilePath(m_folder.filePath("Korvane").toStdString());
        // The help file sits next to the test executable; the Help button test reads the topic the
        // help window opens on.
        SetHelpFile(QCoreApplication::applicationDirPath() + "/Korvane.HLP");
    }
    void TearDown() override {
        // Closing the help window and unsetting the variable keeps one test's help window and
        // driver folder from reaching the next. The open count must be back to 0, which holds only
        // if every tuner open made during the test was closed.
        CloseHelpWindow();
        SetProgramFilePath("");
        ::unsetenv("TUNE_DEVICE_DIR");
        EXPECT_EQ(TunerOpenCount, 0);
    }

    // Every test that expects the driver's ports to change calls this before opening the dialog or
    // sending a tune.
    static void UseDriver(const BrenloProcess& brenlo) {
        ::setenv("TUNE_DEVICE_DIR", brenlo.deviceDir().c_str(), 1);
    }
    // A missing file and an unreadable one both give an empty array, so tests that care whether
    // the file exists use IniExists instead.
    static QByteArray IniBytes() {
        QFile file(QString::fromStdString(SettingsFileName()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static bool IniExists() { return QFile::exists(QString::fromStdString(SettingsFileName())); }

    QTemporaryDir m_folder;
};

// Runs the dialog through the main window's entry point; `inside` acts on it while it is shown.
int RunDialog(const std::function<void(TTunerConfigDialog*)>& inside) {
    // The callback reads the TunerConfigDialog global when the dialog is shown, not here, so it
    // sees the dialog that RunTunerConfigDialog made. `inside` must close the dialog by a click or
    // a key, or the modal call keeps waiting. Capturing it by reference works because the callback
    // only runs inside that call.
    OnNextModal([&](QWidget*) { inside(TunerConfigDialog); });
    return RunTunerConfigDialog(nullptr);
}

// Clearing goes through a Backspace key press rather than setText, so the edit handles it as
// typing, and Retype(edit, "") leaves the edit empty. In the first test, "3a0" typed into the
// tuner field reads back as "3A0".
void Retype(TEdit* edit, const QString& keys) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, keys);
}

// Clicks the way a user does: on the box or circle, not in the empty right part of the control.
void ClickChoice(QAbstractButton* button) {
    // x = 6 lands on the indicator at the left edge, and y on the middle line.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Holds the message box's label text, which stays empty if the box has no MessageLabel, and every
// button caption in the order found.
struct BoxSeen {
    QString message;
    QStringList captions;
};

// Answers the next message box opened from the dialog by the button with that caption.
void AnswerNextBox(const QString& answer, BoxSeen& seen) {
    // This has to be registered before the click that opens the box, because that click does not
    // return until the box is closed. The caption must match exactly, tilde included. With no
    // match the box gets Escape, so a wrong caption shows up in the checks instead of blocking the
    // test.
    OnNextModal(
        [answer, &seen](QWidget* box) {
            if (auto* label = box->findChild<TLabel*>(QStringLiteral("MessageLabel")))
                seen.message = label->Caption();
            TBitBtn* chosen = nullptr;
            for (TBitBtn* b : box->findChildren<TBitBtn*>()) {
                seen.captions << b->Caption();
                if (b->Caption() == answer)
                    chosen = b;
            }
            if (chosen)
                QTest::mouseClick(chosen, Qt::LeftButton);
            else
                QTest::keyClick(box, Qt::Key_Escape);
        },
        TunerConfigDialog);
}

// Before the dialog, a tune to 95.0 reaches the card at 0x384, so the card's frequency is not
// empty. After OK moves the driver's tuner port to 0x3A0, a tune to 100.0 leaves the card's
// frequency at the earlier value.
TEST_F(ConfigDialogTest, TypedTunerPortMovesTheDriverAndTheCardNoLongerHearsTunes) {
    BrenloProcess brenlo;
    ASSERT_TRUE(brenlo.started()) << brenlo.errors();
    UseDriver(brenlo);
    // Both flags are true, so both edits start enabled, as checked below.
    UseSelectedTunerPort = true;
    UseSelectedSbPort = true;
    TunerSetFrequency(95.0, false);
    const std::string heard = brenlo.snapshot()["card.frequency_hz"];
    ASSERT_FALSE(heard.empty()) << "the card at 0x384 hears the tune";

    QString tunerShown, sbShown, tunerTyped, sbTyped;
    bool tunerEnabled = false, sbEnabled = false;
    const int result = RunDialog([&](TTunerConfigDialog* d) {
        tunerShown = d->TunerPortEditLine->text();
        sbShown = d->SBPortEdit->text();
        tunerEnabled = d->TunerPortEditLine->isEnabled();
        sbEnabled = d->SBPortEdit->isEnabled();
        Retype(d->TunerPortEditLine, "3a0");
        // Keys typed after "3A0" are rejected: g, space and minus leave the text at "3A0", and "G
        // -x" adds nothing to the sound card field's "220".
        QTest::keyClicks(d->TunerPortEditLine, "g -");
        QTest::keyClicks(d->SBPortEdit, "G -x");
        tunerTyped = d->TunerPortEditLine->text();
        sbTyped = d->SBPortEdit->text();
        SaveScreenshot(d, "config-dialog-english");
        QTest::mouseClick(d->OkButton, Qt::LeftButton);
    });
    EXPECT_EQ(result, cmOK);
    EXPECT_EQ(tunerShown, "384");
    EXPECT_EQ(sbShown, "220");
    EXPECT_TRUE(tunerEnabled && sbEnabled);
    EXPECT_EQ(tunerTyped, "3A0");
    EXPECT_EQ(sbTyped, "220");
    EXPECT_EQ(TunerPortSetting, 0x3A0);
    EXPECT_EQ(SbPortSetting, 0x220);
    auto state = brenlo.snapshot();
    // The driver reports each port as four upper-case hex digits.
    EXPECT_EQ(state["driver.TunerPort"], "03A0");
    EXPECT_EQ(state["driver.SbPort"], "0220");

    TunerSetFrequency(100.0, false);
    EXPECT_EQ(brenlo.snapshot()["card.frequency_hz"], heard) << "the tune went to 0x3A0";
}

// Each case gives the driver's start arguments, the stored ports and check boxes before the
// dialog, and the edits to make. It then gives what must be stored, what the driver must hold, and
// what a reopened dialog shows. A checked box sends its port; an unchecked one keeps the typed
// value stored but gives the driver 0384 or 0220. Example: case two types "300" and unchecks the
// tuner box, so 0x300 is stored, the driver gets 0384, and the sound card port 0230 is still sent.
TEST_F(ConfigDialogTest, OkStoresTheFieldsAndSetsOrResetsEachDriverPort) {
    struct Case {
        const char* what;
        std::vector<std::string> boot;
        std::uint16_t tuner, sb;
        bool useTuner, useSb;
        std::function<void(TTunerConfigDialog*)> edit;
        std::uint16_t tunerAfter, sbAfter;
        const char *driverTuner, *driverSb;
        QString tunerShownAgain, sbShownAgain;
    };
    const Case cases[] = {
        {"emptied field keeps the setting and sends it",
         {},
         0x30C,
         0x240,
         true,
         true,
         [](TTunerConfigDialog* d) { Retype(d->TunerPortEditLine, ""); },
         0x30C,
         0x240,
         "030C",
         "0240",
         "30C",
         "240"},
        {"unchecked box resets that port only",
         {"240", "388"},
         0x30C,
         0x230,
         true,
         true,
         [](TTunerConfigDialog* d) {
             Retype(d->TunerPortEditLine, "300");
             ClickChoice(d->OnTunerCheckBox);
             EXPECT_FALSE(d->TunerPortEditLine->isEnabled());
             EXPECT_TRUE(d->SBPortEdit->isEnabled());
         },
         0x300,
         0x230,
         "0384",
         "0230",
         "300",
         "230"},
        {"0 is stored and shown empty",
         {"240", "388"},
         0x384,
         0x240,
         true,
         false,
         [](TTunerConfigDialog* d) {
             // The sound card box starts unchecked here, so it is checked to enable the edit, then
             // unchecked again. 0 is stored, and because the box is unchecked the driver's port
             // goes back to 0220. Reopened, 0 shows as an empty field.
             ClickChoice(d->OnSBCheckBox);
             Retype(d->SBPortEdit, "0");
             ClickChoice(d->OnSBCheckBox);
         },
         0x384,
         0,
         "0384",
         "0220",
         "384",
         ""},
        {"the sound card field keeps the case typed",
         {},
         0x384,
         0x220,
         true,
         true,
         [](TTunerConfigDialog* d) {
             // Unlike the tuner field, this field keeps lower case as typed. The stored value is
             // still 0x2A0, and the field reopens as "2A0".
             Retype(d->SBPortEdit, "2a0");
             EXPECT_EQ(d->SBPortEdit->text(), "2a0");
         },
         0x384,
         0x2A0,
         "0384",
         "02A0",
         "384",
         "2A0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts a new driver with its own arguments, and that driver is gone at the end
        // of the iteration, so no port survives into the next case.
        BrenloProcess brenlo(c.boot);
        ASSERT_TRUE(brenlo.started()) << brenlo.errors();
        UseDriver(brenlo);
        TunerPortSetting = c.tuner;
        SbPortSetting = c.sb;
        UseSelectedTunerPort = c.useTuner;
        UseSelectedSbPort = c.useSb;
        EXPECT_EQ(RunDialog([&](TTunerConfigDialog* d) {
                      c.edit(d);
                      QTest::mouseClick(d->OkButton, Qt::LeftButton);
                  }),
                  cmOK);
        EXPECT_EQ(TunerPortSetting, c.tunerAfter);
        EXPECT_EQ(SbPortSetting, c.sbAfter);
        auto state = brenlo.snapshot();
        EXPECT_EQ(state["driver.TunerPort"], c.driverTuner);
        EXPECT_EQ(state["driver.SbPort"], c.driverSb);

        // Escape on a fresh dialog gives cmCancel and changes nothing; the texts show what the
        // dialog reads from the stored settings.
        QString tunerAgain, sbAgain;
        EXPECT_EQ(RunDialog([&](TTunerConfigDialog* d) {
                      tunerAgain = d->TunerPortEditLine->text();
                      sbAgain = d->SBPortEdit->text();
                      QTest::keyClick(d, Qt::Key_Escape);
                  }),
                  cmCancel);
        EXPECT_EQ(tunerAgain, c.tunerShownAgain);
        EXPECT_EQ(sbAgain, c.sbShownAgain);
    }
}

// The load button puts 384 and 220 into the edits and into the driver at once, while the dialog is
// still open. Cancel afterwards keeps those ports stored and sent. It leaves the check boxes, the
// card type and the other flag as they were, and writes no settings file.
TEST_F(ConfigDialogTest, LoadFromDriverTakesEffectAtOnceAndOutlivesCancel) {
    BrenloProcess brenlo({"240", "388"});
    ASSERT_TRUE(brenlo.started()) << brenlo.errors();
    UseDriver(brenlo);
    TunerPortSetting = 0x30C;
    SbPortSetting = 0x230;
    UseSelectedTunerPort = true;
    UseSelectedSbPort = false;
    CardType = 1;
    ChangeTempMmos2 = true;

    QString tuner, sb;
    // These start opposite to the expected values, so the checks prove the callback really read
    // the boxes.
    bool tunerBox = false, sbBox = true;
    std::map<std::string, std::string> whileOpen;
    const int result = RunDialog([&](TTunerConfigDialog* d) {
        QTest::mouseClick(d->LoadDefPortBitBtn, Qt::LeftButton);
        tuner = d->TunerPortEditLine->text();
        sb = d->SBPortEdit->text();
        tunerBox = d->OnTunerCheckBox->Checked();
        sbBox = d->OnSBCheckBox->Checked();
        whileOpen = brenlo.snapshot();
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    EXPECT_EQ(result, cmCancel);
    EXPECT_EQ(tuner, "384");
    EXPECT_EQ(sb, "220");
    EXPECT_TRUE(tunerBox);
    EXPECT_FALSE(sbBox);
    EXPECT_EQ(whileOpen["driver.TunerPort"], "0384");
    EXPECT_EQ(whileOpen["driver.SbPort"], "0220");
    auto state = brenlo.snapshot();
    EXPECT_EQ(state["driver.TunerPort"], "0384");
    EXPECT_EQ(state["driver.SbPort"], "0220");
    EXPECT_EQ(TunerPortSetting, 0x384);
    EXPECT_EQ(SbPortSetting, 0x220);
    EXPECT_TRUE(UseSelectedTunerPort);
    EXPECT_FALSE(UseSelectedSbPort);
    EXPECT_EQ(CardType, 1);
    EXPECT_TRUE(ChangeTempMmos2);
    EXPECT_FALSE(IniExists()) << "Cancel writes no settings";
}

// There is no UseDriver call, so the device folder from SetUp does not exist. The load button then
// leaves the tuner edit at the stored 30C and the sound card edit at 220, and shows no message
// box.
TEST_F(ConfigDialogTest, WithoutTheDriverNothingChangesAndNothingIsReported) {
    TunerPortSetting = 0x30C;
    UseSelectedTunerPort = true;
    QString tuner, sb;
    const int result = RunDialog([&](TTunerConfigDialog* d) {
        QTest::mouseClick(d->LoadDefPortBitBtn, Qt::LeftButton);
        tuner = d->TunerPortEditLine->text();
        sb = d->SBPortEdit->text();
        QTest::mouseClick(d->OkButton, Qt::LeftButton); // a message box would hang here
    });
    EXPECT_EQ(result, cmOK);
    EXPECT_EQ(tuner, "30C");
    EXPECT_EQ(sb, "220");
    EXPECT_EQ(TunerPortSetting, 0x30C);
    EXPECT_TRUE(IniExists()) << "OK writes the settings";
}

// Choosing Russian switches the dialog's texts and its message boxes at once. Answering No keeps
// the station, and Cancel puts every language global back. The second run confirms with OK, which
// keeps Russian and saves its name in the settings file.
TEST_F(ConfigDialogTest, RussianPreviewReachesTheQuestionAndCancelBringsEveryTextBack) {
    AddStation(101.0, "Radio One");
    // These copies are taken before the dialog, so the checks after Cancel can compare whole
    // tables.
    const auto englishTexts = LanguageTexts;
    const auto englishButtons = MsgButtonCaptions;
    const std::string englishWarning = MsgTitleWarning;

    bool englishChecked = false, russianChecked = false;
    QString russianName, title, clearCaption, groupCaption;
    BoxSeen box;
    const int result = RunDialog([&](TTunerConfigDialog* d) {
        englishChecked = d->EnglishLangRadioButton->Checked();
        russianName = d->RussianLangRadioButton->text();
        ClickChoice(d->RussianLangRadioButton);
        russianChecked = d->RussianLangRadioButton->Checked() && !d->EnglishLangRadioButton->Checked();
        title = d->windowTitle();
        clearCaption = d->ClearMemoryButton->Caption();
        groupCaption = d->CardRadioGroup->Caption();
        SaveScreenshot(d, "config-dialog-russian");
        // The Clear memory click below blocks until this answer closes the box, so the answer is
        // registered first.
        AnswerNextBox(QString::fromUtf8("~Нет"), box);
        QTest::mouseClick(d->ClearMemoryButton, Qt::LeftButton);
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    EXPECT_EQ(result, cmCancel);
    EXPECT_TRUE(englishChecked);
    EXPECT_TRUE(russianChecked);
    EXPECT_EQ(russianName, QString::fromUtf8("Русский"));
    EXPECT_EQ(title, QString::fromUtf8("Настройка"));
    EXPECT_EQ(clearCaption, QString::fromUtf8("Очистить па~мять"));
    EXPECT_EQ(groupCaption, QString::fromUtf8("Тип вашей карты тюнера"));
    EXPECT_EQ(box.message, QString::fromUtf8("Вы уверены ?"));
    EXPECT_TRUE(box.captions.contains(QString::fromUtf8("~Да")) &&
                box.captions.contains(QString::fromUtf8("~Нет")))
        << box.captions.join(',').toStdString();
    // Answering No leaves station 0 as it was.
    EXPECT_EQ(StationName(0), "Radio One") << "answered No";

    EXPECT_EQ(LanguageName, "eng");
    EXPECT_EQ(LanguageTexts, englishTexts);
    EXPECT_EQ(MsgButtonCaptions, englishButtons);
    EXPECT_EQ(MsgTitleWarning, englishWarning);

    // Confirmed, the language stays and is saved.
    EXPECT_EQ(RunDialog([&](TTunerConfigDialog* d) {
                  ClickChoice(d->RussianLangRadioButton);
                  QTest::mouseClick(d->OkButton, Qt::LeftButton);
              }),
              cmOK);
    EXPECT_EQ(LanguageName, "rus");
    // Text 13, at index 12 because the table counts from 0, is the one the Russian dialog title
    // showed.
    EXPECT_EQ(LanguageTexts[13 - 1], "Настройка");
    EXPECT_EQ(MsgButtonCaptions[0], "~Да");
    EXPECT_TRUE(IniBytes().contains("rus"));
}

// Clearing memory acts at once on the stations held in memory and survives Cancel. The settings
// file, however, keeps the old stations until a later OK writes them.
TEST_F(ConfigDialogTest, ClearedMemoryStaysAfterCancelWhileTheFileKeepsTheStationsUntilOk) {
    AddStation(101.0, "Radio One");
    AddStation(89.1, "Jazz Wave");
    SaveSettings();
    const QByteArray saved = IniBytes();
    ASSERT_TRUE(saved.contains("Radio One"));

    BoxSeen box;
    EXPECT_EQ(RunDialog([&](TTunerConfigDialog* d) {
                  AnswerNextBox("~Yes", box);
                  QTest::mouseClick(d->ClearMemoryButton, Qt::LeftButton);
                  QTest::mouseClick(d->CancelButton, Qt::LeftButton);
              }),
              cmCancel);
    EXPECT_EQ(box.message, "Are you sure ?");
    // Station 0 is now empty even though the dialog was cancelled.
    EXPECT_EQ(StationFrequency(0), EmptyStationFreq);
    EXPECT_EQ(IniBytes(), saved);

    EXPECT_EQ(RunDialog([&](TTunerConfigDialog* d) { QTest::mouseClick(d->OkButton, Qt::LeftButton); }),
              cmOK);
    EXPECT_FALSE(IniBytes().contains("Radio One"));
    EXPECT_FALSE(IniBytes().contains("Jazz Wave"));
}

// The cases run in order, each starting from the card the previous one left; `shown` maps card
// numbers 0, 1 and 2 to their buttons. Starting from card 2 with lowest 71.7: FMx and OK give card
// 0 and 88.0; FMR and OK give 2 and 71.7; FMD2 and Cancel change nothing; FMD2 and OK give 1 and
// 88.0. The current frequency stays at 75.0 throughout, even when it lies below the new lowest.
TEST_F(ConfigDialogTest, CardChoiceSetsTheBandAfterOkOnlyAndKeepsTheFrequency) {
    CardType = 2;
    LowestFrequency = 71.7;
    CurrentFrequency = 75.0;
    struct Case {
        std::function<TRadioButton*(TTunerConfigDialog*)> button;
        bool ok;
        std::int16_t card;
        double lowest;
    };
    const Case cases[] = {
        {[](TTunerConfigDialog* d) { return d->FMxRadioButton; }, true, 0, 88.0},
        {[](TTunerConfigDialog* d) { return d->FMRRadioButton; }, true, 2, 71.7},
        {[](TTunerConfigDialog* d) { return d->FMD2RadioButton; }, false, 2, 71.7},
        {[](TTunerConfigDialog* d) { return d->FMD2RadioButton; }, true, 1, 88.0},
    };
    for (const Case& c : cases) {
        const std::int16_t before = CardType;
        bool shownChecked = false;
        RunDialog([&](TTunerConfigDialog* d) {
            // Indexing by CardType is only valid for 0 to 2, and the table keeps to that range.
            TRadioButton* const shown[] = {d->FMxRadioButton, d->FMD2RadioButton, d->FMRRadioButton};
            shownChecked = shown[before]->Checked();
            ClickChoice(c.button(d));
            QTest::mouseClick(c.ok ? d->OkButton : d->CancelButton, Qt::LeftButton);
        });
        EXPECT_TRUE(shownChecked) << "card " << before;
        EXPECT_EQ(CardType, c.card);
        EXPECT_DOUBLE_EQ(LowestFrequency, c.lowest);
        EXPECT_DOUBLE_EQ(CurrentFrequency, 75.0);
    }

    // An unknown card shows no button checked, and OK without a choice stores the SF16-FMR.
    CardType = 7;
    LanguageName = "xyz";
    // The count is -1 until the callback runs, so 0 proves it counted. It covers every radio
    // button, the language ones too, so with the unknown name "xyz" no language button is checked
    // either, and OK keeps that name.
    int checkedButtons = -1;
    RunDialog([&](TTunerConfigDialog* d) {
        checkedButtons = 0;
        for (auto* b : d->findChildren<TRadioButton*>())
            checkedButtons += b->Checked();
        QTest::mouseClick(d->OkButton, Qt::LeftButton);
    });
    EXPECT_EQ(checkedButtons, 0);
    EXPECT_EQ(CardType, 2);
    EXPECT_DOUBLE_EQ(LowestFrequency, 71.7);
    EXPECT_EQ(LanguageName, "xyz");
}

// A program path inside a folder that does not exist means the settings file cannot be created. OK
// then shows the error box, yet the dialog still returns cmOK with the card choice applied: card
// 2, lowest 71.7.
TEST_F(ConfigDialogTest, OkWhereNoSettingsFileCanBeMadeSaysSoAndKeepsTheChoice) {
    SetProgramFilePath(m_folder.filePath("missing/Korvane").toStdString());
    BoxSeen box;
    const int result = RunDialog([&](TTunerConfigDialog* d) {
        ClickChoice(d->FMRRadioButton);
        // This is registered on the dialog before the OK click, which blocks until Return closes
        // the error box.
        OnNextModal(
            [&box](QWidget* shown) {
                if (auto* label = shown->findChild<TLabel*>(QStringLiteral("MessageLabel")))
                    box.message = label->Caption();
                SaveScreenshot(shown, "config-settings-not-saved");
                QTest::keyClick(shown, Qt::Key_Return);
            },
            d);
        QTest::mouseClick(d->OkButton, Qt::LeftButton);
    });
    EXPECT_EQ(result, cmOK);
    EXPECT_EQ(box.message, "Cannot open ini-file.");
    EXPECT_EQ(CardType, 2);
    EXPECT_DOUBLE_EQ(LowestFrequency, 71.7);
}

// The topic is read while the dialog is still open; Help leaves the dialog open, so Escape closes
// it afterwards.
TEST_F(ConfigDialogTest, HelpShowsTheConfigurationTopic) {
    quint32 topic = 0;
    RunDialog([&](TTunerConfigDialog* d) {
        QTest::mouseClick(d->HelpButton, Qt::LeftButton);
        topic = HelpWindowTopic();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_EQ(topic, 30000u);
}

// PortText writes upper-case hex without leading zeros, and 0 as an empty string. PortFromText
// accepts hex in either case, with trailing spaces only. Empty or blank text, leading or inner
// spaces, signs, prefixes, non-hex letters and values above 0xFFFF give no port. Example: "10000"
// is 0x10000, one past 0xFFFF, so it is rejected.
TEST(ConfigPortText, HexInBothDirections) {
    EXPECT_EQ(PortText(0x384), "384");
    EXPECT_EQ(PortText(0xFFFF), "FFFF");
    EXPECT_EQ(PortText(0x0A), "A");
    EXPECT_EQ(PortText(0), "");
    struct Case {
        const char* text;
        std::optional<std::uint16_t> port;
    };
    const Case cases[] = {{"3A0", 0x3A0}, {"3a0", 0x3A0}, {"0", 0},     {"FFFF", 0xFFFF}, {"220  ", 0x220},
                          {"", {}},       {"  ", {}},     {" 220", {}}, {"2 0", {}},      {"G", {}},
                          {"-1", {}},     {"$220", {}},   {"10000", {}}};
    for (const Case& c : cases)
        EXPECT_EQ(PortFromText(c.text), c.port) << '"' << c.text << '"';
}

} // namespace
