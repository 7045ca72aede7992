// The main window end to end: the program's window code, the real BRENLO on the emulated PC, and what
// the emulated card, mixer and driver hold afterwards; the settings file on disk.
#include "tests/ui/RadioWindowFixture.h"

#include "platform/classlib/ListBox.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTextBrowser>

#include <csignal>
#include <iostream>
#include <sstream>
#include <thread>

#include <sys/resource.h>

using namespace classlib;
using namespace radiowindow;

namespace {

// Returns a step for the station-name dialog. It acts on the global InputStationNameDialog rather
// than the widget it is handed. Selecting all first makes the typed name replace the proposed one
// instead of adding to it; `ok` chooses between the OK and Cancel buttons.
Step NameStation(const QString& name, bool ok = true) {
    return [name, ok](QWidget*) {
        auto* d = InputStationNameDialog;
        d->StationNameLine->selectAll();
        QTest::keyClicks(d->StationNameLine, name);
        QTest::mouseClick(ok ? d->OkButton : d->CancelButton, Qt::LeftButton);
    };
}

// Returns a step for the frequency dialog. When `shown` is given, it stores the text the dialog
// proposed before anything is typed, which lets the tests check that the dialog opens with the
// current frequency, such as "88.00" or "101.70". Select-all then makes the typed text replace it.
Step TypeFrequency(const QString& text, QString* shown = nullptr) {
    return [text, shown](QWidget*) {
        auto* d = SetFrequencyDialog;
        if (shown)
            *shown = d->FrequencyEdit->text();
        d->FrequencyEdit->selectAll();
        QTest::keyClicks(d->FrequencyEdit, text);
        QTest::mouseClick(d->OkButton, Qt::LeftButton);
    };
}

// The step ignores its widget argument, so a caller may run it directly with nullptr, as the
// frequency test does after an error box.
Step CancelFrequency() {
    return [](QWidget*) { QTest::mouseClick(SetFrequencyDialog->CancelButton, Qt::LeftButton); };
}

// While it lives, no file of this process may grow beyond `bytes` (SIGXFSZ ignored): a rewrite of the
// settings file fails as on a full disk, also for root.
class FileSizeLimit {
  public:
    // Saves the present limits first so the destructor can put them back. Ignoring SIGXFSZ turns
    // an oversized write into a failing write call instead of a killed process. Only the soft
    // limit is lowered, which any user may do; m_armed is true only if that setrlimit call
    // succeeded.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_saved;
        small.rlim_cur = bytes;
        m_armed = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    // Restores the saved limit and the earlier SIGXFSZ handler, so writes made after the scope
    // ends (the screenshot, the next case's files) are not cut off.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    // Not copyable, because each copy's destructor would restore the saved limit and handler
    // again.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool Armed() const { return m_armed; }

