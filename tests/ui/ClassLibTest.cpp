// Stored forms, placement, buttons, edits, help and the registries of the class library.
#include "tests/support/UiTestSupport.h"

#include "platform/classlib/Application.h"
#include "platform/classlib/Bitmaps.h"
#include "platform/classlib/Buttons.h"
#include "platform/classlib/ClassRegistry.h"
#include "platform/classlib/Edit.h"
#include "platform/classlib/Form.h"
#include "platform/classlib/Geometry.h"
#include "platform/classlib/Help.h"
#include "platform/classlib/Mnemonic.h"
#include "platform/classlib/StaticControls.h"
#include "platform/classlib/TextTables.h"

#include "core/StationTable.h"

#include <QInputMethodEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

using namespace classlib;

// A form built from a stored .ui resource, with its named children bound to typed fields. Its
// slots follow the <component>On<event> naming; the tests check what they log and the keys they
// filter.
class TTestForm : public TForm {
    Q_OBJECT

  public:
    explicit TTestForm(QWidget* owner = nullptr)
        : TTestForm(QStringLiteral(":/testforms/TestForm.ui"), owner) {}
    explicit TTestForm(const QString& stored, QWidget* owner = nullptr) : TForm(owner) {
        // LoadForm builds the children, so every BindField must come after it.
        LoadForm(stored);
        BindField(OkButton, "OkButton");
        BindField(PortEdit, "PortEdit");
        BindField(PortLabel, "PortLabel");
        BindField(GroupA, "GroupA");
        BindField(GroupB, "GroupB");
        BindField(Toggle, "Toggle");
        BindField(Plain, "Plain");
    }

    TBitBtn* OkButton = nullptr;
    TEdit* PortEdit = nullptr;
    TLabel* PortLabel = nullptr;
    TSpeedButton *GroupA = nullptr, *GroupB = nullptr, *Toggle = nullptr, *Plain = nullptr;
    QStringList log;

  public slots:
    void TestFormOnSetupShow(QObject*) { log << "form setup"; }
    void PortEditOnSetupShow(QObject* sender) { log << "edit setup " + sender->objectName(); }
    void OkButtonOnClick(QObject*) { log << QString("ok click, result %1").arg(ModalResult()); }
    // Any key outside the hex digits is replaced by a null QChar, which the edit then drops.
    void PortEditOnKeyPress(QObject*, QChar& key) {
        if (!QString("0123456789ABCDEFabcdef").contains(key))
            key = QChar();
    }
};

// Q_INIT_RESOURCE must be called outside any namespace, hence this file-scope function.
static void InitTestForms() {
    Q_INIT_RESOURCE(testforms);
}

namespace {

// These names are the classes a stored form may name. A form naming an unregistered class is
// refused, as UnknownClass.ui shows.
void RegisterTestClasses() {
    RegisterClass<TTestForm>("TTestForm");
    RegisterClass<TBitBtn>("TBitBtn");
    RegisterClass<TSpeedButton>("TSpeedButton");
    RegisterClass<TEdit>("TEdit");
    RegisterClass<TLabel>("TLabel");
    RegisterClass<TPanel>("TPanel");
}

class ClassLibTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InitTestForms();
        RegisterTestClasses();
    }
    // Closing the help window keeps the window opened by the F1 test from carrying into later
    // tests.
    void TearDown() override { CloseHelpWindow(); }
};

TEST_F(ClassLibTest, StoredFormPlacesComponentsFromTheBottomAndRunsSetupShowOnce) {
    TTestForm form;
    EXPECT_EQ(form.size(), QSize(300, 200));
    // Bounds hold x, y measured up from the bottom, width and height. In the 200-high form, y 8
    // and height 35 give Qt y = 200 − 8 − 35 = 157.
    EXPECT_EQ(ControlBounds(form.OkButton), (Bounds{10, 8, 100, 35}));
    EXPECT_EQ(form.OkButton->geometry(), QRect(10, 200 - 8 - 35, 100, 35));
    // GroupB's bounds are relative to its panel, which is 90 high, so its Qt y is 90 − 60 − 22 =
    // 8.
    EXPECT_EQ(ControlBounds(form.GroupB), (Bounds{35, 60, 25, 22})); // inside the panel
    EXPECT_EQ(form.GroupB->y(), 90 - 60 - 22);
    EXPECT_EQ(form.OkButton->Caption(), "~Ok");
    EXPECT_EQ(form.OkButton->ModalResult(), cmOK);

    // Showing the form twice still logs each setup handler only once.
    form.show();
    form.hide();
    form.show();
    EXPECT_EQ(form.log, (QStringList{"form setup", "edit setup PortEdit"}));
    EXPECT_EQ(form.PortLabel->buddy(), form.PortEdit);
    EXPECT_EQ(form.PortLabel->text(), "&Port");
    SaveScreenshot(&form, "classlib-test-form");
}

