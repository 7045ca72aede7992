/*
 * Runs the station-name input dialog and the about box the way the main window does. Each dialog
 * is created, shown modally with an OnNextModal callback that reads it and then closes it, and
 * finally deleted, with its global pointer reset. The checks cover the returned command, how a
 * name travels through StationNameBuffer, the 30- and 20-character limits, texts taken from the
 * loaded language, the help topic, and dialogs built as owned windows of an owner form.
 */
#include "tests/support/UiTestSupport.h"

#include "core/TunerGlobals.h"
#include "platform/classlib/Help.h"
#include "ui/QostLangRes.h"
#include "ui/ZVAbout.h"
#include "ui/ZVStName.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace classlib;

namespace {

class DialogsTest : public ::testing::Test {
  protected:
    // Every test starts in English, and the tests that switch to Russian rely on this reset for
    // the test that follows.
    void SetUp() override {
        InitZVStName();
        InitZVAbout();
        InitQostLangRes();
        LoadLanguageTexts("eng");
        SetHelpFile(QCoreApplication::applicationDirPath() + "/Korvane.HLP");
    }
    void TearDown() override { CloseHelpWindow(); }
};

// Runs the station-name dialog as the main window's handlers do; `inside` acts on it.
int RunStationNameDialog(const std::function<void(TInputStationNameDialog*)>& inside,
                         QWidget* owner = nullptr) {
    // The global must point at the dialog before ShowModal, because the callback reads it.
    // Afterwards the dialog is deleted and the pointer set back to null.
    InputStationNameDialog = new TInputStationNameDialog(owner);
    OnNextModal([&](QWidget*) { inside(InputStationNameDialog); });
    const int result = InputStationNameDialog->ShowModal();
    delete InputStationNameDialog;
    InputStationNameDialog = nullptr;
    return result;
}

// A name over 30 characters is shown cut to 30, and the buffer holds the cut name after Cancel as
// well as after OK. An empty name comes back empty.
TEST_F(DialogsTest, StationNameComesBackAsConfirmedAndLongNamesAreCutTo30) {
    const std::string name20 = "Radio Twenty Chars!!";
    const std::string name40 = "A station name of forty characters long.";
    ASSERT_EQ(name20.size(), 20u);
    ASSERT_EQ(name40.size(), 40u);
    struct Case {
        std::string given;
        bool ok;
        std::string shown, after;
    };
    const Case cases[] = {
        {"", true, "", ""},
        {name20, true, name20, name20},
        {name40, true, name40.substr(0, 30), name40.substr(0, 30)},
        {name40, false, name40.substr(0, 30), name40.substr(0, 30)},
    };
    for (const Case& c : cases) {
        StationNameBuffer = c.given;
        QString shown;
        const int result = RunStationNameDialog([&](TInputStationNameDialog* d) {
            shown = d->StationNameLine->text();
            QTest::mouseClick(c.ok ? d->OkButton : d->CancelButton, Qt::LeftButton);
        });
        EXPECT_EQ(result, c.ok ? cmOK : cmCancel);
        EXPECT_EQ(shown.toStdString(), c.shown);
        EXPECT_EQ(StationNameBuffer, c.after);
    }
}

// The 27 typed characters stop at 20, so the buffer gets "Europa Plus Moscow 1", and Return acts
// as OK. The title and the OK hint are texts 9 and 2 of the loaded language, hence the -1 when
// indexing LanguageTexts from 0.
TEST_F(DialogsTest, StationNameTypingStopsAt20AndTextsComeFromTheLanguage) {
    LoadLanguageTexts("rus");
    StationNameBuffer.clear();
    TInputStationNameDialog* seen = nullptr;
    QString title, cancel, okHint;
    bool editFocused = false;
    const int result = RunStationNameDialog([&](TInputStationNameDialog* d) {
        seen = d;
        // The edit has the focus once the dialog's window is active, which may come after it is shown.
        editFocused = QTest::qWaitFor([&] { return d->StationNameLine->hasFocus(); });
        title = d->windowTitle();
        cancel = d->CancelButton->Caption();
        okHint = d->OkButton->toolTip();
        QTest::keyClicks(d->StationNameLine, "Europa Plus Moscow 106.2 FM");
        SaveScreenshot(d, "station-name-dialog");
        QTest::keyClick(d->StationNameLine, Qt::Key_Return);
    });
    EXPECT_EQ(result, cmOK);
    EXPECT_EQ(StationNameBuffer, "Europa Plus Moscow 1");
    EXPECT_TRUE(editFocused);
    EXPECT_EQ(title.toStdString(), LanguageTexts[9 - 1]);
    EXPECT_EQ(cancel, "О~тмена");
    EXPECT_EQ(okHint.toStdString(), LanguageTexts[2 - 1]);
}

TEST_F(DialogsTest, StationNameHelpShowsItsTopicAndStaysOpen) {
    bool open = false;
    quint32 topic = 0;
    const int result = RunStationNameDialog([&](TInputStationNameDialog* d) {
        // Help leaves the dialog visible; only the later Escape ends it, with cmCancel.
        QTest::mouseClick(d->HelpButton, Qt::LeftButton);
        open = d->isVisible();
        topic = HelpWindowTopic();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(topic, 20018u);
    EXPECT_EQ(result, cmCancel);
}

TEST_F(DialogsTest, DialogsWithAnOwnerAreBuiltAsItsOwnedWindows) {
    TForm owner;
    owner.show();
    StationNameBuffer = "Radio Maximum";
    bool ownedWindow = false;
    const int result = RunStationNameDialog(
        [&](TInputStationNameDialog* d) {
            // The dialog's parent is the owner, yet the dialog is its own window, and WA_Moved
            // being unset means no position was set on it.
            ownedWindow = d->parentWidget() == &owner && d->isWindow() && !d->testAttribute(Qt::WA_Moved);
            QTest::mouseClick(d->OkButton, Qt::LeftButton);
        },
        &owner);
    EXPECT_EQ(result, cmOK);
    EXPECT_TRUE(ownedWindow);
    EXPECT_EQ(StationNameBuffer, "Radio Maximum");

    TAboutBox1 about(&owner);
    EXPECT_EQ(about.parentWidget(), &owner);
    EXPECT_TRUE(about.isWindow());
}

TEST_F(DialogsTest, AboutBoxShowsTheVersionOncePerOpeningAndFollowsTheLanguage) {
    struct Look {
        QString version, title, ok, product;
        bool hasIcon = false;
    };
    // Each call makes a new box, reads it while it is shown, clicks OK and deletes it. Opening
    // twice checks that the second box shows the same version text, not a longer one.
    auto open = [](const char* screenshot) {
        Look look;
        AboutBox1 = new TAboutBox1;
        OnNextModal([&](QWidget* box) {
            look = {AboutBox1->Version->text(), box->windowTitle(), AboutBox1->OkButton->Caption(),
                    AboutBox1->ProductName->text(), !box->windowIcon().isNull()};
            SaveScreenshot(box, screenshot);
            QTest::mouseClick(AboutBox1->OkButton, Qt::LeftButton);
        });
        EXPECT_EQ(AboutBox1->ShowModal(), cmOK);
        delete AboutBox1;
        AboutBox1 = nullptr;
        return look;
    };
    const Look first = open("about-box");
    const Look second = open("about-box-again");
    EXPECT_EQ(first.version, "Version 1.0.1.0");
    EXPECT_EQ(second.version, "Version 1.0.1.0");
    EXPECT_EQ(first.title, "About Zelvanor");
    EXPECT_EQ(first.product, "Zelvanor");
    EXPECT_TRUE(first.hasIcon);

    // After the switch to Russian, the title and the OK caption come from texts 10 and 1, while
    // the version and the product name stay the same.
    LoadLanguageTexts("rus");
    const Look russian = open("about-box-russian");
    EXPECT_EQ(russian.title.toStdString(), LanguageTexts[10 - 1]);
    EXPECT_NE(russian.title, first.title);
    EXPECT_EQ(russian.ok.toStdString(), LanguageTexts[1 - 1]);
    EXPECT_EQ(russian.version, "Version 1.0.1.0");
    EXPECT_EQ(russian.product, "Zelvanor");
}

} // namespace