  private:
    // The limits as they were before construction, put back by the destructor.
    rlimit m_saved{};
    // The SIGXFSZ disposition that std::signal returned when the constructor replaced it.
    void (*m_handler)(int) = SIG_DFL;
    bool m_armed = false;
};

// Error boxes as they came: their texts and the look of the first.
struct ErrorsSeen {
    // One text per box, in the order the boxes appeared.
    QStringList texts;
    // A picture of the first box only, taken before its button is pressed.
    QPixmap first;
};

// Notes the error box's text and look, then presses its OK button: the class library's error box, or
// the message box in the program's language.
Step NoteError(ErrorsSeen* seen) {
    // The grab happens only while no text has been noted yet. A later step that shares the same
    // ErrorsSeen, like the one for the error at closing, therefore keeps the first box's picture.
    // A QMessageBox is read and closed through its own API; any other box goes through the
    // fixture's MessageText and ClickMessageButton with bkOK.
    return [seen](QWidget* box) {
        if (seen->texts.isEmpty())
            seen->first = box->grab();
        if (auto* error = qobject_cast<QMessageBox*>(box)) {
            seen->texts << error->text();
            QTest::mouseClick(error->button(QMessageBox::Ok), Qt::LeftButton);
        } else {
            seen->texts << MessageText(box);
            ClickMessageButton(box, bkOK);
        }
    };
}

// A right click on `at` inside `widget` opens `menu`; a click on `item` chooses it.
void ChooseFromMenu(QWidget* widget, QPoint at, QMenu* menu, QAction* item) {
    // Builds a mouse context-menu event at `at`, with the global position derived through
    // mapToGlobal, and delivers it synchronously. The menu may show only later, so qWaitFor polls
    // for it. On a timeout, ASSERT_TRUE leaves just this helper, not the calling test.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &click);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    // Clicks the centre of the item's rectangle inside the menu, as a user would pick it.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

// Selects a line of the station list with a click, then chooses `item` from the list's menu.
void ChooseForLine(TForm1* form, int line, QAction* item) {
    // The list's items take mouse events on its viewport, and visualItemRect is in viewport
    // coordinates, so both the click and the menu go there.
    QWidget* lines = form->StationListBox->viewport();
    const QPoint at = form->StationListBox->visualItemRect(form->StationListBox->item(line)).center();
    QTest::mouseClick(lines, Qt::LeftButton, {}, at);
    // The menu item acts on the selected line, so the click must have selected `line` before the
    // menu opens.
    ASSERT_EQ(form->StationListBox->ItemIndex(), line);
    ChooseFromMenu(lines, at, form->StationPopupMenu, item);
}

// Reads the whole file as raw bytes, for byte-for-byte comparisons. A missing file yields an empty
// string.
std::string FileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class MainWindowTest : public RadioWindowTest {
  protected:
    // Runs once per suite after the base setup. The help title set here is what the help window's
    // title is checked against.
    static void SetUpTestSuite() {
        RadioWindowTest::SetUpTestSuite();
        SetHelpTitle("Zelvanor Help");
    }

    // The table's lines of its occupied entries.
    static QStringList TableLines() {
        // Walks the table from entry 0 until StationFrequency returns a negative value, so only
        // the leading run of occupied entries counts. These lines are compared with the list's
        // lines.
        QStringList lines;
        for (std::int16_t i = 0; StationFrequency(i) >= 0.0; ++i)
            lines << QString::fromStdString(StationLine(i));
        return lines;
    }
    // Same walk as TableLines, collecting the names only.
    static QStringList TableNames() {
        QStringList names;
        for (std::int16_t i = 0; StationFrequency(i) >= 0.0; ++i)
            names << QString::fromStdString(StationName(i));
        return names;
    }
    // The stations in the ini file, as "name@frequency".
    QStringList IniStations() const {
        const auto ini = Ini();
        QStringList stations;
        for (int i = 0; ini.count("Memory.Freq" + std::to_string(i)); ++i)
            stations << QString::fromStdString(ini.at("Memory.Name" + std::to_string(i)) + "@" +
                                               ini.at("Memory.Freq" + std::to_string(i)));
        return stations;
    }
};

constexpr const char* kThreeStations = "[Hardware]\n"
                                       "Type of Tuner=1\n"
                                       "[Memory]\n"
                                       "NowStation=1\n"
                                       "Name0=Radio Zeta\n"
                                       "Freq0=101.700\n"
                                       "Name1=Alpha FM\n"
                                       "Freq1=95.500\n"
                                       "Name2=Mayak\n"
                                       "Freq2=88.500\n";

// Boots the emulated PC with the FMI card and writes no ini file, so every value comes from the
// program's defaults.
TEST_F(MainWindowTest, FirstStartWithoutIniFileTunesTheLowerEdgeAndStaysMuted) {
    Boot("fmi");
    TForm1* form = Open();

    EXPECT_EQ(form->windowTitle(), "Zelvanor 1.0.1.0");
    // The read-out pads to six characters ("088.00"), while its tooltip shows the plain value.
    EXPECT_EQ(form->FreqSevenSegDisplay->Digits(), "088.00");
    EXPECT_EQ(form->FreqSevenSegDisplay->toolTip(), "88.00");
    // The FMI band is 88.0 to 108.0 MHz in 0.01 MHz steps: (108.0 − 88.0) / 0.01 = 2000 steps.
    EXPECT_EQ(form->TuneBarStepCount(), 2000);
    EXPECT_EQ(form->TuneBar->maximum(), 2000);
    EXPECT_EQ(form->TuneBar->Position(), 0);
    EXPECT_EQ(form->StationListBox->Items().Count(), 0);
    EXPECT_EQ(form->StationListBox->ItemIndex(), -1);
    EXPECT_EQ(CurrentStation, NoStation);

    EXPECT_EQ(ListFontName, "System Monospaced");
    EXPECT_EQ(ListFontSize, 10);
    EXPECT_GT(ListFontHeight, 0);
    EXPECT_GT(ListFontWidth, 0);
    EXPECT_EQ(ListFontAttributes, 0u);
    // QFontInfo reports the family actually resolved, not the one requested. The default "System
    // Monospaced" has to come out as DejaVu Sans Mono here.
    EXPECT_EQ(QFontInfo(form->StationListBox->font()).family(), "DejaVu Sans Mono");
    EXPECT_EQ(QFontInfo(form->VolumeProgressBar->font()).family(), "DejaVu Serif");

    // BRENLO sets its mute flag at boot: the radio starts muted on 88.0 MHz.
    EXPECT_TRUE(TunerMuted);
    EXPECT_TRUE(form->MuteGlyphButton->Down());
    // The card holds the frequency in Hz, and the driver's flag is read as four hex digits.
    EXPECT_EQ(State("card.frequency_hz"), "88000000");
    EXPECT_EQ(State("card.muted"), "1");
    EXPECT_EQ(State("driver.MuteFlag"), "0001");

    // The list is exactly as wide as a station line; the window follows it.
    const int lineWidth =
        form->StationListBox->fontMetrics().horizontalAdvance("WWWWWWWWWWWWWWWWWWWWW 000.00");
    EXPECT_EQ(form->StationListBox->width(), lineWidth + 8);
    // The volume bar overlaps the list's right edge by 2 pixels, and the window ends exactly at
    // the bar's right edge.
    EXPECT_EQ(form->VolumeProgressBar->x(), form->StationListBox->x() + form->StationListBox->width() - 2);
    EXPECT_EQ(form->width(), form->VolumeProgressBar->x() + form->VolumeProgressBar->width());
    const QSize fitted = form->size();
    // Fitting again must not change the size: the layout is already fitted after Open.
    form->FitLayoutToFonts();
    EXPECT_EQ(form->size(), fitted);

    // Escape does not close a main window.
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    SaveScreenshot(form, "main-window-muted");
}

TEST_F(MainWindowTest, StartFromIniFileRestoresStationCardAndFont) {
    // Boots the FMR card and writes an ini that sets the card, a volume, a list font and two
    // stations, with station 1 current.
    Boot("fmr");
    WriteIni("[Hardware]\nType of Tuner=2\n[Other]\nVolume=90\n"
             "[Fonts]\nFreq Font Name=Tms Rmn\nFreq Font Size=12\nFreq Font Attr=16\n"
             "[Memory]\nNowStation=1\nName0=Low Band\nFreq0=72.500\nName1=Radio Zeta\nFreq1=101.700\n");
    TForm1* form = Open();

    // The SF16-FMR band starts at 71.7 MHz: (108.0 − 71.7) / 0.01 = 3630 steps.
    EXPECT_EQ(form->TuneBarStepCount(), 3630);
    EXPECT_EQ(form->TuneBar->maximum(), 3630);
    EXPECT_EQ(CurrentStation, 1);
    EXPECT_EQ(form->StationListBox->ItemIndex(), 1);
    EXPECT_EQ(form->FreqSevenSegDisplay->Digits(), "101.70");
    // 101.70 MHz on that bar: (101.70 − 71.70) / 0.01 = 3000.
    EXPECT_EQ(form->TuneBar->Position(), 3000);
    EXPECT_EQ(State("card.frequency_hz"), "101700000");
    EXPECT_EQ(form->VolumeProgressBar->value(), 90); // the FMR's volume cannot be read back
    EXPECT_EQ(ListLines(), TableLines());
    EXPECT_EQ(form->StationListBox->font().family(), "Tms Rmn");
    EXPECT_EQ(form->StationListBox->font().pointSize(), 12);
    // Freq Font Attr=16 comes out bold; the stored attributes are checked to equal FontBold.
    EXPECT_TRUE(form->StationListBox->font().bold());
    EXPECT_EQ(ListFontSize, 12);
    EXPECT_EQ(ListFontAttributes, static_cast<std::uint32_t>(FontBold));
}

TEST_F(MainWindowTest, SavedFontIsFoundByCharacterSizeOrFallsBackToTheListsOwn) {
    // Boots the FMD2 card for the font tests.
    Boot("fmd2");
    // A font of 14 points measured, then looked for by its measures alone.
    const QFont big("System Monospaced", 14);
    // Measures a 14-point font. The ini below then gives only these measures with Size=0, so the
    // window must find the size from the character height and width. Attr=1 comes out italic.
    const int h = QFontMetrics(big).height(), w = QFontMetrics(big).averageCharWidth();
    WriteIni("[Hardware]\nType of Tuner=1\n[Fonts]\nFreq Font Name=System Monospaced\nFreq Font Height=" +
             std::to_string(h) + "\nFreq Font Width=" + std::to_string(w) +
             "\nFreq Font Size=0\nFreq Font Attr=1\n");
    TForm1* form = Open();
    EXPECT_EQ(form->StationListBox->font().pointSize(), 14);
    EXPECT_TRUE(form->StationListBox->font().italic());
    EXPECT_EQ(ListFontSize, 14);
    const int wide = form->width();

    // A font dropped on the list becomes its font; the window fits it.
    QMimeData data;
    // The font travels as QFont::toString text under kFontMimeType. Both the enter and the drop
    // events go to the viewport, where the list takes drops.
    data.setData(kFontMimeType, QFont("System Monospaced", 8).toString().toUtf8());
    const QPoint at = form->StationListBox->viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form->StationListBox->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form->StationListBox->viewport(), &drop);
    // The dropped font replaces the attributes as well: it carries no italic, so the italic flag
    // is cleared.
    EXPECT_EQ(ListFontSize, 8);
    EXPECT_FALSE(ListFontAttributes & FontItalic);
    // An 8-point font gives narrower lines, so the fitted window becomes narrower than with 14
    // points.
    EXPECT_LT(form->width(), wide);

    // Other data is not taken.
    QMimeData text;
    // Plain text offered by drag is refused at the enter event.
    text.setText("hello");
    QDragEnterEvent other(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form->StationListBox->viewport(), &other);
    EXPECT_FALSE(other.isAccepted());
}

TEST_F(MainWindowTest, TuneBarMovesTuneTheCardAndSelectAStoredStation) {
    Boot("fmd2");
    // NowStation=255 names no station, so the window opens with nothing selected.
    WriteIni("[Hardware]\nType of Tuner=1\n[Memory]\nNowStation=255\nName0=Alpha FM\nFreq0=95.500\n"
             "Name1=Radio Zeta\nFreq1=101.700\n");
    TForm1* form = Open();
    ASSERT_EQ(form->StationListBox->ItemIndex(), -1);
    int changes = 0;
    // Counts OnChange signals so each move below can be checked to raise exactly one.
    QObject::connect(form->TuneBar, &TScrollBar::OnChange, form, [&changes] { ++changes; });

    // The SF16-FMD2 tunes on a 12.5 kHz grid: divider = (F + 10.7) * 80, rounded.
    struct Move {
        std::function<void(TScrollBar*)> move;
        int position;
        const char* digits;
        const char* divider;
        const char* tunedHz;
    };
    // Gives the bar focus before the moves below.
    form->TuneBar->setFocus();
    const Move moves[] = {
        {[](TScrollBar* b) {
             // A click just inside the right end hits the add arrow: one single step, from 0 to 1.
             // The page step that follows adds 10, giving 11.
             QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() - 3, b->height() / 2));
         },
         1, "088.01", "7897", "88012500"},
        {[](TScrollBar* b) { b->triggerAction(QAbstractSlider::SliderPageStepAdd); }, 11, "088.11", "7905",
         "88112500"},
        {[](TScrollBar* b) { b->setSliderPosition(1234); }, 1234, "100.34", "8883", "100337500"},
        {[](TScrollBar* b) { b->triggerAction(QAbstractSlider::SliderToMaximum); }, 2000, "108.00", "9496",
         "108000000"},
        {[](TScrollBar* b) { b->triggerAction(QAbstractSlider::SliderToMinimum); }, 0, "088.00", "7896",
         "88000000"},
    };
    for (const Move& m : moves) {
        const int before = changes;
        m.move(form->TuneBar);
        EXPECT_EQ(changes, before + 1) << m.digits; // SetVisFreq's own move raises nothing
        EXPECT_EQ(form->TuneBar->Position(), m.position);
        EXPECT_EQ(form->FreqSevenSegDisplay->Digits(), m.digits);
        EXPECT_EQ(State("card.divider"), m.divider) << m.digits;
        EXPECT_EQ(State("card.frequency_hz"), m.tunedHz) << m.digits;
        EXPECT_EQ(form->StationListBox->ItemIndex(), -1);
        EXPECT_EQ(CurrentStation, NoStation);
    }

    // Onto a stored station: its line is selected and it becomes current.
    form->TuneBar->setSliderPosition(1370);
    EXPECT_EQ(form->StationListBox->ItemIndex(), 1);
    EXPECT_EQ(CurrentStation, 1);
    EXPECT_EQ(State("card.frequency_hz"), "101700000");
    // Away from it: the line stays selected, the station stays current.
    form->TuneBar->setSliderPosition(1371);
    EXPECT_EQ(form->StationListBox->ItemIndex(), 1);
    EXPECT_EQ(CurrentStation, 1);
    // 101.71 MHz gives (101.71 + 10.7) × 80 = 8992.8, rounded to 8993; 8993 / 80 − 10.7 = 101.7125
    // MHz.
    EXPECT_EQ(State("card.frequency_hz"), "101712500");

    // A click on a line tunes to it.
    QListWidgetItem* first = form->StationListBox->item(0);
    QTest::mouseClick(form->StationListBox->viewport(), Qt::LeftButton, {},
                      form->StationListBox->visualItemRect(first).center());
    EXPECT_EQ(CurrentStation, 0);
    EXPECT_EQ(form->TuneBar->Position(), 750);
    EXPECT_EQ(State("card.frequency_hz"), "95500000");
}

