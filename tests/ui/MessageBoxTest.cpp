/*
 * Tests of the multi-language message box: each test registers a callback with OnNextModal, opens
 * the box through MultiLanguageMessageBox or TMultiLanguageMessageBox::ShowModal, and checks the
 * returned command and what the callback saw. While the box is open, the callback reads its layout
 * with Inspect, may save a screenshot, and then presses a button or closes the box. The fixture
 * sets up the dialog support and help file before each test and closes the help window after it.
 * The expected geometry is numeric: text at left 52 (20 without an icon) and bottom 60, at least
 * 340 wide; the box is 25 wider than the text's right edge and 105 taller than the text; buttons
 * sit at bottom 10, are 30 high and are spaced 10 apart.
 */
#include "tests/support/UiTestSupport.h"

#include "core/TunerGlobals.h"
#include "platform/classlib/Application.h"
#include "platform/classlib/Bitmaps.h"
#include "platform/classlib/Buttons.h"
#include "platform/classlib/Form.h"
#include "platform/classlib/Geometry.h"
#include "platform/classlib/Help.h"
#include "platform/classlib/Mnemonic.h"
#include "platform/classlib/StaticControls.h"
#include "ui/QostLangRes.h"
#include "ui/mldialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace classlib;

namespace {

// What a box showed, read while it was open.
struct Seen {
    // box has origin 0,0 and the modal's own size, so the other bounds can be compared with it
    // directly.
    Bounds box, text, icon;
    bool hasIcon = false;
    QString title, message;
    // captions come from Caption() and keep the '~' mnemonic marker; qtTexts come from Qt's
    // text(), where the marker shows as '&'.
    std::vector<QString> captions, qtTexts; // of the buttons, left to right
    std::vector<Bounds> buttonBounds;
    // False when the box has no buttons; otherwise true only if the leftmost button has the focus.
    bool firstFocused = false;
    int lineHeight = 0;
};

// Expects a child named "MessageLabel" and dereferences it unchecked; the "MessageIcon" image is
// optional and sets hasIcon only when found.
Seen Inspect(QWidget* modal) {
    Seen s;
    s.box = {0, 0, modal->width(), modal->height()};
    auto* text = modal->findChild<TLabel*>(QStringLiteral("MessageLabel"));
    s.text = ControlBounds(text);
    s.message = text->text();
    s.lineHeight = text->fontMetrics().height();
    if (auto* icon = modal->findChild<TImage*>(QStringLiteral("MessageIcon"))) {
        s.hasIcon = true;
        s.icon = ControlBounds(icon);
    }
    s.title = modal->windowTitle();
    QList<TBitBtn*> buttons = modal->findChildren<TBitBtn*>();
    // Sorting by x gives left-to-right order whatever order findChildren returns, so index 0 is
    // the leftmost button.
    std::sort(buttons.begin(), buttons.end(), [](TBitBtn* a, TBitBtn* b) { return a->x() < b->x(); });
    for (TBitBtn* b : buttons) {
        s.captions.push_back(b->Caption());
        s.qtTexts.push_back(b->text());
        s.buttonBounds.push_back(ControlBounds(b));
    }
    s.firstFocused = !buttons.isEmpty() && modal->focusWidget() == buttons.first();
    return s;
}

int CaptionWidth(const QString& caption) {
    // The expected button width is the caption without its mnemonic marker, measured in the
    // application font, plus 45; for "~Ok" that is the advance of "Ok" + 45.
    return QFontMetrics(QApplication::font()).horizontalAdvance(StripMnemonic(caption)) + 45;
}

// Shows a box, lets `inside` look at it and press something, and returns the box's answer.
std::uint32_t ShowBox(const std::string& message, std::int32_t kind, std::uint32_t buttons,
                      std::uint32_t help, const std::function<void(QWidget*)>& inside) {
    // The callback has to be registered first, because MultiLanguageMessageBox returns only after
    // the box closes, so the callback is the only place to look at the open box.
    OnNextModal(inside);
    return MultiLanguageMessageBox(message, kind, buttons, help);
}

// Returns the first button of the given kind, or nullptr when the box has none.
TBitBtn* ButtonOfKind(QWidget* box, int kind) {
    for (TBitBtn* b : box->findChildren<TBitBtn*>())
        if (b->Kind() == kind)
            return b;
    return nullptr;
}

class MessageBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InitMlDialog();
        // The help file is looked for next to the test executable.
        SetHelpFile(QCoreApplication::applicationDirPath() + "/Korvane.HLP");
    }
    void TearDown() override { CloseHelpWindow(); }
};