TEST_F(ClassLibTest, FaultyStoredFormsAreRefused) {
    for (const char* stored : {":/testforms/UnknownClass.ui", ":/testforms/MissingHandler.ui",
                               ":/testforms/MissingField.ui", ":/testforms/NoSuchForm.ui"}) {
        // Each faulty stored form makes the constructor throw FormError, so no half-built form
        // survives.
        EXPECT_THROW(TTestForm form(QString::fromLatin1(stored)), FormError) << stored;
    }
}

TEST_F(ClassLibTest, OnClickRunsBeforeTheModalResultClosesTheForm) {
    TTestForm form;
    // The click is queued to run once ShowModal's event loop shows the form.
    OnNextModal([&](QWidget*) { QTest::mouseClick(form.OkButton, Qt::LeftButton); });
    EXPECT_EQ(form.ShowModal(), cmOK);
    EXPECT_EQ(form.ModalResult(), cmOK);
    // During OnClick the modal result still reads 0. It is set from the button's cmOK only after
    // the handler, and that result then closes the form.
    EXPECT_EQ(form.log.last(), "ok click, result 0");
}

TEST_F(ClassLibTest, SpeedButtonsStayDownByGroup) {
    TTestForm form;
    form.show();
    QStringList clicks;
    for (TSpeedButton* b : {form.GroupA, form.GroupB, form.Toggle, form.Plain})
        QObject::connect(b, &TBitBtn::OnClick,
                         [&clicks, b] { clicks << b->objectName() + (b->Down() ? " down" : " up"); });
    // Each step clicks a button and expects the Down state of A, B and T, with '.' meaning up.
    const std::pair<TSpeedButton*, const char*> steps[] = {
        {form.GroupA, "A.."}, {form.GroupA, "A.."}, // no AllowAllUp: stays down
        {form.GroupB, ".B."},                       // releases A
        {form.Toggle, ".BT"}, {form.Toggle, ".B."}, // AllowAllUp: toggles
        {form.Plain, ".B."},                        // group 0 never stays down
    };
    for (const auto& [button, expected] : steps) {
        QTest::mouseClick(button, Qt::LeftButton);
        const QString state = QString(form.GroupA->Down() ? "A" : ".") + (form.GroupB->Down() ? "B" : ".") +
                              (form.Toggle->Down() ? "T" : ".");
        EXPECT_EQ(state, expected) << button->objectName().toStdString();
    }
    // Each click is logged with the Down state after the click: Toggle goes down then up, and
    // Plain never stays down.
    EXPECT_EQ(clicks, (QStringList{"GroupA down", "GroupA down", "GroupB down", "Toggle down", "Toggle up",
                                   "Plain up"}));
    // Plain does not take focus on a click.
    EXPECT_EQ(form.Plain->focusPolicy(), Qt::NoFocus);
}

TEST_F(ClassLibTest, SpeedButtonGroupsAreButtonGroupsOfOneParentAndIndex) {
    TTestForm form;
    // GroupA and GroupB share one parent and group index, so they share one button group. Toggle
    // uses another index, and Plain, with index 0, has no group.
    ASSERT_NE(form.GroupA->group(), nullptr);
    EXPECT_EQ(form.GroupA->group(), form.GroupB->group());
    EXPECT_NE(form.Toggle->group(), form.GroupA->group());
    EXPECT_EQ(form.Plain->group(), nullptr);

    int clicks = 0;
    for (TSpeedButton* b : {form.GroupA, form.GroupB})
        QObject::connect(b, &TBitBtn::OnClick, [&clicks] { ++clicks; });
    // SetDown keeps the group exclusive but never raises OnClick.
    form.GroupA->SetDown(true);
    form.GroupB->SetDown(true);
    EXPECT_FALSE(form.GroupA->Down());
    EXPECT_TRUE(form.GroupB->Down());
    form.GroupB->SetDown(false); // the program may put every button up
    EXPECT_FALSE(form.GroupA->Down() || form.GroupB->Down());
    EXPECT_EQ(clicks, 0);

    // Moving GroupB to the form gives it a new group, so A and B can both be down.
    form.GroupB->setParent(&form); // another parent: another group
    ASSERT_NE(form.GroupB->group(), nullptr);
    EXPECT_NE(form.GroupB->group(), form.GroupA->group());
    form.GroupA->SetDown(true);
    form.GroupB->SetDown(true);
    EXPECT_TRUE(form.GroupA->Down());
    // Index 0 takes the button out of any group but keeps it down.
    form.GroupB->SetGroupIndex(0);
    EXPECT_EQ(form.GroupB->group(), nullptr);
    EXPECT_TRUE(form.GroupB->Down());
}

