// The Scan button end to end: the window's scan thread (SF16-FMP/FMI, SF16-FMR) or the card's own
// seek (SF16-FMD2) against the real BRENLO with a band of our own. Each step is seen where the user
// sees it, on the read-out; the card's decoded frequency and mute state are read from BRENLO.
#include "tests/ui/RadioWindowFixture.h"

#include "tests/support/CountingDos.h"

#include <QEvent>
#include <QTimer>

#include <cmath>
#include <cstdlib>

using namespace classlib;
using namespace radiowindow;

namespace {

// Records every frequency the read-out shows while a scan runs; `onStep` runs inside the step's
// synchronised display update (main thread, scan thread waiting), before the card is tuned.
class StepRecorder : public QObject {
  public:
    explicit StepRecorder(QWidget* display) : QObject(display) { display->installEventFilter(this); }

    QStringList shown;
    std::function<void(int step)> onStep;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTipChange && Scanning) {
            shown << static_cast<QWidget*>(watched)->toolTip();
            if (onStep)
                onStep(static_cast<int>(shown.size()));
        }
        return false;
    }
};

// The six controls a scan disables, in the order it disables them.
std::vector<QWidget*> ScanLockedControls() {
    return {Form1->MuteGlyphButton, Form1->NewStationSpeedButton,    Form1->StationListBox,
            Form1->TuneBar,         Form1->UpdateStationSpeedButton, Form1->RecordSpeedButton};
}

QString EnabledPattern() {
    QString pattern;
    for (QWidget* control : ScanLockedControls())
        pattern += control->isEnabled() ? u'1' : u'0';
    return pattern;
}

bool WaitForScanEnd() {
    return QTest::qWaitFor([] { return !Scanning; }, 120000);
}

long long Hz(double megahertz) {
    return std::llround(megahertz * 1e6);
}

// Three stored stations; the current one (Far, 105.00) lies outside the band, Nord and Mid on the
// scan's stops.
constexpr const char* kStoredStations = "[Memory]\nNowStation=2\n"
                                        "Name0=Nord\nFreq0=91.200\n"
                                        "Name1=Mid\nFreq1=98.550\n"
                                        "Name2=Far\nFreq2=105.000\n";
// Carriers between the 0.1 MHz steps: each is received on exactly one step of every card.
constexpr const char* kBand = "91.23 Nord\n98.58 Mid\n";

class ScanTest : public RadioWindowTest, public ::testing::WithParamInterface<const char*> {
  protected:
    std::int16_t Card() const { return std::string(GetParam()) == "fmi" ? 0 : 2; }

    // Boots the card with that band and opens the window tuned to `start`, muted or playing.
    void OpenAt(const std::string& band, double start, bool muted) {
        Boot(GetParam(), band);
        WriteIni("[Hardware]\nType of Tuner=" + std::to_string(Card()) + "\n" + kStoredStations);
        Open();
        ASSERT_EQ(CurrentStation, 2);
        TuneTo(static_cast<int>(std::lround((start - LowestFrequency) * 100.0)));
        if (Form1->MuteGlyphButton->Down() != muted)
            QTest::mouseClick(Form1->MuteGlyphButton, Qt::LeftButton);
        ASSERT_EQ(TunerMuted.load(), muted);
        ASSERT_EQ(CurrentStation, 2) << "no stored station at the start";
    }

    SteppingClock m_clock;
};