TEST_F(MessageBoxTest, ShortMessageLaysOutOneLineBox) {
    Seen s;
    const auto result = ShowBox("Frequency is wrong.", mtInformation, mbOk, 0, [&](QWidget* box) {
        s = Inspect(box);
        SaveScreenshot(box, "messagebox-short");
        QTest::mouseClick(ButtonOfKind(box, bkOK), Qt::LeftButton);
    });
    EXPECT_EQ(result, cmOK);
    // One short line keeps the minimum 340-pixel text width and a height of exactly one line.
    EXPECT_EQ(s.text, (Bounds{52, 60, 340, s.lineHeight}));
    // 52 + 340 + 25 = 417 pixels.
    EXPECT_EQ(s.box.width, 52 + 340 + 25);
    EXPECT_EQ(s.box.height, s.lineHeight + 105);
    ASSERT_TRUE(s.hasIcon);
    // Bottom 60 + lineHeight − 32 puts the 32-pixel icon's far edge level with the far edge of the
    // one-line text.
    EXPECT_EQ(s.icon, (Bounds{10, 60 + s.lineHeight - 32, 32, 32}));
    EXPECT_EQ(s.title, "Information");
    ASSERT_EQ(s.captions.size(), 1u);
    // A lone OK button sits in the corner at 10,10.
    EXPECT_EQ(s.buttonBounds[0], (Bounds{10, 10, CaptionWidth("~Ok"), 30}));
}

TEST_F(MessageBoxTest, PlainKindHasNoIconAndTheProgramPathAsTitle) {
    Seen s;
    ShowBox("Plain words", mtCustom, mbOk, 0, [&](QWidget* box) {
        s = Inspect(box);
        box->close();
    });
    EXPECT_FALSE(s.hasIcon);
    // Without an icon the text moves left to 20, so the box shrinks to 385.
    EXPECT_EQ(s.text.left, 20);
    EXPECT_EQ(s.box.width, 20 + 340 + 25);
    EXPECT_EQ(s.title, ProgramPath());
}

TEST_F(MessageBoxTest, KindChoosesIconAndTitle) {
    struct Case {
        std::int32_t kind;
        const char* icon;
        const char* title;
    };
    const Case cases[] = {
        {mtWarning, "StdBmpHand", "Warning"},
        {mtError, "StdBmpHand", "Error"},
        {mtInformation, "StdBmpInfo", "Information"},
        {mtConfirmation, "StdBmpAsk", "Confirm"},
        {mtCriticalError, "StdBmpHand", "Critical Error"},
        {6, "StdBmpInfo", "Information"},
        {-1, "StdBmpInfo", "Information"},
    };
    for (const Case& c : cases) {
        QImage icon;
        QString title;
        ShowBox("?", c.kind, mbOk, 0, [&](QWidget* box) {
            icon = box->findChild<TImage*>(QStringLiteral("MessageIcon"))->Picture().toImage();
            title = box->windowTitle();
            box->close();
        });
        // Compares pixel content, not object identity, against the freshly loaded bitmap.
        EXPECT_EQ(icon, LoadBitmap(c.icon).toImage()) << "kind " << c.kind;
        EXPECT_EQ(title, c.title) << "kind " << c.kind;
    }
}