// One typed frequency. messageId is the language text of the expected error, or 0 if the value is
// accepted; `taken` and `digits` are the frequency and read-out that follow an accepted value.
struct FrequencyCase {
    const char* card;
    std::int16_t cardType;
    QString typed;
    int messageId; // 0: taken
    double taken;
    const char* digits;
};

TEST_F(MainWindowTest, SetFrequencyDialogTakesTheBandAndAsksAgainAfterAnError) {
    // The cases cover each band's edges, one step beyond them (text 89), a malformed number (text
    // 90), and rounding in the read-out (88.125 shows "088.13"). For "8a8.x5" the case expects
    // 88.5, so the letters play no part in the value.
    const FrequencyCase cases[] = {
        {"fmd2", 1, "108.00", 0, 108.0, "108.00"}, {"fmd2", 1, "108.01", 89, 0, nullptr},
        {"fmd2", 1, "87..5", 90, 0, nullptr},      {"fmd2", 1, "88.125", 0, 88.125, "088.13"},
        {"fmd2", 1, "8a8.x5", 0, 88.5, "088.50"},  {"fmr", 2, "71.70", 0, 71.7, "071.70"},
        {"fmr", 2, "71.69", 89, 0, nullptr},
    };
    for (const FrequencyCase& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // A fresh fixture per case, so each case starts with a newly booted PC and ini.
        TearDown();
        SetUp();
        Boot(c.card);
        // A station stored at 108.000 MHz, with none current. Accepting that exact frequency must
        // select its line.
        WriteIni("[Hardware]\nType of Tuner=" + std::to_string(c.cardType) +
                 "\n[Memory]\nName0=Edge\nFreq0=108.000\n"
                 "NowStation=255\n");
        TForm1* form = Open();
        const double before = CurrentFrequency;
        QString shown, message, shownAgain;
        bool sameDialog = false;
        TSetFrequencyDialog* first = nullptr;
        // The first step notes which dialog object it typed into. After an error, the box is
        // answered OK, and the next step checks that the same dialog is still there with the
        // rejected text in it, then cancels.
        std::deque<Step> steps{[&](QWidget* d) {
            first = SetFrequencyDialog;
            TypeFrequency(c.typed, &shown)(d);
        }};
        if (c.messageId != 0) {
            steps.push_back(Answer(bkOK, &message));
            steps.push_back([&](QWidget*) {
                sameDialog = SetFrequencyDialog == first;
                shownAgain = SetFrequencyDialog->FrequencyEdit->text();
                CancelFrequency()(nullptr);
            });
        }
        OnModals(std::move(steps));
        form->SetFrequencyTunerItem->trigger();
        // Once the menu item returns, the dialog has been freed and its global cleared.
        EXPECT_EQ(SetFrequencyDialog, nullptr);
        // A fresh start tunes the band's lower edge, so the dialog proposes that edge.
        EXPECT_EQ(shown, QString::fromStdString(c.cardType == 2 ? "71.70" : "88.00"));
        if (c.messageId != 0) {
            EXPECT_EQ(message.toStdString(), LanguageTexts[LanguageTextSlot(c.messageId)]);
            EXPECT_TRUE(sameDialog);
            EXPECT_EQ(shownAgain, c.typed); // the text is not set again
            EXPECT_EQ(CurrentFrequency, before);
        } else {
            EXPECT_DOUBLE_EQ(CurrentFrequency, c.taken);
            EXPECT_EQ(form->FreqSevenSegDisplay->Digits(), c.digits);
        }
        // Only the 108.0 case matches the stored station, entry 0.
        if (c.taken == 108.0) { // a stored station's frequency selects its line
            EXPECT_EQ(CurrentStation, 0);
            EXPECT_EQ(form->StationListBox->ItemIndex(), 0);
        }
    }
}