TEST(ClassLibBitBtn, CaptionIsTheButtonTextAndGlyphItsIcon) {
    TBitBtn button;
    // The Help kind supplies the ~Help caption and a 16×16 glyph.
    button.SetKind(bkHelp);
    EXPECT_EQ(button.text(), "&Help");
    EXPECT_EQ(button.Caption(), "~Help");
    EXPECT_EQ(button.Glyph().size(), QSize(16, 16));
    button.resize(90, 30);
    button.show();
    SaveScreenshot(&button, "bitbtn-help");

    // The Qt text is converted back: "&&" becomes "&" and "&R" becomes "~R".
    button.setText("Rock && &Roll"); // the Qt text is the caption
    EXPECT_EQ(button.Caption(), "Rock & ~Roll");
    QPixmap red(10, 8);
    red.fill(Qt::red);
    // SetGlyph sets the icon size to the pixmap's 10×8.
    button.SetGlyph(red);
    EXPECT_EQ(button.iconSize(), QSize(10, 8));
    EXPECT_EQ(button.Glyph().toImage(), red.toImage());
    // bkCustom clears the glyph, icon, text and modal result.
    button.SetKind(bkCustom);
    EXPECT_TRUE(button.icon().isNull());
    EXPECT_TRUE(button.Glyph().isNull());
    EXPECT_EQ(button.text(), "");
    EXPECT_EQ(button.ModalResult(), cmNull);
}

TEST(ClassLibBevel, ShapesLieAlongTheirEdgesAndFollowResizing) {
    // Probes of a 14x10 bevel drawn lowered: D dark, L light, . untouched; raised swaps D and L.
    struct Probe {
        int x, y;
        char lowered;
    };
    const std::pair<int, std::vector<Probe>> cases[] = {
        {0, {{6, 0, 'D'}, {0, 5, 'D'}, {6, 9, 'L'}, {13, 5, 'L'}, {6, 5, '.'}}}, // box
        {1, {{6, 0, 'D'}, {6, 1, 'L'}, {6, 8, 'D'}, {6, 9, 'L'}, {6, 5, '.'}}},  // frame
        {2, {{6, 0, 'D'}, {6, 1, 'L'}, {6, 5, '.'}, {6, 9, '.'}}},               // top line
        {3, {{6, 8, 'D'}, {6, 9, 'L'}, {6, 5, '.'}, {6, 0, '.'}}},               // bottom line
        {4, {{0, 5, 'D'}, {1, 5, 'L'}, {6, 5, '.'}, {13, 5, '.'}}},              // left line
        {5, {{12, 5, 'D'}, {13, 5, 'L'}, {6, 5, '.'}, {0, 5, '.'}}},             // right line
    };
    QWidget window;
    window.resize(200, 60);
    const QPalette& pal = window.palette();
    // Each probed pixel is classed by comparing it with the window palette's Dark and Light
    // colours.
    auto shownAt = [&](QWidget& w, int x, int y) {
        const QRgb p = w.grab().toImage().pixel(x, y);
        return p == pal.color(QPalette::Dark).rgb() ? 'D' : p == pal.color(QPalette::Light).rgb() ? 'L' : '.';
    };
    for (int style : {0, 1}) {
        for (const auto& [shape, probes] : cases) {
            auto* bevel = new TBevel(&window);
            // Bevels sit 20 pixels apart per shape and 25 per style, so none overlap.
            bevel->setGeometry(5 + shape * 20, 5 + style * 25, 14, 10);
            bevel->SetShape(shape);
            bevel->SetStyle(style);
            for (const Probe& p : probes) {
                // Style 0 is lowered and uses the table as written. Style 1 swaps D and L and
                // keeps '.'.
                const char expected = style == 0         ? p.lowered
                                      : p.lowered == 'D' ? 'L'
                                      : p.lowered == 'L' ? 'D'
                                                         : '.';
                EXPECT_EQ(shownAt(*bevel, p.x, p.y), expected)
                    << "shape " << shape << " style " << style << " at " << p.x << "," << p.y;
            }
        }
    }
    TBevel bottom(&window);
    bottom.SetShape(3);
    bottom.setGeometry(130, 5, 14, 10);
    // After the resize to 20×16, the bottom line moves to rows 14 and 15, and row 8 stays
    // untouched.
    bottom.resize(20, 16);
    EXPECT_EQ(shownAt(bottom, 10, 14), 'D');
    EXPECT_EQ(shownAt(bottom, 10, 15), 'L');
    EXPECT_EQ(shownAt(bottom, 10, 8), '.');
    window.show();
    SaveScreenshot(&window, "bevels");
}

