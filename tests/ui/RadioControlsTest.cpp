// The main window's tuning and volume controls as the user meets them: real key and mouse events,
// what the window puts on the screen, and what the emulated card behind the real BRENLO decoded.
#include "tests/ui/RadioWindowFixture.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QScreen>

using namespace classlib;
using namespace radiowindow;

namespace {

class RadioControlsTest : public RadioWindowTest {
  protected:
    // The inside of the widget (its rounded corners blend with what lies beneath) as the screen
    // shows it: the window's last flushed pixels, not a fresh paint.
    static QImage OnScreen(QWidget* w) {
        const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
        const QPixmap shown = w->screen()->grabWindow(w->window()->winId());
        return Inside(shown.copy(QRect(at, w->size())).toImage());
    }
    // The inside of the widget painted afresh.
    static QImage Painted(QWidget* w) { return Inside(w->grab().toImage()); }
    static QImage Inside(const QImage& image) {
        return image.copy(image.rect().adjusted(2, 2, -2, -2)).convertToFormat(QImage::Format_RGB32);
    }

    // A mouse click `y` pixels above the bar's bottom row.
    static void ClickVolume(int y) {
        TProgressBar* bar = Form1->VolumeProgressBar;
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 1 - y));
    }

    // Shows the widget's hint as the pointer resting on it does; returns the hint window.
    static QLabel* ShowHint(QWidget* w) {
        const QPoint at = w->rect().center();
        QHelpEvent help(QEvent::ToolTip, at, w->mapToGlobal(at));
        QCoreApplication::sendEvent(w, &help);
        QLabel* tip = nullptr;
        WaitUntil([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == QStringLiteral("qtooltip_label") && top->isVisible())
                    tip = qobject_cast<QLabel*>(top);
            return tip && tip->text() == w->toolTip();
        });
        return tip;
    }
};

int Luminance(QRgb c) {
    return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000;
}

// From 98.00 MHz on the SF16-FMD2 (divider = (F + 10.7) * 80): each key moves the bar, the read-out
// and the card the same way along the band.
TEST_F(RadioControlsTest, TuneBarKeysMoveAlongTheBand) {
    Boot("fmd2");
    WriteIni("[Hardware]\nType of Tuner=1\n");
    TForm1* form = Open();
    struct KeyCase {
        Qt::Key key;
        int times;
        int position;
        const char* digits;
        const char* divider;
    };
    const KeyCase cases[] = {
        {Qt::Key_Left, 100, 900, "097.00", "8616"},   {Qt::Key_Right, 30, 1030, "098.30", "8720"},
        {Qt::Key_Down, 5, 995, "097.95", "8692"},     {Qt::Key_Up, 5, 1005, "098.05", "8700"},
        {Qt::Key_PageDown, 2, 980, "097.80", "8680"}, {Qt::Key_PageUp, 2, 1020, "098.20", "8712"},
        {Qt::Key_Home, 1, 0, "088.00", "7896"},       {Qt::Key_End, 1, 2000, "108.00", "9496"},
    };
    form->TuneBar->setFocus();
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.digits);
        TuneTo(1000);
        ASSERT_EQ(State("card.divider"), "8696");
        for (int i = 0; i < c.times; ++i)
            QTest::keyClick(form->TuneBar, c.key);
        EXPECT_EQ(form->TuneBar->Position(), c.position);
        EXPECT_EQ(form->FreqSevenSegDisplay->Digits(), c.digits);
        EXPECT_EQ(State("card.divider"), c.divider);
    }
    // Back to the lower edge and on down: the bar stays there.
    TuneTo(0);
    for (int i = 0; i < 100; ++i)
        QTest::keyClick(form->TuneBar, Qt::Key_Left);
    EXPECT_EQ(form->TuneBar->Position(), 0);
    EXPECT_EQ(State("card.divider"), "7896");
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(form->TuneBar, Qt::Key_Right);
    EXPECT_EQ(form->FreqSevenSegDisplay->Digits(), "088.30");
    EXPECT_EQ(State("card.divider"), "7920");
    SaveScreenshot(form, "main-window-tuned-by-keys");
}