TEST_F(MainWindowTest, CommaSeparatorShowsInTheReadOutWhileTheDialogKeepsAPoint) {
    Boot("fmd2");
    // Sets a comma as the decimal separator before the window opens.
    SetDecimalSeparator(u',');
    WriteIni("[Hardware]\nType of Tuner=1\n[Memory]\nNowStation=0\nName0=Radio Zeta\nFreq0=101.700\n");
    TForm1* form = Open();
    EXPECT_EQ(form->FreqSevenSegDisplay->toolTip(), "101,70");
    EXPECT_EQ(form->FreqSevenSegDisplay->Digits(), "101,70");
    EXPECT_TRUE(form->StationListBox->Items()[0].endsWith("101,70"));

    QString shown;
    bool focused = false;
    OnModals({[&](QWidget* dialog) {
        // The edit must hold the focus when the dialog appears, so typing goes straight into it.
        focused = SetFrequencyDialog->focusWidget() == SetFrequencyDialog->FrequencyEdit;
        SaveScreenshot(dialog, "set-frequency-dialog");
        TypeFrequency("99.90", &shown)(dialog);
    }});
    form->SetFrequencyTunerItem->trigger();
    EXPECT_TRUE(focused);
    // The dialog proposes "101.70" with a point, and it accepts a point, while the read-out and
    // the list use the comma.
    EXPECT_EQ(shown, "101.70");
    EXPECT_DOUBLE_EQ(CurrentFrequency, 99.9);
    EXPECT_EQ(form->FreqSevenSegDisplay->toolTip(), "99,90");
    EXPECT_EQ(State("card.frequency_hz"), "99900000");
}

TEST_F(MainWindowTest, MuteSwitchAndMenuItemMuteTheCardAndTheDriversFlag) {
    Boot("fmd2");
    WriteIni("[Hardware]\nType of Tuner=1\n");
    TForm1* form = Open();
    // The window opens muted, following the mute flag BRENLO sets at boot.
    ASSERT_TRUE(form->MuteGlyphButton->Down());

    QTest::mouseClick(form->MuteGlyphButton, Qt::LeftButton);
    EXPECT_FALSE(form->MuteGlyphButton->Down());
    EXPECT_FALSE(TunerMuted);
    EXPECT_EQ(State("card.muted"), "0");
    EXPECT_EQ(State("driver.MuteFlag"), "0000");
    SaveScreenshot(form, "main-window-unmuted");

    form->MuteTunerItem->trigger();
    EXPECT_TRUE(form->MuteGlyphButton->Down());
    EXPECT_TRUE(TunerMuted);
    EXPECT_EQ(State("card.muted"), "1");
    EXPECT_EQ(State("driver.MuteFlag"), "0001");
    EXPECT_EQ(State("card.frequency_hz"), "88000000"); // muting is a retune
}

struct VolumeCase {
    // y is the click's row on the volume bar, counted from its bottom.
    int y;
    int bar;         // bar and VolumeLevel afterwards
    const char* key; // what the hardware holds
    const char* held;
};

TEST_F(MainWindowTest, VolumeClicksSetEachCardsVolumeHardware) {
    // Each card checks a different part of the hardware: the FMI a mixer register, the FMD2 mixer
    // registers 0x52 and 0x53, and the FMR the card's own level. A click at 110 gives the same
    // result as one at 91, since the bar tops out at 100.
    struct Card {
        const char* name;
        std::int16_t type;
        std::vector<VolumeCase> clicks;
    };
    const Card cards[] = {
        {"fmi",
         0,
         {{0, 73, "mixer.2E", "BB"},
          {68, 73, "mixer.2E", "BB"},
          {69, 73, "mixer.2E", "BB"},
          {91, 100, "mixer.2E", "FF"},
          {110, 100, "mixer.2E", "FF"}}},
        {"fmd2",
         1,
         {{0, 74, "mixer.52", "B8"},
          {68, 74, "mixer.53", "B8"},
          {76, 83, "mixer.52", "D0"},
          {91, 100, "mixer.52", "F8"},
          {110, 100, "mixer.53", "F8"}}},
        {"fmr",
         2,
         {{0, 75, "card.volume_level", "11"},
          {68, 75, "card.volume_level", "11"},
          {69, 76, "card.volume_level", "11"},
          {91, 100, "card.volume_level", "15"},
          {110, 100, "card.volume_level", "15"}}},
    };
    for (const Card& card : cards) {
        SCOPED_TRACE(card.name);
        TearDown();
        SetUp();
        Boot(card.name);
        WriteIni("[Hardware]\nType of Tuner=" + std::to_string(card.type) + "\n");
        TForm1* form = Open();
        for (const VolumeCase& c : card.clicks) {
            SCOPED_TRACE(c.y);
            // Calls the click handler directly with X = 5 and this row, so the test chooses the
            // exact Y.
            form->VolumeProgressBarOnMouseClick(form->VolumeProgressBar, mbLeft, 0, 5, c.y);
            EXPECT_EQ(form->VolumeProgressBar->value(), c.bar);
            EXPECT_EQ(VolumeLevel, c.bar);
            EXPECT_EQ(State(c.key), c.held);
        }
        // A real click on the bar's bottom row is a click at Y = 0.
        QTest::mouseClick(form->VolumeProgressBar, Qt::LeftButton, {},
                          QPoint(5, form->VolumeProgressBar->height() - 1));
        // So the real click must give the same bar value as the first case, which uses Y = 0.
        EXPECT_EQ(form->VolumeProgressBar->value(), card.clicks.front().bar);
    }
}

