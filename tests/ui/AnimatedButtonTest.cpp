// The animated button: its frames, their turn every interval, start, stop and the first frame; and
// the library's record frames it is made for.
#include "tests/support/UiTestSupport.h"

#include "platform/classlib/AnimatedButton.h"
#include "platform/classlib/Bitmaps.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace classlib;

TEST(AnimatedButton, RecordFramesAreSeventeenSquareWithATransparentBackground) {
    // Three spellings of the two frame names show the lookup ignores case.
    for (const char* name : {"StdBmpRecord", "stdbmprecord1", "STDBMPRECORD"}) {
        const QPixmap frame = LoadBitmap(QString::fromLatin1(name));
        ASSERT_FALSE(frame.isNull()) << name;
        EXPECT_EQ(frame.size(), QSize(17, 17)) << name;
        const QImage image = frame.toImage();
        // On a 17×17 frame, (0,0) is a corner and (8,8) is the centre pixel.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the corner is background";
        EXPECT_EQ(qAlpha(image.pixel(8, 8)), 255) << "the dot is drawn";
    }
    EXPECT_NE(LoadBitmap("StdBmpRecord").toImage(), LoadBitmap("StdBmpRecord1").toImage())
        << "two different frames";
}

TEST(AnimatedButton, TurnsItsFramesWhileStartedAndShowsTheFirstAfterwards) {
    TAnimatedButton button;
    // The default interval is 200 ms. With no frames the current frame is -1.
    EXPECT_EQ(button.Interval(), 200);
    EXPECT_EQ(button.CurrentFrame(), -1);
    button.Start();
    EXPECT_FALSE(button.Animating()) << "nothing to animate without frames";

    button.AddFrame(LoadBitmap("StdBmpRecord"));
    button.AddFrame(LoadBitmap("StdBmpRecord1"));
    // FirstFrame selects index 0 once frames exist. The icon size then follows the 17×17 frame.
    button.FirstFrame();
    EXPECT_EQ(button.CurrentFrame(), 0);
    EXPECT_EQ(button.iconSize(), QSize(17, 17));
    button.SetCaption("~Record");
    button.resize(150, 35);
    SaveScreenshot(&button, QStringLiteral("animated_button_first_frame"));

    // A 20 ms interval lets the frames turn well within the 5-second waits.
    button.SetInterval(20);
    button.Start();
    EXPECT_TRUE(button.Animating());
    ASSERT_TRUE(QTest::qWaitFor([&] { return button.CurrentFrame() == 1; }, 5000));
    SaveScreenshot(&button, QStringLiteral("animated_button_second_frame"));
    // With two frames, turning past frame 1 wraps back to frame 0.
    ASSERT_TRUE(QTest::qWaitFor([&] { return button.CurrentFrame() == 0; }, 5000)) << "the frames go round";

    button.Stop();
    EXPECT_FALSE(button.Animating());
    button.ShowFrame(1);
    button.FirstFrame();
    EXPECT_EQ(button.CurrentFrame(), 0);
    // Index 5 is outside the two frames, so ShowFrame ignores it.
    button.ShowFrame(5);
    EXPECT_EQ(button.CurrentFrame(), 0) << "a frame that is not there changes nothing";

    // The animated button is still a TBitBtn, and one mouse click raises OnClick once.
    QSignalSpy clicks(&button, &TBitBtn::OnClick);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}