// After each click the screen shows the level the hardware took, also when it differs from the one
// shown before by less than a pixel of the filled part.
TEST_F(RadioControlsTest, VolumeBarShowsEveryClicksLevelAtOnce) {
    struct Case {
        const char* card;
        int type;
        int firstY;
        int firstShown;
        int y;
        int shown;
    };
    const Case cases[] = {
        {"fmd2", 1, 109, 100, 73, 77}, {"fmd2", 1, 73, 77, 75, 80}, {"fmr", 2, 68, 75, 69, 76},
        {"fmr", 2, 69, 76, 68, 75},    {"fmi", 0, 91, 100, 79, 86},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.card << " Y " << c.firstY << " then " << c.y);
        TearDown();
        SetUp();
        Boot(c.card);
        WriteIni("[Hardware]\nType of Tuner=" + std::to_string(c.type) + "\n");
        TForm1* form = Open();
        TProgressBar* bar = form->VolumeProgressBar;
        ClickVolume(c.firstY);
        ASSERT_EQ(bar->text(), QStringLiteral("%1%").arg(c.firstShown));
        EXPECT_TRUE(WaitUntil([&] { return OnScreen(bar) == Painted(bar); }));

        ClickVolume(c.y);
        EXPECT_EQ(VolumeLevel, c.shown);
        EXPECT_EQ(bar->text(), QStringLiteral("%1%").arg(c.shown));
        EXPECT_TRUE(WaitUntil([&] { return OnScreen(bar) == Painted(bar); }))
            << "the screen still shows the earlier level";

        SaveScreenshot(form, QStringLiteral("main-window-volume-%1-%2").arg(c.card).arg(c.shown));
    }
}

// Every hint window shows its text in a colour that stands out from its background.
TEST_F(RadioControlsTest, EveryHintCanBeRead) {
    Boot("fmd2");
    WriteIni("[Hardware]\nType of Tuner=1\n");
    TForm1* form = Open();
    QWidget* const hinted[] = {form->MuteGlyphButton,
                               form->FreqSevenSegDisplay,
                               form->TuneBar,
                               form->NewStationSpeedButton,
                               form->UpdateStationSpeedButton,
                               form->HelpSpeedButton,
                               form->RecordSpeedButton,
                               form->ScanBitBtn,
                               form->VolumeProgressBar};
    for (QWidget* w : hinted) {
        SCOPED_TRACE(w->objectName().toStdString());
        QLabel* tip = ShowHint(w);
        ASSERT_NE(tip, nullptr);
        const QColor text = tip->palette().color(tip->foregroundRole());
        const QColor back = tip->palette().color(tip->backgroundRole());
        EXPECT_GE(std::abs(Luminance(text.rgb()) - Luminance(back.rgb())), 100)
            << text.name().toStdString() << " on " << back.name().toStdString();

        // On the pixels: the inside's most common colour is the background; the text's strokes
        // stand out from it.
        const QImage shown = Painted(tip);
        std::map<QRgb, int> counts;
        for (int y = 2; y < shown.height() - 2; ++y)
            for (int x = 2; x < shown.width() - 2; ++x)
                ++counts[shown.pixel(x, y)];
        const QRgb background = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                                    return a.second < b.second;
                                })->first;
        int strokes = 0;
        for (const auto& [colour, n] : counts)
            if (std::abs(Luminance(colour) - Luminance(background)) >= 100)
                strokes += n;
        EXPECT_GE(strokes, 10) << "background " << QColor(background).name().toStdString();
        if (w == form->MuteGlyphButton || w == form->FreqSevenSegDisplay)
            SaveScreenshot(tip, "hint-" + w->objectName());
        tip->hide();
    }
}

// The set-frequency dialog's frame is centred on the screen, opened from the main window's menu and
// on its own. (ctest runs this also on a screen whose windows have no frame, as on an X server
// without a window manager.)
TEST_F(RadioControlsTest, SetFrequencyDialogIsCentredOnTheScreen) {
    Boot("fmd2");
    WriteIni("[Hardware]\nType of Tuner=1\n");
    for (const bool fromMenu : {true, false}) {
        SCOPED_TRACE(fromMenu ? "from the menu" : "on its own");
        if (fromMenu)
            Open();
        QRect frame, screen;
        OnModals({[&](QWidget* dialog) {
            frame = dialog->frameGeometry();
            screen = dialog->screen()->geometry();
            if (fromMenu)
                SaveScreenshot(dialog, "set-frequency-dialog-centred");
            QTest::mouseClick(SetFrequencyDialog->CancelButton, Qt::LeftButton);
        }});
        if (fromMenu) {
            Form1->SetFrequencyTunerItem->trigger();
            delete Form1;
            Form1 = nullptr;
        } else {
            SetFrequencyDialog = new TSetFrequencyDialog;
            SetFrequencyDialog->ShowModal();
            delete SetFrequencyDialog;
            SetFrequencyDialog = nullptr;
        }
        ASSERT_FALSE(frame.isNull());
        // Doubled centres: an odd difference of sizes leaves half a pixel either way.
        EXPECT_LE(std::abs((2 * frame.left() + frame.width()) - (2 * screen.left() + screen.width())), 1)
            << frame.center().x() << " vs " << screen.center().x();
        EXPECT_LE(std::abs((2 * frame.top() + frame.height()) - (2 * screen.top() + screen.height())), 1)
            << frame.center().y() << " vs " << screen.center().y();
    }
}

} // namespace