TEST_F(MessageBoxTest, LongMessageWrapsAndTheBoxGrowsWithIt) {
    std::string words;
    // 40 × "radio " is 240 characters, far wider than one 340-pixel line, so the text has to wrap.
    for (int i = 0; i < 40; ++i)
        words += "radio ";
    Seen s;
    ShowBox(words, mtWarning, mbOk, 0, [&](QWidget* box) {
        s = Inspect(box);
        SaveScreenshot(box, "messagebox-long");
        box->close();
    });
    // Integer division; the next line checks that the height really is a whole number of lines.
    const int lines = s.text.height / s.lineHeight;
    EXPECT_GT(lines, 1);
    EXPECT_EQ(s.text.height, lines * s.lineHeight);
    // The text stays anchored at bottom 60 however many lines it has, and the box grows only by
    // the text height.
    EXPECT_EQ(s.text.bottom, 60);
    EXPECT_EQ(s.box.height, s.text.height + 105);
    EXPECT_EQ(s.icon.bottom + 32, s.text.bottom + s.text.height); // level with the first line
    EXPECT_EQ(s.title, "Warning");
}

TEST_F(MessageBoxTest, MessageIsAShortStringAndALineFeedStartsALine) {
    const std::string tooLong(300, 'x');
    Seen cut;
    ShowBox(tooLong, mtInformation, mbOk, 0, [&](QWidget* box) {
        cut = Inspect(box);
        box->close();
    });
    // 300 characters come out as the first 255.
    EXPECT_EQ(cut.message, QString(255, u'x'));

    Seen twoLines;
    ShowBox("First line\nsecond line", mtInformation, mbOk, 0, [&](QWidget* box) {
        twoLines = Inspect(box);
        SaveScreenshot(box, "messagebox-line-feed");
        box->close();
    });
    // The line feed forces a second line even though both parts would fit on one.
    EXPECT_EQ(twoLines.text.height, 2 * twoLines.lineHeight);
    EXPECT_EQ(twoLines.box.height, 2 * twoLines.lineHeight + 105);
}

TEST_F(MessageBoxTest, ButtonsInBitOrderAndHelpKeepsTheBoxOpen) {
    Seen s;
    bool openAfterHelp = false;
    quint32 topic = 0;
    const auto result = ShowBox("Leave radio on the background ?", mtConfirmation,
                                mbYes | mbNo | mbCancel | mbHelp, 60000, [&](QWidget* box) {
                                    s = Inspect(box);
                                    SaveScreenshot(box, "messagebox-confirm");
                                    QTest::mouseClick(ButtonOfKind(box, bkHelp), Qt::LeftButton);
                                    // Clicking Help must leave the box visible, so the No click
                                    // that follows still reaches it.
                                    openAfterHelp = box->isVisible();
                                    topic = HelpWindowTopic();
                                    QTest::mouseClick(ButtonOfKind(box, bkNo), Qt::LeftButton);
                                });
    EXPECT_EQ(result, cmNo);
    EXPECT_TRUE(openAfterHelp);
    EXPECT_EQ(topic, 60000u);
    EXPECT_EQ(s.title, "Confirm");
    ASSERT_EQ(s.captions.size(), 4u);
    const std::vector<QString> captions{"~Yes", "~No", "~Cancel", "~Help"};
    // Buttons start at 10; each next left is the previous left + its width + 10, e.g. the second
    // is at 10 + CaptionWidth("~Yes") + 10.
    int left = 10;
    for (std::size_t i = 0; i < captions.size(); ++i) {
        EXPECT_EQ(s.captions[i], captions[i]);
        EXPECT_EQ(s.buttonBounds[i], (Bounds{left, 10, CaptionWidth(captions[i]), 30}));
        left += CaptionWidth(captions[i]) + 10;
    }
    EXPECT_TRUE(s.firstFocused);
}

