// The Setup item of the main window end to end: the configuration dialog run from the tuner's menu
// against the real BRENLO, then the window's band, tune bar, texts, station list and tuning.
#include "tests/ui/RadioWindowFixture.h"

#include <cmath>
#include <cstdlib>

using namespace classlib;
using namespace radiowindow;

namespace {

// Clicks the way a user does: on the circle, not in the empty right part of the control.
void ClickChoice(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Opens Setup from the tuner's menu; `inside` acts on the dialog, `more` on boxes it opens.
void RunSetup(const std::function<void(TTunerConfigDialog*)>& inside, std::deque<Step> more = {}) {
    more.push_front([inside](QWidget*) { inside(TunerConfigDialog); });
    OnModals(std::move(more));
    Form1->SetupTunerItem->trigger();
}

std::string Text(int id) {
    return LanguageTexts[static_cast<std::size_t>(LanguageTextSlot(id))];
}

class MainWindowSetupTest : public RadioWindowTest {};

TEST_F(MainWindowSetupTest, CardSwitchRenewsBandAndTuneBarButKeepsTheFrequency) {
    struct Case {
        int position; // on the SF16-FMR's bar from 71.7 MHz
        double frequency;
        int fmiPosition; // the same frequency on the 88.0 MHz bar, held at 0
    };
    const Case cases[] = {{3000, 101.7, 1370}, {330, 75.0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency);
        TearDown();
        SetUp();
        Boot("fmr", "101.7 Zeta\n");
        WriteIni("[Hardware]\nType of Tuner=2\n");
        Open();
        ASSERT_EQ(Form1->TuneBarStepCount(), 3630);
        TuneTo(c.position);
        ASSERT_NEAR(CurrentFrequency.load(), c.frequency, 1e-9);
        const QString shown = Form1->FreqSevenSegDisplay->Digits();
        std::filesystem::remove(IniPath());

        // Cancel drops the choices, saves nothing, and the window shows the saved language again.
        RunSetup([](TTunerConfigDialog* d) {
            ClickChoice(d->FMxRadioButton);
            ClickChoice(d->RussianLangRadioButton);
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        });
        EXPECT_FALSE(std::filesystem::exists(IniPath()));
        EXPECT_EQ(CardType.load(), 2);
        EXPECT_EQ(Form1->TuneBarStepCount(), 3630);
        EXPECT_EQ(Form1->TuneBar->Position(), c.position);
        EXPECT_EQ(Form1->ScanBitBtn->Caption(), "Scan");

        // OK: SF16-FMP/FMI in Russian; the file holds the choice.
        RunSetup([](TTunerConfigDialog* d) {
            ClickChoice(d->FMxRadioButton);
            ClickChoice(d->RussianLangRadioButton);
            QTest::mouseClick(d->OkButton, Qt::LeftButton);
        });
        EXPECT_EQ(Ini()["Hardware.Type of Tuner"], "0");
        EXPECT_EQ(LowestFrequency, 88.0);
        EXPECT_EQ(Form1->TuneBarStepCount(), 2000);
        EXPECT_EQ(Form1->TuneBar->maximum(), 2000);
        EXPECT_EQ(Form1->TuneBar->Position(), c.fmiPosition);
        EXPECT_EQ(CurrentFrequency.load(), c.frequency);
        EXPECT_EQ(Form1->FreqSevenSegDisplay->Digits(), shown);
        EXPECT_EQ(Form1->ScanBitBtn->Caption().toStdString(), Text(32));
        EXPECT_NE(Form1->ScanBitBtn->Caption(), "Scan");

        // And back to the SF16-FMR in English: the card is tuned where the window stayed.
        RunSetup([](TTunerConfigDialog* d) {
            ClickChoice(d->FMRRadioButton);
            ClickChoice(d->EnglishLangRadioButton);
            QTest::mouseClick(d->OkButton, Qt::LeftButton);
        });
        EXPECT_EQ(Ini()["Hardware.Type of Tuner"], "2");
        EXPECT_EQ(LowestFrequency, 71.7);
        EXPECT_EQ(Form1->TuneBarStepCount(), 3630);
        EXPECT_EQ(Form1->TuneBar->maximum(), 3630);
        EXPECT_EQ(Form1->TuneBar->Position(), c.position);
        EXPECT_EQ(CurrentFrequency.load(), c.frequency);
        EXPECT_EQ(Form1->ScanBitBtn->Caption(), "Scan");
        EXPECT_LE(std::llabs(CardHz() - std::llround(c.frequency * 1e6)), 10000) << CardHz();
    }
}

TEST_F(MainWindowSetupTest, StationListIsRefilledWhenTheDialogCloses) {
    Boot("fmr", "95.5 Alpha\n");
    WriteIni("[Hardware]\nType of Tuner=2\n[Memory]\nNowStation=1\n"
             "Name0=Radio Zeta\nFreq0=101.700\nName1=Alpha FM\nFreq1=95.500\n");
    Open();
    const QStringList stored = ListLines();
    ASSERT_EQ(stored.size(), 2);
    ASSERT_EQ(Form1->StationListBox->ItemIndex(), 1);
    TuneTo(2500); // 96.70: away from the current station, which stays current
    ASSERT_EQ(CurrentStation, 1);
    const long long tuned = CardHz();

    // Nothing changed: the same lines, the current station's selected, no retune to it.
    RunSetup([](TTunerConfigDialog* d) { QTest::mouseClick(d->OkButton, Qt::LeftButton); });
    EXPECT_EQ(ListLines(), stored);
    EXPECT_EQ(Form1->StationListBox->ItemIndex(), 1);
    EXPECT_EQ(CurrentStation, 1);
    EXPECT_NEAR(CurrentFrequency.load(), 96.7, 1e-9);
    EXPECT_EQ(CardHz(), tuned);

    // Clear Memory answered Yes, then Cancel: the list is empty, the file still holds the stations.
    const auto before = Ini();
    RunSetup(
        [](TTunerConfigDialog* d) {
            QTest::mouseClick(d->ClearMemoryButton, Qt::LeftButton);
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        },
        {Answer(bkYes)});
    EXPECT_EQ(ListLines(), QStringList());
    EXPECT_EQ(Form1->StationListBox->ItemIndex(), -1);
    EXPECT_EQ(CurrentStation, NoStation);
    EXPECT_EQ(Ini(), before);
    EXPECT_EQ(Ini()["Memory.Name0"], "Radio Zeta");
    EXPECT_NEAR(CurrentFrequency.load(), 96.7, 1e-9);
    EXPECT_EQ(CardHz(), tuned);
    SaveScreenshot(Form1, "main-window-after-clear-memory");
}

} // namespace