TEST_F(ClassLibTest, EditFiltersKeysConvertsCaseAndLimitsTypingOnly) {
    TTestForm form;
    form.show();
    // Typing "3a g-0f": the key handler drops the space, g and -. The edit uppercases the rest to
    // "3A0F".
    QTest::keyClicks(form.PortEdit, "3a g-0f");
    EXPECT_EQ(form.PortEdit->text(), "3A0F");
    QTest::keyClick(form.PortEdit, Qt::Key_Backspace);
    EXPECT_EQ(form.PortEdit->text(), "3A0");

    // Text the program sets is kept whole at eight characters, beyond the typing limit.
    form.PortEdit->setText("ABCDEF12"); // set by the program: shown whole
    EXPECT_EQ(form.PortEdit->text(), "ABCDEF12");
    form.PortEdit->end(false);
    // Typing at the end of that over-long text adds nothing.
    QTest::keyClicks(form.PortEdit, "9");
    EXPECT_EQ(form.PortEdit->text(), "ABCDEF12");
}

TEST(ClassLibEdit, LengthLimitCountsCharactersAndNeverSplitsOne) {
    // U+1D11E is one character stored as a surrogate pair.
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E"); // one character, two UTF-16 units
    TEdit edit;
    edit.SetMaxLength(3);
    edit.show();
    QInputMethodEvent commit;
    // Of four committed clefs only three fit a limit of 3 characters.
    commit.setCommitString(clef + clef + clef + clef);
    QApplication::sendEvent(&edit, &commit);
    EXPECT_EQ(edit.text(), clef + clef + clef);

    edit.clear();
    QTest::keyClicks(&edit, "ab");
    // After "ab" one character is left, so one whole clef is taken and the second is dropped
    // rather than half-inserted.
    commit.setCommitString(clef + clef);
    QApplication::sendEvent(&edit, &commit);
    EXPECT_EQ(edit.text(), "ab" + clef);
}

TEST_F(ClassLibTest, F1ShowsTheNearestHelpContext) {
    QTemporaryDir dir;
    const QString file = dir.filePath("Korvane.HLP");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The help file's anchors are named contents, 20000 and 30000, and the topics are matched by
    // these names.
    f.write(
        "<html><body><a name=\"contents\"></a>Contents<a name=\"20000\"></a>Main<a name=\"30000\"></a>Port"
        "</body></html>");
    f.close();
    SetHelpFile(file);
    SetHelpTitle("Zelvanor Help");

    TTestForm form;
    form.show();
    form.PortEdit->setFocus();
    // F1 in the port edit shows that edit's context, 30000.
    QTest::keyClick(form.PortEdit, Qt::Key_F1);
    EXPECT_EQ(HelpWindowTopic(), 30000u);
    ASSERT_NE(HelpWindow(), nullptr);
    EXPECT_EQ(HelpWindow()->windowTitle(), "Zelvanor Help");

    form.OkButton->setFocus();
    // F1 on the Ok button shows 20000, a different context from the edit's.
    QTest::keyClick(form.OkButton, Qt::Key_F1);
    EXPECT_EQ(HelpWindowTopic(), 20000u);

    // An unknown context falls back to the contents, reported as topic 0.
    ShowHelpContext(12345); // no such topic: the contents
    EXPECT_EQ(HelpWindowTopic(), 0u);
    SaveScreenshot(HelpWindow(), "help-window");

    // With a missing help file the window shows an error text instead of staying empty.
    SetHelpFile(dir.filePath("missing.HLP"));
    ShowHelpContents();
    EXPECT_TRUE(HelpWindow()->toPlainText().contains("could not be opened"));
}