TEST_F(MessageBoxTest, HelpWithoutAContextShowsNothingEvenOverAFormWithOne) {
    TForm owner;
    // The owner form has help context 20000, but the box gets 0; the test checks that the box does
    // not borrow the owner's context.
    SetHelpContext(&owner, 20000);
    owner.show(); // the active form owns the box
    bool helpShown = true;
    const auto result = ShowBox("Are you sure ?", mtWarning, mbYes | mbNo | mbHelp, 0, [&](QWidget* box) {
        // The box is parented to the form that was active when it opened.
        EXPECT_EQ(box->parentWidget(), &owner);
        QTest::mouseClick(ButtonOfKind(box, bkHelp), Qt::LeftButton);
        helpShown = HelpWindow() != nullptr;
        QTest::mouseClick(ButtonOfKind(box, bkYes), Qt::LeftButton);
    });
    EXPECT_EQ(result, cmYes);
    EXPECT_FALSE(helpShown);
    // Once the box is closed, activation goes back to the owner.
    EXPECT_EQ(TForm::ActiveForm(), &owner); // active again once the box is gone
}

TEST_F(MessageBoxTest, WideCaptionsWidenTheTextUntilTheScreenLimit) {
    const int screenLimit = QGuiApplication::primaryScreen()->geometry().width() - 50;
    const QString wide = QString(12, u'W');
    const int w = CaptionWidth(wide);
    // Replaces every entry of the global caption table, so all boxes opened afterwards use the
    // 12-W caption.
    for (auto& caption : MsgButtonCaptions)
        caption = wide.toStdString();

    // Two buttons: the text area grows to their total.
    Seen two;
    ShowBox("x", mtError, mbYes | mbNo, 0, [&](QWidget* box) {
        two = Inspect(box);
        box->close();
    });
    // Both guards make the checks meaningful: two buttons must exceed the 340 minimum yet stay
    // below the screen limit.
    ASSERT_GT(2 * w, 340);
    ASSERT_LT(2 * w, screenLimit);
    EXPECT_EQ(two.text.width, 2 * w);
    EXPECT_EQ(two.box.width, 52 + 2 * w + 25);

    // All nine: the button that passes the limit stays, at the width reached before it.
    const int passing = screenLimit / w + 1; // number of buttons whose total first exceeds the limit
    ASSERT_LT(passing, 9);
    Seen all;
    // 0x1FF sets the nine lowest bits, one per button kind.
    ShowBox("x", mtError, 0x1FF, 0, [&](QWidget* box) {
        all = Inspect(box);
        SaveScreenshot(box, "messagebox-wide-captions");
        box->close();
    });
    EXPECT_EQ(all.captions.size(), static_cast<std::size_t>(passing));
    EXPECT_EQ(all.text.width, (passing - 1) * w);
}

TEST_F(MessageBoxTest, ResultsPassOrBecomeCancel) {
    struct Case {
        std::uint32_t button;
        int kind;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {mbYes, bkYes, cmYes},          {mbNo, bkNo, cmNo},          {mbOk, bkOK, cmOK},
        {mbCancel, bkCancel, cmCancel}, {mbAbort, bkAbort, cmAbort}, {mbRetry, bkRetry, cmRetry},
        {mbIgnore, bkIgnore, cmIgnore}, {mbAll, bkAll, cmCancel},
    };
    for (const Case& c : cases) {
        const auto result = ShowBox("?", mtConfirmation, c.button | mbOk, 0, [&](QWidget* box) {
            QTest::mouseClick(ButtonOfKind(box, c.kind), Qt::LeftButton);
        });
        EXPECT_EQ(result, c.expected) << "kind " << c.kind;
    }
    // Closing the window and pressing Escape both give cmCancel, even though the box has no Cancel
    // button.
    EXPECT_EQ(ShowBox("?", mtConfirmation, mbYes | mbNo, 0, [](QWidget* box) { box->close(); }), cmCancel);
    EXPECT_EQ(ShowBox("?", mtConfirmation, mbYes | mbNo, 0,
                      [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); }),
              cmCancel);
}

TEST_F(MessageBoxTest, TildeAndAmpersandInTheMessageShowAsThemselves) {
    QString shown;
    ShowBox("Press ~Ok & go", mtInformation, mbOk, 0, [&](QWidget* box) {
        shown = box->findChild<TLabel*>(QStringLiteral("MessageLabel"))->text();
        box->close();
    });
    // '~' and '&' in the message are not treated as mnemonic markers and appear unchanged.
    EXPECT_EQ(shown, "Press ~Ok & go");
}

