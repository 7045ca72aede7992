// Check box, radio button and radio group of the class library.
#include "tests/support/UiTestSupport.h"

#include "platform/classlib/ChoiceControls.h"
#include "platform/classlib/Form.h"
#include "platform/classlib/Geometry.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace classlib;

namespace {

TEST(ChoiceControlsTest, RadioGroupItemIndexClampsAboveAndSelectsNoneBelow) {
    // Each case writes an index and expects the one read back. Above the item count it clamps to
    // the last item, and a negative index means none. With an empty list every write reads -1.
    struct Case {
        QStringList items;
        int written, read;
    };
    const Case cases[] = {
        {{"Mono", "Stereo"}, 0, 0},
        {{"Mono", "Stereo"}, 1, 1},
        {{"Mono", "Stereo"}, 2, 1},
        {{"Mono", "Stereo"}, 99, 1},
        {{"Mono", "Stereo"}, -1, -1},
        {{"8", "16"}, -7, -1},
        {{}, 0, -1},
        {{}, 3, -1},
    };
    for (const Case& c : cases) {
        TRadioGroup group;
        group.setProperty("Items", c.items); // as a stored form sets it
        // Selecting item 1 first shows that a negative or out-of-range write replaces an existing
        // selection instead of being ignored.
        group.SetItemIndex(1);
        group.SetItemIndex(c.written);
        EXPECT_EQ(group.ItemIndex(), c.read) << c.items.join(',').toStdString() << " <- " << c.written;
        int checked = 0;
        // Exactly one radio button is checked when an item is selected, and none when ItemIndex is
        // -1.
        for (auto* b : group.findChildren<QRadioButton*>())
            checked += b->isChecked();
        EXPECT_EQ(checked, c.read < 0 ? 0 : 1);
    }
}

TEST(ChoiceControlsTest, RadioGroupItemsFollowClicksAndCanBeReplaced) {
    TForm form;
    ResizeClient(&form, 300, 120);
    auto* group = new TRadioGroup(&form);
    PlaceControl(group, 8, 8, 284, 104);
    group->SetCaption("~Channels");
    group->SetItems({"Mono", "Stereo", "Quad"});
    group->SetColumns(2);
    form.show();
    auto buttons = group->findChildren<QRadioButton*>();
    ASSERT_EQ(buttons.size(), 3);
    // The click lands five pixels from the left edge, half way down, rather than at the button's
    // centre.
    QTest::mouseClick(buttons[2], Qt::LeftButton, {}, QPoint(5, buttons[2]->height() / 2));
    EXPECT_EQ(group->ItemIndex(), 2);
    // The caption's ~ mnemonic appears as & in the Qt group title.
    EXPECT_EQ(group->title(), "&Channels");
    // With two columns, items 0 and 1 fill the first column and item 2 starts the second. Its x is
    // therefore larger than item 0's.
    EXPECT_LT(buttons[0]->x(), buttons[2]->x()) << "the third item starts the second column";
    SaveScreenshot(&form, "classlib-radio-group");

    // ClearItems drops the selection as well as the items, so ItemIndex reads -1.
    group->ClearItems();
    group->AddItem("Moно");
    group->AddItem("Стерео");
    EXPECT_EQ(group->Items(), QStringList({"Moно", "Стерео"}));
    EXPECT_EQ(group->ItemIndex(), -1);
    // Index 5 is clamped to the last of the two new items.
    group->SetItemIndex(5);
    EXPECT_EQ(group->ItemIndex(), 1);
}

TEST(ChoiceControlsTest, PlacedRadioButtonsKeepOneCheckedAndCanAllBeUnchecked) {
    TForm form;
    auto* cards = new TRadioGroup(&form);
    auto* other = new TRadioGroup(&form);
    // Buttons a and b share the group cards, while c sits in the separate group other.
    auto* a = new TRadioButton(cards);
    auto* b = new TRadioButton(cards);
    auto* c = new TRadioButton(other);
    a->SetCaption("SF16-FMP/FMI");
    b->SetCaption("SF16-~FMR");
    EXPECT_EQ(b->text(), "SF16-&FMR");
    a->SetChecked(true);
    c->SetChecked(true);
    // Checking b unchecks a in the same group but leaves c in the other group checked.
    b->SetChecked(true);
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());
    EXPECT_TRUE(c->Checked()) << "another group is not touched";
    // Unchecking the only checked button leaves the group with none checked and ItemIndex -1.
    b->SetChecked(false);
    EXPECT_FALSE(a->Checked());
    EXPECT_FALSE(b->Checked());
    EXPECT_EQ(cards->ItemIndex(), -1);

    int clicks = 0;
    QObject* sender = nullptr;
    // OnClick passes the clicked button as the sender.
    QObject::connect(a, &TRadioButton::OnClick, [&](QObject* s) { ++clicks, sender = s; });
    form.show();
    // A real mouse click checks a, unchecks b, and raises OnClick exactly once.
    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(5, a->height() / 2));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sender, a);
    EXPECT_TRUE(a->Checked());
    EXPECT_FALSE(b->Checked());
}

TEST(ChoiceControlsTest, CheckBoxClickRaisesOnClickAfterTheChangeAndSetCheckedDoesNot) {
    TCheckBox box;
    box.SetCaption("~On");
    EXPECT_EQ(box.text(), "&On");
    EXPECT_EQ(box.Caption(), "~On");
    std::vector<bool> seen;
    QObject::connect(&box, &TCheckBox::OnClick,
                     [&](QObject* s) { seen.push_back(qobject_cast<TCheckBox*>(s)->Checked()); });
    // Neither SetChecked nor writing the Checked property raises OnClick.
    box.SetChecked(true);
    box.setProperty("Checked", false);
    EXPECT_TRUE(seen.empty());
    box.show();
    // click() and the Space key each toggle the box and then raise OnClick. The handler therefore
    // records the new state: true, then false.
    box.click();
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

} // namespace
