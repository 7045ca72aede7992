/*
 * Checks the two-state glyph button and its on/off switch by what they actually draw: each test
 * renders the widget with grab(), then finds solid-colour glyphs by pixel search (Where) or
 * compares the pixels outside a glyph (SameOutside, PlainOutside). The fixture gives a 40×30
 * button a red 12×12 up image and a blue one for down, shows it and waits until it is exposed, so
 * every grab sees a painted window. TearDown saves a screenshot named after the test. Stand-alone
 * tests cover a new button's defaults, the switch's two bitmaps, and images restored from a stored
 * form.
 */
#include "ui/GlyphBtn.h"
#include "platform/classlib/Bitmaps.h"
#include "platform/classlib/Form.h"
#include "tests/support/UiTestSupport.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {
constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Blue = 0xFF0000FF;

QPixmap Solid(QRgb colour) {
    QPixmap pixmap(12, 12);
    pixmap.fill(QColor::fromRgb(colour));
    return pixmap;
}

// Converting to RGB32 gives every pixel full alpha, so pixel() can be compared directly with the
// opaque QRgb constants whatever format the grab came in.
QImage Shown(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The smallest rectangle holding every pixel of the colour.
QRect Where(const QImage& image, QRgb colour) {
    // A null QRect united with another rect yields that rect, so an absent colour gives an empty
    // result and a solid 12×12 glyph gives exactly its bounds, e.g. red from (14,9) to (25,20)
    // gives QRect(14,9,12,12).
    QRect found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour) {
                found |= QRect(x, y, 1, 1);
            }
        }
    }
    return found;
}

// Whether every pixel outside `glyph` has one colour (nothing but background drawn there).
bool PlainOutside(const QImage& image, const QRect& glyph) {
    // The top-left pixel is taken as the background; anything drawn at that corner or elsewhere
    // outside the glyph in a different colour makes the check fail.
    const QRgb background = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!glyph.contains(x, y) && image.pixel(x, y) != background) {
                return false;
            }
        }
    }
    return true;
}

// The image outside `glyph` equals between two renderings.
bool SameOutside(const QImage& a, const QImage& b, const QRect& glyph) {
    // Both images must have the same size; pixels inside `glyph` are skipped, so a moved or
    // recoloured glyph alone does not count as a difference.
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (!glyph.contains(x, y) && a.pixel(x, y) != b.pixel(x, y)) {
                return false;
            }
        }
    }
    return true;
}

class GlyphButtonTest : public testing::Test {
  protected:
    // InitGlyphBtn runs once for the suite, before any fixture builds its button.
    static void SetUpTestSuite() { InitGlyphBtn(); }