TEST_F(MessageBoxTest, CaptionsAndTitlesFollowALanguageSwitch) {
    InitQostLangRes();
    // The title, the button captions and the message below all come from the loaded Russian texts.
    ASSERT_TRUE(LoadLanguageTexts("rus"));
    Seen s;
    ShowBox(LanguageTexts[91 - 15], mtWarning, mbYes | mbNo, 0, [&](QWidget* box) {
        s = Inspect(box);
        SaveScreenshot(box, "messagebox-russian");
        box->close();
    });
    EXPECT_EQ(s.title, "Предупреждение");
    EXPECT_EQ(s.message, "Вы уверены ?");
    EXPECT_EQ(s.captions, (std::vector<QString>{"~Да", "~Нет"}));
    // The same mnemonic shows as '~' in Caption() and as '&' in the Qt text.
    EXPECT_EQ(s.qtTexts, (std::vector<QString>{"&Да", "&Нет"}));
}

// A box of the class shown directly, not through MultiLanguageMessageBox, keeps to the short string too;
// the cut never splits a character.
TEST_F(MessageBoxTest, ShownDirectlyTheMessageIsCutTo255Characters) {
    const std::string x254(254, 'x');
    struct Case {
        const char* what;
        std::string given, shown;
    };
    // The cut counts characters, not bytes: 254 'x' + "Ж" is 255 characters, and a four-byte
    // character at position 255 is kept whole.
    const Case cases[] = {
        {"300 characters", std::string(300, 'x'), std::string(255, 'x')},
        {"exactly 255", std::string(255, 'y'), std::string(255, 'y')},
        {"two-byte character at the cut", x254 + "ЖЖ", x254 + "Ж"},
        {"four-byte character at the cut", x254 + "\U0001F4FB" + "z", x254 + "\U0001F4FB"},
        {"three-byte character just beyond", std::string(255, 'x') + "€", std::string(255, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMultiLanguageMessageBox box;
        box.Message = c.given;
        QString shown;
        OnNextModal([&](QWidget* modal) {
            shown = modal->findChild<TLabel*>(QStringLiteral("MessageLabel"))->Caption();
            QTest::mouseClick(ButtonOfKind(modal, bkOK), Qt::LeftButton);
        });
        EXPECT_EQ(box.ShowModal(), cmOK);
        EXPECT_EQ(shown.toStdString(), c.shown);
        // The cut is written back to Message as well, not only to the label.
        EXPECT_EQ(box.Message, c.shown);
    }
}

// Pixels of a clear colour (neither grey nor near black), as a glyph brings them onto a grey button.
int ColouredPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Counts only mostly opaque pixels that are both saturated and bright, so grey button
            // faces and dark text do not count.
            count += c.alpha() > 128 && c.hsvSaturation() > 100 && c.value() > 60;
        }
    return count;
}

TEST_F(MessageBoxTest, EveryButtonKindHasAGlyphAndAllShowsItsOwn) {
    for (const int kind : MsgButtonKinds) {
        const QImage glyph = KindGlyph(kind).toImage();
        int drawn = 0;
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x)
                drawn += glyph.pixelColor(x, y).alpha() > 0;
        EXPECT_GT(drawn, 0) << "kind " << kind;
    }

    // The All button draws its glyph in the room left for it beside the caption.
    QImage all;
    const auto result =
        ShowBox("Record every station ?", mtConfirmation, mbYes | mbAll, 0, [&](QWidget* box) {
            all = ButtonOfKind(box, bkAll)->grab().toImage();
            SaveScreenshot(box, "messagebox-all");
            QTest::mouseClick(ButtonOfKind(box, bkAll), Qt::LeftButton);
        });
    // All is reported as cmCancel; the grabbed image before the click shows its coloured glyph.
    EXPECT_EQ(result, cmCancel);
    EXPECT_GT(ColouredPixels(all), 10);
}

} // namespace