// Checks that activating the window shows the mixer's volume, then that an FMD2 volume write
// rewrites the mute registers.
TEST_F(MainWindowTest, VolumeReadBackFollowsTheMixer) {
    Boot("fmi");
    TForm1* form = Open();
    // Writes the FMI volume register behind the window's back.
    MixerWrite(0x2E, 0x9B); // levels 9 and 11, set elsewhere
    form->Form1OnActivate(form);
    EXPECT_EQ(form->VolumeProgressBar->value(), 66);
    EXPECT_EQ(VolumeLevel, 75); // activation only shows it
    SaveScreenshot(form, "main-window-volume-66");

    // The SF16-FMD2's volume write sets the mute bits again and copies them into 0x49.
    CardType = 1;
    // Leaves other bits in 0x48 beforehand, so the check shows the volume write rewrites that
    // register.
    MixerWrite(0x48, 0x01);
    form->VolumeProgressBarOnMouseClick(form->VolumeProgressBar, mbLeft, 0, 5, 70); // 77
    EXPECT_EQ(State("mixer.48"), "61");
    EXPECT_EQ(State("mixer.49"), "6D");
    EXPECT_EQ(State("mixer.52"), "B8");
    EXPECT_EQ(State("mixer.53"), "B8");
    // The bar shows 74 rather than the clicked 77, matching the B8 held in 0x52 and 0x53, the same
    // as an FMD2 click at row 0.
    EXPECT_EQ(form->VolumeProgressBar->value(), 74);
}

TEST_F(MainWindowTest, StationMemoryEditsKeepListTableAndFileInStep) {
    Boot("fmd2");
    WriteIni(kThreeStations);
    TForm1* form = Open();
    TListBox* list = form->StationListBox;
    ASSERT_EQ(list->ItemIndex(), 1);
    ASSERT_EQ(ListLines(), TableLines());
    // After each saved edit, the list must equal the table, and the file's NowStation must equal
    // CurrentStation.
    auto inStep = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(ListLines(), TableLines());
        EXPECT_EQ(Ini().at("Memory.NowStation"), std::to_string(CurrentStation));
    };

    // New: appended, current, not selected, saved.
    CurrentFrequency = 104.3;
    OnModals({NameStation("Europa Plus")});
    QTest::mouseClick(form->NewStationSpeedButton, Qt::LeftButton);
    EXPECT_EQ(CurrentStation, 3);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(IniStations(),
              QStringList({"Radio Zeta@101.700", "Alpha FM@95.500", "Mayak@88.500", "Europa Plus@104.300"}));
    inStep("new");

    // New cancelled: nothing stored or saved.
    fs::remove(IniPath());
    OnModals({NameStation("Nothing", false)});
    QTest::mouseClick(form->NewStationSpeedButton, Qt::LeftButton);
    EXPECT_EQ(list->Items().Count(), 4);
    EXPECT_FALSE(fs::exists(IniPath()));

    // Update: the selected station takes the current frequency and a new name, in place.
    CurrentFrequency = 96.0;
    OnModals({NameStation("Alpha Plus")});
    QTest::mouseClick(form->UpdateStationSpeedButton, Qt::LeftButton);
    EXPECT_EQ(CurrentStation, 1);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(StationName(1), "Alpha Plus");
    EXPECT_EQ(StationFrequency(1), 96.0);
    EXPECT_EQ(IniStations().at(1), "Alpha Plus@96.000");
    inStep("update");

    // Rename the first line: its own frequency stays, the current station too.
    list->SetItemIndex(0);
    ASSERT_EQ(CurrentStation, 0);
    CurrentStation = 1;
    OnModals({NameStation("Zeta")});
    form->RenameStationItem->trigger();
    EXPECT_EQ(CurrentStation, 1);
    EXPECT_EQ(IniStations().at(0), "Zeta@101.700");
    inStep("rename");

    // Sort by name: the current station (Alpha Plus) keeps its line selected.
    form->SortNameStationItem->trigger();
    EXPECT_EQ(TableLines().size(), 4);
    EXPECT_EQ(StationName(0), "Alpha Plus");
    EXPECT_EQ(CurrentStation, 0);
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(ListLines(), TableLines());
    // Sorting alone does not save: the file keeps the old order.
    EXPECT_EQ(IniStations().at(0), "Zeta@101.700");

    // Sort by frequency after tuning away: back to the current station's frequency.
    form->TuneBar->setSliderPosition(100);
    form->SortFreqStationItem->trigger();
    EXPECT_EQ(StationName(0), "Mayak");
    EXPECT_EQ(CurrentStation, 1);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(State("card.frequency_hz"), "96000000");

    // Delete answered No: nothing happens. Delete before the current station: it names the next one.
    list->SetItemIndex(0);
    CurrentStation = 2;
    OnModals({Answer(bkNo)});
    form->DeleteStationItem->trigger();
    EXPECT_EQ(list->Items().Count(), 4);
    QString question;
    OnModals({Answer(bkYes, &question)});
    form->DeleteStationItem->trigger();
    EXPECT_EQ(question.toStdString(), LanguageTexts[LanguageTextSlot(91)]);
    EXPECT_EQ(list->ItemIndex(), -1);
    // The index stays 2, but after the shift it names Europa Plus, the entry that followed Zeta.
    EXPECT_EQ(CurrentStation, 2);
    EXPECT_EQ(StationName(2), "Europa Plus");
    EXPECT_EQ(State("card.frequency_hz"), "88500000"); // not retuned
    // The delete saves the table in its sorted order, without Mayak.
    EXPECT_EQ(IniStations(), QStringList({"Alpha Plus@96.000", "Zeta@101.700", "Europa Plus@104.300"}));
    inStep("delete");
    SaveScreenshot(form, "main-window-stations");
}