TEST_P(ScanTest, StepsUpwardFromTheTunedFrequencyUntilAStationOrTheTopOfTheBand) {
    struct Case {
        const char* band;
        double start;
        bool muted;
        QStringList firstSteps;
        int steps;
        const char* last; // where it ends
    };
    const Case cases[] = {
        {kBand, 88.0, true, {"88.10", "88.20"}, 32, "91.20"},
        {kBand, 98.05, false, {"98.15", "98.25", "98.35", "98.45", "98.55"}, 5, "98.55"},
        {kBand, 107.7, true, {"107.80", "107.90", "108.00"}, 3, "108.00"},
        {kBand, 107.95, false, {}, 0, "107.95"},
        {"# no station\n", 88.0, false, {"88.10", "88.20", "88.30"}, 200, "108.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << GetParam() << " from " << c.start);
        TearDown();
        SetUp();
        SetTunerClock(&m_clock);
        OpenAt(c.band, c.start, c.muted);
        const std::string counted = State("card.counter_starts");

        auto* steps = new StepRecorder(Form1->FreqSevenSegDisplay);
        QStringList lockedSeen;
        bool scanButtonUsable = true, mutedHeld = true;
        steps->onStep = [&](int step) {
            lockedSeen << EnabledPattern();
            scanButtonUsable = scanButtonUsable && Form1->ScanBitBtn->isEnabled() &&
                               Form1->SetupTunerItem->isEnabled() && Form1->MuteTunerItem->isEnabled();
            mutedHeld = mutedHeld && State("card.muted") == (c.muted ? "1" : "0");
            if (step == 5 && c.steps == 200) // once the step is on the read-out
                QTimer::singleShot(0, [] {
                    SaveScreenshot(Form1, QStringLiteral("main-window-scanning-%1").arg(GetParam()));
                });
        };
        QTest::mouseClick(Form1->ScanBitBtn, Qt::LeftButton);
        ASSERT_TRUE(WaitForScanEnd());

        EXPECT_EQ(steps->shown.size(), c.steps);
        EXPECT_EQ(steps->shown.mid(0, static_cast<int>(c.firstSteps.size())), c.firstSteps);
        EXPECT_EQ(Form1->FreqSevenSegDisplay->toolTip(), c.last);
        EXPECT_NEAR(CurrentFrequency.load(), std::atof(c.last), 1e-6);
        // The card stays where the scan ended (the SF16-FMP/FMI tunes on a 50 kHz grid).
        EXPECT_LE(std::llabs(CardHz() - Hz(std::atof(c.last))), 50000) << CardHz();
        EXPECT_EQ(State("card.muted"), c.muted ? "1" : "0");
        EXPECT_TRUE(mutedHeld);
        EXPECT_EQ(lockedSeen, QStringList(c.steps, "000000"));
        EXPECT_TRUE(scanButtonUsable);
        EXPECT_EQ(EnabledPattern(), "111111");
        if (Card() == 2) { // two counts per station test, one test per step
            EXPECT_EQ(std::stoi(State("card.counter_starts")) - std::stoi(counted), 2 * c.steps);
        }
        // Neither the current station nor the list's selection follows the scan.
        EXPECT_EQ(CurrentStation, 2);
        EXPECT_EQ(Form1->StationListBox->ItemIndex(), 2);
    }
}

TEST_P(ScanTest, SecondClickStopsAfterTheStepInProgress) {
    SetTunerClock(&m_clock);
    OpenAt("# no station\n", 88.0, false);
    auto* steps = new StepRecorder(Form1->FreqSevenSegDisplay);
    steps->onStep = [](int step) {
        if (step == 3) {
            QTest::mouseClick(Form1->ScanBitBtn, Qt::LeftButton);
            QTest::mouseClick(Form1->ScanBitBtn, Qt::LeftButton); // only asks again
        }
    };
    QTest::mouseClick(Form1->ScanBitBtn, Qt::LeftButton);
    ASSERT_TRUE(WaitForScanEnd());
    EXPECT_EQ(steps->shown, QStringList({"88.10", "88.20", "88.30"}));
    EXPECT_NEAR(CurrentFrequency.load(), 88.3, 1e-6);
    EXPECT_LE(std::llabs(CardHz() - Hz(88.3)), 50000);
    EXPECT_EQ(EnabledPattern(), "111111");

    // Idle again: the next click scans on from there.
    steps->shown.clear();
    steps->onStep = [](int) { QTest::mouseClick(Form1->ScanBitBtn, Qt::LeftButton); };
    QTest::mouseClick(Form1->ScanBitBtn, Qt::LeftButton);
    ASSERT_TRUE(WaitForScanEnd());
    EXPECT_EQ(steps->shown, QStringList({"88.40"}));
}

// Each of the six controls looks disabled while the scan runs: grabbed during the first step (the
// bar not yet moved), it differs from its look before the scan.
TEST_P(ScanTest, LockedControlsLookDisabledDuringTheScan) {
    SetTunerClock(&m_clock);
    OpenAt("# no station\n", 88.0, false);
    Form1->ScanBitBtn->setFocus();
    std::vector<QImage> before, during;
    for (QWidget* control : ScanLockedControls())
        before.push_back(control->grab().toImage());
    auto* steps = new StepRecorder(Form1->FreqSevenSegDisplay);
    steps->onStep = [&](int step) {
        if (step != 1)
            return;
        for (QWidget* control : ScanLockedControls())
            during.push_back(control->grab().toImage());
        SaveScreenshot(Form1->GroupBox1, QStringLiteral("tuner-panel-scanning-%1").arg(GetParam()));
        QTest::mouseClick(Form1->ScanBitBtn, Qt::LeftButton);
    };
    QTest::mouseClick(Form1->ScanBitBtn, Qt::LeftButton);
    ASSERT_TRUE(WaitForScanEnd());
    ASSERT_EQ(during.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_NE(during[i], before[i]) << ScanLockedControls()[i]->objectName().toStdString();
}

// Closing while the scan thread is inside its own tune of a step (the real clock: the SF16-FMP/FMI's
// tune lasts over 0.2 s): the thread ends after that step and never reaches the window again.
TEST_P(ScanTest, ClosingTheWindowDuringAScanEndsCleanly) {
    struct Case {
        const char* how;
        int answer; // 0: the window is freed without the question
        const char* mutedAfter;
    };
    const Case cases[] = {{"Yes", bkYes, "0"}, {"No", bkNo, "1"}, {"freed", 0, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        TearDown();
        SetUp();
        OpenAt("# no station\n", 88.0, false);
        std::filesystem::remove(IniPath());
        QPointer<TForm1> window = Form1;
        auto* steps = new StepRecorder(Form1->FreqSevenSegDisplay);
        int stepsSeen = 0;
        QString lastShown;
        steps->onStep = [&](int step) {
            stepsSeen = step;
            lastShown = steps->shown.last();
            if (step != 2)
                return;
            // After this display update, while the thread tunes and tests.
            QTimer::singleShot(0, [&] {
                if (c.answer) {
                    OnModals({Answer(c.answer)});
                    window->close();
                } else {
                    delete window.data();
                }
            });
        };
        QTest::mouseClick(Form1->ScanBitBtn, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 60000));
        Form1 = nullptr;
        EXPECT_FALSE(Scanning);
        // The thread ended after the step in progress (the step of the close, or one more while
        // the close question was open); no step reached the window after it had gone.
        EXPECT_GE(stepsSeen, 2);
        EXPECT_NEAR(CurrentFrequency.load(), lastShown.toDouble(), 1e-6);
        QTest::qWait(50);
        EXPECT_NEAR(CurrentFrequency.load(), lastShown.toDouble(), 1e-6);
        EXPECT_LE(std::llabs(CardHz() - Hz(lastShown.toDouble())), 50000);
        EXPECT_EQ(State("card.muted"), c.mutedAfter);
        EXPECT_EQ(std::filesystem::exists(IniPath()), c.answer != 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cards, ScanTest, ::testing::Values("fmi", "fmr"));

// The SF16-FMD2 searches with the card's own seek on the main thread: the window waits for it, no
// control is disabled and no scan state is entered.
class Fmd2ScanTest : public RadioWindowTest {};

// Forwards to the real device; at every pause of the seek it notes what the window shows.
class WatchingDos : public testsupport::CountingDos {
  public:
    WatchingDos() : CountingDos(dos::systemDos()) {}
    QStringList atPause;
    dos::APIRET DosSleep(dos::ULONG milliseconds) override {
        atPause << EnabledPattern() + (Scanning ? " scanning" : "");
        return CountingDos::DosSleep(milliseconds);
    }
};

TEST_F(Fmd2ScanTest, TheCardsSeekStopsOnTheNextStationAndTheWindowShowsIt) {
    Boot("fmd2", "91.2 Nord\n98.6 Mid\n");
    WriteIni("[Hardware]\nType of Tuner=1\n");
    Open();
    ASSERT_EQ(Form1->FreqSevenSegDisplay->Digits(), "088.00");
    WatchingDos watching;
    dos::setCurrentDos(&watching);

    QTest::mouseClick(Form1->ScanBitBtn, Qt::LeftButton); // returns when the seek has ended
    EXPECT_FALSE(watching.atPause.isEmpty());
    EXPECT_EQ(watching.atPause, QStringList(watching.atPause.size(), "111111"));
    EXPECT_FALSE(Scanning);
    EXPECT_NEAR(CurrentFrequency.load(), 91.2, 1e-6);
    EXPECT_EQ(Form1->FreqSevenSegDisplay->Digits(), "091.20");
    EXPECT_EQ(CardHz(), Hz(91.2));

    // From there, on to the next one.
    QTest::mouseClick(Form1->ScanBitBtn, Qt::LeftButton);
    EXPECT_NEAR(CurrentFrequency.load(), 98.6, 1e-6);
    EXPECT_EQ(Form1->FreqSevenSegDisplay->Digits(), "098.60");
    EXPECT_EQ(CardHz(), Hz(98.6));
    dos::setCurrentDos(nullptr);
}

} // namespace