TEST(ClassLibGeometry, ResizingKeepsChildrenAtTheirBottomEdge) {
    QWidget parent;
    parent.resize(200, 100);
    QWidget child(&parent);
    PlaceControl(&child, 10, 60, 50, 20);
    // Bounds are kept from the bottom. Growing the parent from 100 to 140 moves the child's Qt y
    // from 100 − 60 − 20 = 20 to 60.
    ResizeClient(&parent, 250, 140);
    EXPECT_EQ(parent.size(), QSize(250, 140));
    EXPECT_EQ(ControlBounds(&child), (Bounds{10, 60, 50, 20}));
}

TEST(ClassLibMnemonic, TildeBecomesQtMnemonic) {
    // Each case gives a caption, its Qt text and its plain text. A literal & doubles in Qt text, a
    // trailing ~ with nothing after it stays as it is, and Cyrillic works the same.
    const std::tuple<QString, QString, QString> cases[] = {
        {"~Ok", "&Ok", "Ok"},
        {"Clear ~Memory", "Clear &Memory", "Clear Memory"},
        {"Rock & Roll", "Rock && Roll", "Rock & Roll"},
        {"end~", "end~", "end~"},
        {"О~тмена", "О&тмена", "Отмена"},
        {"", "", ""},
    };
    for (const auto& [caption, qt, plain] : cases) {
        EXPECT_EQ(MnemonicToQt(caption), qt);
        EXPECT_EQ(StripMnemonic(caption), plain);
        // QtToMnemonic must restore the caption exactly, so the conversion round-trips.
        EXPECT_EQ(QtToMnemonic(qt), caption);
    }
}

TEST(ClassLibRegistries, TextTablesAndBitmapsAreFoundWithoutRegardToCase) {
    // The table covers ids 0 to 10. Lookups ignore the table name's case, and ids that are absent
    // or out of range read as empty.
    RegisterTextTable("QOSTTEST", TextTable{0, 10, {{1, "~Ok"}, {5, "Вы уверены ?"}}});
    EXPECT_EQ(LoadTableText("QostTest", 1), "~Ok");
    EXPECT_EQ(LoadTableText("qosttest", 5), "Вы уверены ?");
    EXPECT_EQ(LoadTableText("QostTest", 2), "");  // no entry
    EXPECT_EQ(LoadTableText("QostTest", 11), ""); // outside the range
    EXPECT_EQ(LoadTableText("Nothing", 1), "");

    for (const char* name : {"StdBmpAsk", "stdbmphand", "STDBMPINFO"}) {
        const QPixmap p = LoadBitmap(name);
        EXPECT_EQ(p.size(), QSize(32, 32)) << name;
    }
    // RegisterBitmap takes a function that makes the pixmap, found later without regard to case.
    RegisterBitmap("MyPicture", [] {
        QPixmap p(3, 4);
        p.fill(Qt::red);
        return p;
    });
    EXPECT_EQ(LoadBitmap("mypicture").size(), QSize(3, 4));
    EXPECT_TRUE(LoadBitmap("Unknown").isNull());
}

TEST(ClassLibDecimalSeparator, FollowsTheLocaleUntilSet) {
    EXPECT_EQ(DecimalSeparator(), QLocale::system().decimalPoint().at(0));
    SetDecimalSeparator(u',');
    EXPECT_EQ(DecimalSeparator(), QChar(u','));
    // The separator setting is shared, so the test restores '.' for later tests.
    SetDecimalSeparator(u'.');
}

TEST(ClassLibDecimalSeparator, DrivesTheTunerCoresStationLines) {
    // The station list is shared, so it is cleared before and after. On an empty list the first
    // AddStation returns index 0.
    ClearStations();
    ASSERT_EQ(AddStation(101.7, "R"), 0);
    const std::string blanks(19, ' ');
    for (const auto& [separator, line] :
         {std::pair{u',', "R" + blanks + "101,70"}, {u'.', "R" + blanks + "101.70"}}) {
        SetDecimalSeparator(separator);
        EXPECT_EQ(StationLine(0), line);
    }
    ClearStations();
}

} // namespace

#include "ClassLibTest.moc"