TEST_F(MainWindowTest, IdenticalLinesMapToTheFirstStation) {
    Boot("fmd2");
    // 99.000 and 99.001 both show as 099.00, so Twin's two lines are identical.
    WriteIni("[Hardware]\nType of Tuner=1\n[Memory]\nNowStation=255\nName0=Twin\nFreq0=99.000\n"
             "Name1=Other\nFreq1=90.000\nName2=Twin\nFreq2=99.001\n");
    TForm1* form = Open();
    TListBox* list = form->StationListBox;
    ASSERT_EQ(list->Items()[0], list->Items()[2]);

    // The selected line's text is looked up in the table, and the first entry with that line wins.
    list->SetItemIndex(2); // the second twin's line tunes to the first twin
    EXPECT_EQ(CurrentStation, 0);
    EXPECT_EQ(CurrentFrequency, 99.0);

    // Rename through the second line rewrites the first entry; the lines then differ from the table.
    OnModals({NameStation("Renamed")});
    form->RenameStationItem->trigger();
    EXPECT_EQ(StationName(0), "Renamed");
    EXPECT_EQ(StationName(2), "Twin");
    EXPECT_TRUE(list->Items()[2].startsWith("Renamed"));
    EXPECT_TRUE(list->Items()[0].startsWith("Twin"));

    // Delete the first line: it names the third entry now.
    list->SetItemIndex(0);
    OnModals({Answer(bkYes)});
    form->DeleteStationItem->trigger();
    EXPECT_EQ(TableLines().size(), 2);
    EXPECT_EQ(StationName(0), "Renamed");
    EXPECT_EQ(StationName(1), "Other");
    EXPECT_EQ(IniStations(), QStringList({"Renamed@99.000", "Other@90.000"}));
}

TEST_F(MainWindowTest, NewOnAFullMemoryTellsTheUserAndStoresNothing) {
    // Boots the FMD2 card with the language set to Russian, so the full-memory message comes in
    // Russian.
    Boot("fmd2");
    std::ostringstream ini;
    ini << "[Hardware]\nType of Tuner=1\n[Other]\nLanguage=rus\n[Memory]\nNowStation=255\n";
    // Fills the table to StationCapacity, with frequencies cycling through 88 to 107 MHz.
    for (int i = 0; i < StationCapacity; ++i)
        ini << "Name" << i << "=S" << i << "\nFreq" << i << "=" << 88 + i % 20 << ".000\n";
    WriteIni(ini.str());
    TForm1* form = Open();
    ASSERT_EQ(form->StationListBox->Items().Count(), StationCapacity);
    // Removes the file so that any save would show up.
    fs::remove(IniPath());
    QString message;
    // First the name is given, then the full-memory box is answered OK and its text kept.
    OnModals({NameStation("One Too Many"), Answer(bkOK, &message)});
    QTest::mouseClick(form->NewStationSpeedButton, Qt::LeftButton);
    EXPECT_EQ(message.toStdString(), StationMemoryFullText());
    EXPECT_TRUE(message.startsWith("Память"));
    EXPECT_EQ(form->StationListBox->Items().Count(), StationCapacity);
    EXPECT_EQ(CurrentStation, NoStation);
    EXPECT_FALSE(fs::exists(IniPath()));
}

TEST_F(MainWindowTest, ClosingAsksAndActsOnTheAnswer) {
    struct CloseCase {
        int answer;
        bool closes;
        bool saved;
        const char* mutedAfter;
    };
    // Yes closes and leaves the radio playing; No closes and mutes it; Cancel keeps the window
    // open. Only Cancel skips the save.
    const CloseCase cases[] = {
        {bkYes, true, true, "0"},
        {bkNo, true, true, "1"},
        {bkCancel, false, false, "0"},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.answer);
        TearDown();
        SetUp();
        Boot("fmd2");
        WriteIni("[Hardware]\nType of Tuner=1\n");
        TForm1* form = Open();
        // Unmutes first, so the effect of each answer on the mute state can be seen.
        QTest::mouseClick(form->MuteGlyphButton, Qt::LeftButton); // the radio plays
        ASSERT_EQ(State("card.muted"), "0");
        fs::remove(IniPath());

        QPointer<TForm1> alive = form;
        QString question;
        OnModals({Answer(c.answer, &question)});
        // Closing through the QWindow goes the same way as a close from the window manager.
        form->windowHandle()->close(); // as the window manager does
        EXPECT_EQ(question.toStdString(), LanguageTexts[LanguageTextSlot(96)]);
        EXPECT_EQ(!form->isVisible(), c.closes);
        EXPECT_EQ(fs::exists(IniPath()), c.saved);
        EXPECT_EQ(State("card.muted"), c.mutedAfter);
        EXPECT_EQ(State("driver.MuteFlag"), std::string("000") + c.mutedAfter);
        if (c.closes) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); })); // freed
            // Clears the global so the fixture does not touch the freed window.
            Form1 = nullptr;
            // The next start begins as the answer left the radio.
            ResetTunerGlobals();
            TForm1* next = Open();
            EXPECT_EQ(next->MuteGlyphButton->Down(), std::string(c.mutedAfter) == "1");
        }
    }
}

TEST_F(MainWindowTest, UnwritableProgramFolderIsReportedAndTheWindowGoesOn) {
    Boot("fmi");
    // The ini path lies in a folder that does not exist, so the file can be neither opened nor
    // created.
    SetProgramFilePath((m_dir / "missing" / "Korvane").string()); // no such folder: no ini can be made
    QString atStart;
    TForm1* form = Open({[&](QWidget* box) {
                            atStart = qobject_cast<QMessageBox*>(box) ? static_cast<QMessageBox*>(box)->text()
                                                                      : QString();
                            static_cast<QMessageBox*>(box)->accept();
                        }},
                        false);
    EXPECT_EQ(atStart, "Cannot open ini-file.");
    EXPECT_TRUE(form->isVisible());

    // The tuner still answers.
    form->TuneBar->setMaximum(2000);
    form->TuneBar->setSliderPosition(500);
    EXPECT_EQ(State("card.frequency_hz"), "93000000");

    // Closing: the error is shown and the window still closes as answered.
    QString atClose;
    // Yes to the close question. The next box is the ini error, shown again when closing tries to
    // save.
    OnModals({Answer(bkYes), [&](QWidget* box) {
                  atClose = static_cast<QMessageBox*>(box)->text();
                  static_cast<QMessageBox*>(box)->accept();
              }});
    QPointer<TForm1> alive = form;
    form->close();
    EXPECT_EQ(atClose, "Cannot open ini-file.");
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
    Form1 = nullptr;
}

