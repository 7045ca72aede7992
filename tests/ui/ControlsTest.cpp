// The class library's list box, bars, menus and the error guard around handlers, built from a stored form.
#include "tests/support/UiTestSupport.h"

#include "platform/classlib/Bars.h"
#include "platform/classlib/ClassRegistry.h"
#include "platform/classlib/Form.h"
#include "platform/classlib/Help.h"
#include "platform/classlib/ListBox.h"
#include "platform/classlib/Menus.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace classlib;

// Builds the form from the stored form resource. BindField fills each pointer with the widget of
// that name, so LoadForm must run first. The slots are the handlers the tests see run, and each
// appends a line to log, so a test can compare the exact events and their order.
class TControlsForm : public TForm {
    Q_OBJECT

  public:
    explicit TControlsForm(QWidget* owner = nullptr) : TForm(owner) {
        LoadForm(QStringLiteral(":/controlforms/ControlsForm.ui"));
        BindField(List, "List");
        BindField(Bar, "Bar");
        BindField(Level, "Level");
        BindField(Menu, "Menu");
        BindField(FailItem, "FailItem");
        BindField(SubItem, "SubItem");
    }

    TListBox* List = nullptr;
    TScrollBar* Bar = nullptr;
    TProgressBar* Level = nullptr;
    TPopupMenu* Menu = nullptr;
    TMenuItem* FailItem = nullptr;
    TMenuItem* SubItem = nullptr;
    QStringList log;
    // This is the value ControlsFormOnClose writes into the close action before it throws.
    int closeAction = caHide;

  public slots:
    void ListOnItemSelect(QObject*, int index) { log << QStringLiteral("select %1").arg(index); }
    void BarOnChange(QObject*) { log << QStringLiteral("change %1").arg(Bar->Position()); }
    void LevelOnMouseClick(QObject*, int button, int, int, int y) {
        log << QStringLiteral("click %1 y %2").arg(button).arg(y);
    }
    void FailItemOnClick(QObject*) {
        log << "fail";
        // It throws after logging, so the test can check that the guard shows the message in an
        // error box and the program goes on.
        throw std::runtime_error("Cannot open ini-file.");
    }
    void ControlsFormOnClose(QObject*, int& action) {
        action = closeAction;
        // The action is set before the throw, and the test checks that the window still closes as
        // set.
        throw std::runtime_error("after the action");
    }
};

// Q_INIT_RESOURCE has to be used outside any namespace, so this function stays out of the
// anonymous one below.
static void InitControlForms() {
    Q_INIT_RESOURCE(controlforms);
}