    void SetUp() override {
        button.resize(40, 30);
        button.SetGlyphOff(Solid(Red));
        button.SetGlyphOn(Solid(Blue));
        button.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    }
    void TearDown() override {
        // Each test leaves a picture of the button's final state under its own test name.
        SaveScreenshot(&button, QString("glyphbutton_") +
                                    testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    TGlyphButton button;
};

TEST(GlyphButtonDefaults, NewButtonIsUpToggleableAndHasNoDownImage) {
    TGlyphButton button;
    EXPECT_EQ(button.objectName(), "GlyphButton");
    EXPECT_FALSE(button.Down());
    EXPECT_EQ(button.GroupIndex(), 1);
    EXPECT_TRUE(button.AllowAllUp());
    EXPECT_TRUE(button.AllowDrawDown());
    EXPECT_TRUE(button.AllowDrawFrame());
    EXPECT_EQ(button.Kind(), classlib::bkCustom);
    EXPECT_FALSE(button.HasGlyphOn());
    EXPECT_TRUE(button.CaptionOn().isEmpty());
    // Reading the down image creates an empty one.
    EXPECT_TRUE(button.GlyphOn().isNull());
    EXPECT_TRUE(button.HasGlyphOn());
}

TEST_F(GlyphButtonTest, ClicksToggleDownBeforeOnClickAndSwitchTheImage) {
    std::vector<bool> downAtClick;
    // The slot records Down() at each click, so the expected {true, false} shows that the state
    // flips before OnClick fires.
    QObject::connect(&button, &classlib::TBitBtn::OnClick, [&] { downAtClick.push_back(button.Down()); });
    const QImage up = Shown(button);

    QTest::mouseClick(&button, Qt::LeftButton);
    const QImage down = Shown(button);
    SaveScreenshot(&button, "glyphbutton_down");
    QTest::mouseClick(&button, Qt::LeftButton);

    EXPECT_EQ(downAtClick, (std::vector<bool>{true, false}));
    EXPECT_FALSE(button.Down());
    EXPECT_FALSE(Where(up, Red).isEmpty());
    EXPECT_TRUE(Where(up, Blue).isEmpty());
    EXPECT_TRUE(Where(down, Red).isEmpty());
    EXPECT_FALSE(Where(down, Blue).isEmpty());
    // After the second click the rendering equals the first grab pixel for pixel, so toggling
    // twice leaves no trace.
    EXPECT_EQ(Shown(button), up);
}

TEST_F(GlyphButtonTest, CaptionsFollowTheState) {
    // Drawn unpressed, so that the caption is the only difference between the states.
    button.SetAllowDrawDown(false);
    button.SetGlyphOff(QPixmap());
    button.SetGlyphOn(QPixmap());
    button.resize(80, 30);
    button.SetCaptionOff("Off");
    button.SetCaptionOn("On");
    const QImage up = Shown(button);
    button.SetDown(true);
    const QImage down = Shown(button);
    EXPECT_NE(down, up);

    // Making the down caption read like the up one makes the down rendering identical to the up
    // rendering again.
    button.SetCaptionOn("Off");
    EXPECT_EQ(Shown(button), up);
    EXPECT_EQ(button.CaptionOff(), "Off");
}

TEST_F(GlyphButtonTest, DrawingFlagsControlPressedLookAndFrame) {
    const QImage up = Shown(button);
    // The red up image marks where the glyph sits; the size check shows it is drawn whole and
    // unscaled.
    const QRect glyph = Where(up, Red);
    ASSERT_EQ(glyph.size(), QSize(12, 12));

    button.SetDown(true);
    const QImage pressed = Shown(button);
    // With the pressed look allowed, the blue glyph is drawn one pixel right and one down, and
    // pixels outside both glyph positions change as well.
    EXPECT_EQ(Where(pressed, Blue), glyph.translated(1, 1));
    EXPECT_FALSE(SameOutside(up, pressed, glyph.united(glyph.translated(1, 1))));

    // With AllowDrawDown off, the down state keeps the glyph in place and everything outside it
    // unchanged; only the image is swapped.
    button.SetAllowDrawDown(false);
    const QImage flat = Shown(button);
    EXPECT_EQ(Where(flat, Blue), glyph);
    EXPECT_TRUE(SameOutside(up, flat, glyph));

    // Without the frame, nothing but background is drawn outside the glyph in either state, while
    // the framed up rendering does draw there.
    button.SetAllowDrawFrame(false);
    EXPECT_TRUE(PlainOutside(Shown(button), glyph));
    button.SetDown(false);
    EXPECT_TRUE(PlainOutside(Shown(button), glyph));
    EXPECT_FALSE(PlainOutside(up, glyph));
}

TEST_F(GlyphButtonTest, DownImageIsTheButtonsOwnCopy) {
    // Changing the caller's pixmap after handing it over must leave the button's down image red at
    // (0,0), inside the yellow corner, and at (8,8), outside it.
    QPixmap given = Solid(Red);
    button.SetGlyphOn(given);
    given.fill(Qt::green);
    {
        QPainter painter(&given);
        painter.fillRect(0, 0, 4, 4, Qt::yellow);
    }
    EXPECT_EQ(button.GlyphOn().toImage().pixel(0, 0), Red);
    EXPECT_EQ(button.GlyphOn().toImage().pixel(8, 8), Red);

    // Setting a null pixmap clears the down image, whereas reading it creates one.
    button.SetGlyphOn(QPixmap());
    EXPECT_FALSE(button.HasGlyphOn());
}

TEST(OnOffSwitch, StartsOffAndShowsOnAfterAClickNeverPressed) {
    // Called here because this test has no fixture to run the suite setup.
    InitGlyphBtn();
    TOnOffSwitch power;
    power.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&power));
    EXPECT_EQ(power.objectName(), "OnOffSwitch");
    // A 30×42 widget around 28×40 bitmaps leaves a one-pixel margin on every side, which is why
    // the picture is cut out at (1,1).
    EXPECT_EQ(power.size(), QSize(30, 42));
    EXPECT_FALSE(power.AllowDrawDown());
    EXPECT_TRUE(power.AllowDrawFrame());

    const QImage off =
        classlib::LoadBitmap("TOnOffSwitch_Off").toImage().convertToFormat(QImage::Format_RGB32);
    const QImage on = classlib::LoadBitmap("TOnOffSwitch_On").toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(off.size(), QSize(28, 40));
    ASSERT_EQ(on.size(), QSize(28, 40));
    // The off bitmap has no pure red and the on bitmap a 7×4 red area, so the two grabs can be
    // told apart.
    EXPECT_EQ(Where(off, Red), QRect());
    EXPECT_EQ(Where(on, Red).size(), QSize(7, 4));

    // The picture sits centred, in the same place in both states.
    const QRect picture(1, 1, 28, 40);
    EXPECT_EQ(Shown(power).copy(picture), off);
    SaveScreenshot(&power, "onoffswitch_off");
    // The click sets Down, but with AllowDrawDown off the on bitmap is shown in the same place,
    // without a pressed offset.
    QTest::mouseClick(&power, Qt::LeftButton);
    EXPECT_TRUE(power.Down());
    EXPECT_EQ(Shown(power).copy(picture), on);
    SaveScreenshot(&power, "onoffswitch_on");
}

TEST(GlyphButtonStoredForm, BothImagesAreRestored) {
    InitGlyphBtn();
    classlib::TForm form;
    form.LoadForm(":/testforms/GlyphButtons.ui");
    const QImage speaker = QPixmap(":/bitmaps/Loudspeaker.svg").toImage();
    const QImage muted = QPixmap(":/bitmaps/LoudspeakerMuted.svg").toImage();
    ASSERT_EQ(speaker.size(), QSize(24, 24));
    ASSERT_EQ(muted.size(), QSize(24, 24));
    // The two reference images must differ, or matching GlyphOff and GlyphOn against them would
    // not show that each image was restored separately.
    ASSERT_NE(speaker, muted);

    for (const char* name : {"MuteGlyphButton", "InheritedGlyphButton"}) {
        SCOPED_TRACE(name);
        auto* button = form.findChild<TGlyphButton*>(name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GlyphOff().toImage(), speaker);
        EXPECT_EQ(button->GlyphOn().toImage(), muted);
    }
    auto* power = form.findChild<TOnOffSwitch*>("PowerSwitch");
    ASSERT_NE(power, nullptr);
    // The switch's down image is compared with the on bitmap loaded by name.
    EXPECT_EQ(power->GlyphOn().toImage(), classlib::LoadBitmap("TOnOffSwitch_On").toImage());

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    SaveScreenshot(&form, "glyphbuttons_form");
}
} // namespace