// A settings file that cannot be rewritten (a full disk): every save shows the error, the memory keeps
// the change, the file on disk stays as it was, and closing still closes.
TEST_F(MainWindowTest, FailedSaveIsReportedTheMemoryKeepsTheChangeAndClosingCloses) {
    // One edit that saves. `names` is what the table and the list hold afterwards, and closeAnswer
    // is the reply to the close question.
    struct Case {
        const char* what;
        std::function<void(TForm1*, ErrorsSeen*)> edit;
        QStringList names; // in the table and the list afterwards
        int closeAnswer;
    };
    const std::vector<Case> cases = {
        {"new",
         [](TForm1* form, ErrorsSeen* seen) {
             OnModals({NameStation("Europa Plus"), NoteError(seen)});
             QTest::mouseClick(form->NewStationSpeedButton, Qt::LeftButton);
         },
         {"Radio Zeta", "Alpha FM", "Mayak", "Europa Plus"},
         bkYes},
        {"update",
         [](TForm1* form, ErrorsSeen* seen) {
             OnModals({NameStation("Alpha Plus"), NoteError(seen)});
             QTest::mouseClick(form->UpdateStationSpeedButton, Qt::LeftButton);
         },
         {"Radio Zeta", "Alpha Plus", "Mayak"},
         bkNo},
        {"rename",
         [](TForm1* form, ErrorsSeen* seen) {
             OnModals({NameStation("Zeta"), NoteError(seen)});
             ChooseForLine(form, 0, form->RenameStationItem);
         },
         {"Zeta", "Alpha FM", "Mayak"},
         bkYes},
        {"delete",
         [](TForm1* form, ErrorsSeen* seen) {
             OnModals({Answer(bkYes), NoteError(seen)});
             ChooseForLine(form, 0, form->DeleteStationItem);
         },
         {"Alpha FM", "Mayak"},
         bkNo},
        {"configuration OK",
         [](TForm1* form, ErrorsSeen* seen) {
             // The first step presses OK in the configuration dialog. It is opened from the tuner
             // panel's context menu, as a user does.
             OnModals({[](QWidget*) { QTest::mouseClick(TunerConfigDialog->OkButton, Qt::LeftButton); },
                       NoteError(seen)});
             ChooseFromMenu(form->GroupBox1, QPoint(60, 100), form->TunerPopupMenu, form->SetupTunerItem);
         },
         {"Radio Zeta", "Alpha FM", "Mayak"},
         bkYes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Boot("fmd2");
        WriteIni(kThreeStations);
        TForm1* form = Open();
        // Unmutes first, so the mute state at closing shows that the answer was carried out.
        QTest::mouseClick(form->MuteGlyphButton, Qt::LeftButton); // the radio plays
        ASSERT_EQ(State("card.muted"), "0");
        // The file's exact bytes before the edit, which must survive the failed save unchanged.
        const std::string before = FileBytes(IniPath());
        ErrorsSeen seen;
        QPointer<TForm1> alive = form;
        {
            // A 16-byte limit is far smaller than the three-station ini, so any rewrite of it
            // fails.
            FileSizeLimit full(16);
            ASSERT_TRUE(full.Armed());
            c.edit(form, &seen);
            // The single error box shows that the edit's save failed; the table still holds the
            // change.
            ASSERT_EQ(seen.texts, QStringList({"Cannot save ini-file."}));
            EXPECT_EQ(TableNames(), c.names);
            EXPECT_EQ(ListLines(), TableLines());
            EXPECT_EQ(InputStationNameDialog, nullptr); // the handler went on to its end
            EXPECT_EQ(TunerConfigDialog, nullptr);
            // Together with the folder check after the scope, this shows a failed save leaves the
            // old file byte-for-byte and no other file behind.
            EXPECT_EQ(FileBytes(IniPath()), before);

            // Closing also saves, so a second error box follows the answer.
            OnModals({Answer(c.closeAnswer), NoteError(&seen)});
            form->windowHandle()->close();
            EXPECT_EQ(seen.texts, QStringList({"Cannot save ini-file.", "Cannot save ini-file."}));
            EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); })); // closed and freed
            Form1 = nullptr;
        }
        EXPECT_EQ(FileBytes(IniPath()), before);
        // No mutes the card at closing; Yes leaves it playing.
        EXPECT_EQ(State("card.muted"), c.closeAnswer == bkNo ? "1" : "0");
        for (const auto& entry : fs::directory_iterator(m_dir))
            EXPECT_EQ(entry.path().filename(), "Korvane.INI");
        // Written once the limit is gone.
        const QString name = QStringLiteral("settings-save-failed-") + QString(c.what).replace(u' ', u'-');
        QDir(QStringLiteral(KORVANE_SCREENSHOT_DIR)).mkpath(QStringLiteral("."));
        EXPECT_TRUE(seen.first.save(QDir(QStringLiteral(KORVANE_SCREENSHOT_DIR)).filePath(name + ".png")));
    }
}

TEST_F(MainWindowTest, WithoutTheDriverTheWindowWorksAsUsual) {
    ::setenv("TUNE_DEVICE_DIR", (m_dir / "no-driver").c_str(), 1);
    TForm1* form = Open();
    // Without a driver there is no mute flag to read, so the switch starts up.
    EXPECT_FALSE(form->MuteGlyphButton->Down());
    EXPECT_EQ(form->FreqSevenSegDisplay->Digits(), "088.00");
    form->TuneBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(form->FreqSevenSegDisplay->Digits(), "088.01");
    form->VolumeProgressBarOnMouseClick(form->VolumeProgressBar, mbLeft, 0, 5, 90);
    EXPECT_EQ(form->VolumeProgressBar->value(), 0); // the mixer reads 0
}