namespace {

class ControlsTest : public ::testing::Test {
  protected:
    // Each class is registered under its name, so the form loader can create the form and its
    // widgets from the class names the form stores.
    void SetUp() override {
        InitControlForms();
        RegisterClass<TControlsForm>("TControlsForm");
        RegisterClass<TListBox>("TListBox");
        RegisterClass<TScrollBar>("TScrollBar");
        RegisterClass<TProgressBar>("TProgressBar");
        RegisterClass<TPopupMenu>("TPopupMenu");
        RegisterClass<TMenuItem>("TMenuItem");
    }
};

// Closes the next error box and gives its text.
QString* CloseErrorBox() {
    // The string is on the heap because the callback fills it in later, when the box appears; the
    // caller owns it and must keep it until then. The cast assumes the next modal window is a
    // QMessageBox.
    auto* text = new QString;
    OnNextModal([text](QWidget* box) {
        *text = static_cast<QMessageBox*>(box)->text();
        static_cast<QMessageBox*>(box)->accept();
    });
    return text;
}

TEST_F(ControlsTest, ListBoxSelectionEventRunsForEveryMoveAndNeverForLineChanges) {
    TControlsForm form;
    form.show();
    TListBoxItems& items = form.List->Items();
    for (const char* line : {"A", "B", "C", "D"})
        items.Add(line);
    form.List->setFocus(); // focusing moves the keyboard's line, not the selection
    EXPECT_EQ(form.List->ItemIndex(), -1);

    struct Step {
        std::function<void()> act;
        int index;
        QStringList log;
    };
    const Step steps[] = {
        {[&] { form.List->SetItemIndex(2); }, 2, {"select 2"}},
        {[&] { form.List->SetItemIndex(2); }, 2, {}},
        {[&] { form.List->SetItemIndex(9); }, 2, {}},
        {[&] { items.Set(2, "C2"); }, 2, {}},
        {[&] { items.Delete(0); }, 1, {}}, // a line before it: the selection moves with its line
        {[&] { QTest::keyClick(form.List, Qt::Key_Down); }, 2, {"select 2"}},
        {[&] { items.Delete(2); }, -1, {}}, // the selected line: nothing selected
        {[&] {
             QTest::mouseClick(form.List->viewport(), Qt::LeftButton, {},
                               form.List->visualItemRect(form.List->item(0)).center());
         },
         0,
         {"select 0"}},
        {[&] { items.Clear(); }, -1, {}},
    };
    for (const Step& s : steps) {
        form.log.clear();
        s.act();
        EXPECT_EQ(form.List->ItemIndex(), s.index);
        EXPECT_EQ(form.log, s.log);
    }
    EXPECT_EQ(items.Count(), 0);
    EXPECT_EQ(items[5], "");
}

TEST_F(ControlsTest, ScrollBarReportsOnlyTheUsersMoves) {
    TControlsForm form;
    form.show();
    EXPECT_EQ(form.Bar->height(), form.Bar->sizeHint().height()); // height 0: the platform's
    // Setting the position from code raises no event. The single step, the End key and
    // setSliderPosition each do, logging 21, 50 and 5.
    form.Bar->SetPosition(20);
    EXPECT_TRUE(form.log.isEmpty());
    form.Bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QTest::keyClick(form.Bar, Qt::Key_End);
    form.Bar->setSliderPosition(5);
    EXPECT_EQ(form.log, QStringList({"change 21", "change 50", "change 5"}));
}

TEST_F(ControlsTest, ProgressBarIsVerticalAndGivesTheHeightOfAClick) {
    TControlsForm form;
    form.show();
    form.Level->setValue(75);
    EXPECT_EQ(form.Level->orientation(), Qt::Vertical);
    EXPECT_EQ(form.Level->text(), "75%");
    // The reported y counts from the bottom: a click at 99 from the top is logged as 0, and one at
    // 0 as 99. The left button is logged as 0 and the right as 1.
    QTest::mouseClick(form.Level, Qt::LeftButton, {}, QPoint(10, 99));
    QTest::mouseClick(form.Level, Qt::RightButton, {}, QPoint(10, 0));
    EXPECT_EQ(form.log, QStringList({"click 0 y 0", "click 1 y 99"}));
    SaveScreenshot(&form, "controls-form");
}

TEST_F(ControlsTest, MenuItemsAreRegisteredActionsAndHandlerErrorsGoToTheErrorBox) {
    TControlsForm form;
    form.show();
    EXPECT_EQ(RegisteredActionClass(), "TMenuItem");
    EXPECT_EQ(form.FailItem->text(), "&Fail");
    ASSERT_NE(form.SubItem->menu(), nullptr);
    EXPECT_EQ(form.SubItem->menu()->actions(), QList<QAction*>{form.FailItem});
    // Entry 1 of the popup menu is a separator.
    EXPECT_TRUE(form.Menu->actions().at(1)->isSeparator());

    // The handler's error is shown; the program goes on.
    std::unique_ptr<QString> shown(CloseErrorBox());
    form.FailItem->trigger();
    EXPECT_EQ(*shown, "Cannot open ini-file.");
    EXPECT_EQ(form.log, QStringList{"fail"});

    // A right click on the list opens its menu; F1 on an item shows its topic.
    SetHelpFile(QCoreApplication::applicationDirPath() + "/Korvane.HLP");
    // The event is sent straight to the list's viewport, and the wait allows for the menu
    // appearing after sendEvent returns.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), form.List->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(form.List->viewport(), &click);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Menu->isVisible(); }));
    form.Menu->setActiveAction(form.FailItem);
    QTest::keyClick(form.Menu, Qt::Key_F1);
    EXPECT_EQ(HelpWindowTopic(), 20018u);
    form.Menu->hide();
    CloseHelpWindow();

    // An error in OnClose after the action was set: shown, and the window closes as set.
    for (int action : {caNone, caHide}) {
        form.closeAction = action;
        std::unique_ptr<QString> closing(CloseErrorBox());
        form.close();
        EXPECT_EQ(*closing, "after the action");
        EXPECT_EQ(form.isVisible(), action == caNone);
    }
}

} // namespace

#include "ControlsTest.moc"