// A driver that stops answering (BRENLO stopped) does not freeze the window: every click comes back
// after a bounded wait at most and the window follows it; once BRENLO runs again a move tunes the card.
TEST_F(MainWindowTest, StoppedDriverLeavesTheWindowAnsweringAndIsReachedOnceItRunsAgain) {
    using Clock = std::chrono::steady_clock;
    Boot("fmd2");
    WriteIni("[Hardware]\nType of Tuner=1\n");
    TForm1* form = Open();
    ASSERT_TRUE(form->MuteGlyphButton->Down());
    // BRENLO's process is frozen with SIGSTOP, so the driver stops answering.
    const pid_t brenlo = m_brenlo->pid();
    ASSERT_EQ(::kill(brenlo, SIGSTOP), 0);
    // Should a click wait without end, BRENLO goes on after a minute: the test fails instead of hanging.
    std::atomic<bool> clicksDone{false};
    std::atomic<bool> rescued{false};
    // Polls every 10 ms for up to 60 s. If the clicks are not done by then, it marks the run as
    // rescued. It always ends by sending SIGCONT, so BRENLO runs again whichever way the run ends.
    std::thread watchdog([&] {
        for (const auto deadline = Clock::now() + std::chrono::seconds(60);
             !clicksDone && Clock::now() < deadline;)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        rescued = !clicksDone;
        ::kill(brenlo, SIGCONT);
    });

    std::chrono::duration<double> longest{0};
    int tuneClicks = 0;
    int muteClicks = 0;
    // Clicks for up to 3 s. The cap of 1500 tune clicks keeps the FMD2 bar below its maximum of
    // 2000, so every tune click moves it one step.
    for (const auto start = Clock::now();
         Clock::now() - start < std::chrono::seconds(3) && !rescued && tuneClicks < 1500;) {
        const auto clickStart = Clock::now();
        // Every third click presses the mute switch; the rest press the bar's add arrow.
        if ((tuneClicks + muteClicks) % 3 == 2) {
            QTest::mouseClick(form->MuteGlyphButton, Qt::LeftButton);
            ++muteClicks;
        } else {
            TScrollBar* bar = form->TuneBar;
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 3, bar->height() / 2));
            ++tuneClicks;
        }
        longest = std::max<std::chrono::duration<double>>(longest, Clock::now() - clickStart);
        QTest::qWait(5);
    }
    clicksDone = true;
    watchdog.join();
    ASSERT_FALSE(rescued) << "a click waited for the stopped driver without end";
    std::cout << "longest click against a stopped BRENLO: " << longest.count() << " s ("
              << tuneClicks + muteClicks << " clicks)\n";
    RecordProperty("longest_stopped_click_ms", static_cast<int>(longest.count() * 1000));
    // Each tune click moved the bar one step although the driver never answered.
    EXPECT_EQ(form->TuneBar->Position(), tuneClicks);
    // The expected read-out is 88.0 + n × 0.01 with two decimals, padded to six characters; for n
    // = 5 it is "088.05".
    EXPECT_EQ(form->FreqSevenSegDisplay->Digits(),
              QString::number(88.0 + tuneClicks * 0.01, 'f', 2).rightJustified(6, '0'));
    // The switch started down, so an even number of mute clicks leaves it down.
    EXPECT_EQ(form->MuteGlyphButton->Down(), muteClicks % 2 == 0);
    SaveScreenshot(form, "main-window-driver-stopped");

    // BRENLO runs again: a move reaches the card (the SF16-FMD2's divider for 100.34 MHz is 8883).
    bool reached = false;
    // Alternates between 1233 and 1234, so each round changes the position and tunes again, until
    // the card shows 1234's divider or 15 s pass.
    for (const auto deadline = Clock::now() + std::chrono::seconds(15);
         !reached && Clock::now() < deadline;) {
        TuneTo(1233);
        TuneTo(1234);
        reached = State("card.divider") == "8883";
    }
    EXPECT_TRUE(reached) << "the card's divider is " << State("card.divider");
    EXPECT_EQ(form->FreqSevenSegDisplay->Digits(), "100.34");
}

TEST_F(MainWindowTest, RussianTextsMenusAndHelp) {
    Boot("fmd2");
    // Appends an [Other] section that sets the language to Russian.
    WriteIni(std::string(kThreeStations) + "[Other]\nLanguage=rus\n");
    TForm1* form = Open();
    EXPECT_EQ(form->ScanBitBtn->Caption().toStdString(), LanguageTexts[LanguageTextSlot(32)]);
    EXPECT_EQ(form->MuteGlyphButton->toolTip().toStdString(), LanguageTexts[LanguageTextSlot(28)]);
    EXPECT_EQ(form->SortFreqStationItem->Caption().toStdString(), LanguageTexts[LanguageTextSlot(47)]);
    EXPECT_NE(form->ScanBitBtn->Caption(), "Scan");
    SaveScreenshot(form, "main-window-russian");

    // The menus, in their order, with the submenu.
    QStringList tuner, station;
    // Lists the menus' items by object name, with "-" for a separator, so both the order and the
    // separators are checked.
    for (QAction* a : form->TunerPopupMenu->actions())
        tuner << (a->isSeparator() ? "-" : a->objectName());
    for (QAction* a : form->StationPopupMenu->actions())
        station << (a->isSeparator() ? "-" : a->objectName());
    EXPECT_EQ(tuner, QStringList({"SetFrequencyTunerItem", "MuteTunerItem", "RecordTunerItem", "-",
                                  "SetupTunerItem", "-", "HelpTunerItem", "AboutTunerItem"}));
    EXPECT_EQ(station, QStringList({"RenameStationItem", "UpdateStationItem", "DeleteStationItem", "-",
                                    "SortSubStationItem"}));
    ASSERT_NE(form->SortSubStationItem->menu(), nullptr);
    EXPECT_EQ(form->SortSubStationItem->menu()->actions(),
              QList<QAction*>({form->SortNameStationItem, form->SortFreqStationItem}));
    EXPECT_TRUE(form->TunerPopupMenu->font().bold());
    EXPECT_EQ(form->TunerPopupMenu->font().pointSize(), 9);

    // A right click on the tuner panel opens its menu; F1 on an item shows the item's topic.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(60, 100),
                            form->GroupBox1->mapToGlobal(QPoint(60, 100)));
    QCoreApplication::sendEvent(form->GroupBox1, &click);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->TunerPopupMenu->isVisible(); }));
    // Highlights Set Frequency, so the F1 key asks for that item's help topic.
    form->TunerPopupMenu->setActiveAction(form->SetFrequencyTunerItem);
    SaveScreenshot(form->TunerPopupMenu, "main-window-tuner-menu-russian");
    QTest::keyClick(form->TunerPopupMenu, Qt::Key_F1);
    EXPECT_EQ(HelpWindowTopic(), 20019u);
    form->TunerPopupMenu->hide();

    // The help button and item open the contents; F1 on the list its topic.
    form->StationListBox->setFocus();
    QTest::keyClick(form->StationListBox, Qt::Key_F1);
    EXPECT_EQ(HelpWindowTopic(), 20007u);
    // The help button shows topic 0, the contents, unlike F1 on an item or the list.
    QTest::mouseClick(form->HelpSpeedButton, Qt::LeftButton);
    EXPECT_EQ(HelpWindowTopic(), 0u);
    ASSERT_NE(HelpWindow(), nullptr);
    EXPECT_EQ(HelpWindow()->windowTitle(), "Zelvanor Help");
}

TEST_F(MainWindowTest, EnglishWindowWithStations) {
    Boot("fmd2");
    WriteIni(kThreeStations);
    TForm1* form = Open();
    // Unmutes before the screenshot.
    QTest::mouseClick(form->MuteGlyphButton, Qt::LeftButton);
    EXPECT_EQ(form->ScanBitBtn->Caption(), "Scan");
    EXPECT_EQ(form->ScanBitBtn->toolTip(), "Scan Station");
    EXPECT_EQ(form->TuneBar->toolTip(), "Tune");
    EXPECT_EQ(form->SetFrequencyTunerItem->text(), "Set &Frequency");
    EXPECT_EQ(form->StationListBox->Items()[1], QString::fromStdString(StationLine(1)));
    SaveScreenshot(form, "main-window-english");
}

} // namespace
