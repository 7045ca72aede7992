/*
 * Tests TSevenSegDisplay in two ways. CodesOf reads the glyph codes a text becomes, each a glyph
 * index plus a separator shifted by SeparatorShift. Shown paints the display, saves a screenshot
 * and returns the image as RGB32, so pixels compare with the three opaque colours. The pixel tests
 * rely on the default 110 x 40 size with a margin of 5. That leaves a 100 x 30 area split evenly
 * into cells, each a glyph part plus a dot strip one fifth of the cell wide.
 */
#include "ui/Seven.h"
#include "tests/support/UiTestSupport.h"

#include <QImage>
#include <gtest/gtest.h>
#include <vector>

namespace {
constexpr QRgb Black = 0xFF000000;
constexpr QRgb Unlit = 0xFF500000;
constexpr QRgb Lit = 0xFFFF0000;

int Code(int glyph, int separator) {
    return glyph + (separator << SeparatorShift);
}

std::vector<int> CodesOf(const QString& text) {
    TSevenSegDisplay display;
    display.SetDigits(text);
    std::vector<int> codes;
    // Each code is read as unsigned so that codes above 127 keep their value.
    for (char c : display.GlyphCodes()) {
        codes.push_back(static_cast<unsigned char>(c));
    }
    return codes;
}

struct CodesCase {
    const char* text;
    std::vector<int> codes;
};

class SevenSegDisplayTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { InitSeven(); }

    // The display as shown on screen, default size and margin.
    QImage Shown(const QString& text, const QString& screenshot, int borderStyle = 0) {
        TSevenSegDisplay display;
        display.SetBorderStyle(borderStyle);
        display.SetDigits(text);
        display.show();
        SaveScreenshot(&display, screenshot);
        return display.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(SevenSegDisplayTest, TextsBecomeGlyphCodes) {
    const int unlit = SeparatorUnlit;
    // A '.' or ',' lights the point, ':' the colon, and '~' gives the black separator of the
    // preceding glyph. A separator with no glyph before it, a second separator, and characters
    // without a glyph (x, R, the non-Latin letters) are dropped. Letters map the same in either
    // case.
    const std::vector<CodesCase> cases = {
        {"087.50", {Code(0, unlit), Code(8, unlit), Code(7, SeparatorPoint), Code(5, unlit), Code(0, unlit)}},
        {"12:30", {Code(1, unlit), Code(2, SeparatorColon), Code(3, unlit), Code(0, unlit)}},
        {"5~", {Code(5, SeparatorBlack)}},
        {"5", {Code(5, unlit)}},
        {"5,", {Code(5, SeparatorPoint)}},
        {"hello", {Code(16, unlit), Code(14, unlit), Code(19, unlit), Code(19, unlit), Code(21, unlit)}},
        {"GRAND", {Code(22, unlit), Code(10, unlit), Code(20, unlit), Code(13, unlit)}},
        {"abcdef",
         {Code(10, unlit), Code(11, unlit), Code(12, unlit), Code(13, unlit), Code(14, unlit),
          Code(15, unlit)}},
        {"IJSUY", {Code(17, unlit), Code(18, unlit), Code(5, unlit), Code(23, unlit), Code(24, unlit)}},
        {".5", {Code(5, unlit)}},
        {"x.5", {Code(5, unlit)}},
        {"5..", {Code(5, SeparatorPoint)}},
        {" ", {Code(GlyphBlank, unlit)}},
        {"_", {Code(GlyphDark, unlit)}},
        {"-1", {Code(27, unlit), Code(1, unlit)}},
        {"\u0417\u04109", {Code(9, unlit)}}, // letters outside a-z have no glyph
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CodesOf(QString::fromUtf8(c.text)), c.codes) << "text \"" << c.text << "\"";
    }
}

TEST_F(SevenSegDisplayTest, NewDisplayIsBlack110x40WithMargin5) {
    TSevenSegDisplay display;
    EXPECT_EQ(display.objectName(), "SevenSegDisplay");
    EXPECT_EQ(display.size(), QSize(110, 40));
    EXPECT_EQ(display.Margin(), 5);
    EXPECT_EQ(display.BorderStyle(), 0);
    EXPECT_TRUE(display.Digits().isEmpty());
    EXPECT_TRUE(display.GlyphCodes().isEmpty());
}

TEST_F(SevenSegDisplayTest, FrequencyDrawsFiveCellsWithLitDecimalPoint) {
    const QImage image = Shown("087.50", "seven_087_50");
    ASSERT_EQ(image.size(), QSize(110, 40));

    // Five cells of 20 x 30 from x 5: a 16-wide glyph part, then a 4-wide dot strip.
    const bool middleLit[] = {false, true, false, true, false};   // 0 8 7 5 0, segment g
    // Segment g is lit only for 8 and 5; segment b is lit for every digit here but 5.
    const bool upperRightLit[] = {true, true, true, false, true}; // segment b
    for (int k = 0; k < 5; ++k) {
        // 100 / 5 cells gives 20 per cell; 20 / 5 = 4 of them go to the dot strip at x+16 to x+19.
        const int x = 5 + 20 * k;
        SCOPED_TRACE(k);
        EXPECT_EQ(image.pixel(x + 8, 5 + 14), middleLit[k] ? Lit : Unlit);
        EXPECT_EQ(image.pixel(x + 13, 5 + 8), upperRightLit[k] ? Lit : Unlit);
        EXPECT_EQ(image.pixel(x + 8, 5 + 8), Black); // inside the upper loop
        // Dot strip: the upper dot level with segment g, the lower with segment d.
        EXPECT_EQ(image.pixel(x + 17, 5 + 14), Unlit);
        // Only the third cell, the 7 before the '.', lights its lower dot.
        EXPECT_EQ(image.pixel(x + 17, 5 + 26), k == 2 ? Lit : Unlit);
        EXPECT_EQ(image.pixel(x + 16, 5 + 26), k == 2 ? Lit : Unlit); // the strip starts at 16
        EXPECT_EQ(image.pixel(x + 15, 5 + 26), Black);                // the glyph's right edge
        EXPECT_EQ(image.pixel(x + 17, 5 + 20), Black);
    }
    // Nothing is drawn into the margin.
    for (QPoint p : {QPoint(2, 20), QPoint(107, 20), QPoint(50, 2), QPoint(50, 37)}) {
        EXPECT_EQ(image.pixel(p), Black) << p.x() << "," << p.y();
    }
}

TEST_F(SevenSegDisplayTest, SixCellsLeaveTheRemainderUnpaintedAtTheRight) {
    const QImage image = Shown("888888", "seven_888888");
    // w = 100 div 6 = 16: the sixth cell spans x 85-100, its dot strip (16 div 5 = 3 wide) x 98-100.
    EXPECT_EQ(image.pixel(85 + 8, 5 + 14), Lit);
    EXPECT_EQ(image.pixel(98, 5 + 26), Unlit);
    for (int x = 101; x < 105; ++x) {
        EXPECT_EQ(image.pixel(x, 5 + 26), Black) << x;
    }
}

TEST_F(SevenSegDisplayTest, EmptyTextShowsOnlyTheBackgroundAndTheBorder) {
    const QImage plain = Shown("", "seven_empty");
    const QImage framed = Shown("", "seven_empty_border", 1);
    int lit = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            lit += plain.pixel(x, y) != Black;
        }
    }
    EXPECT_EQ(lit, 0);
    // Border style 1 paints over the edge pixel, while the inside stays background.
    EXPECT_NE(framed.pixel(0, 20), Black);
    EXPECT_EQ(framed.pixel(55, 20), Black);
}

TEST_F(SevenSegDisplayTest, DarkCellAndBlankCellDiffer) {
    const QImage dark = Shown("_", "seven_dark");
    const QImage blank = Shown(" ", "seven_blank");
    // One cell of 100 x 30: glyph part 80 wide, dots 20 wide from x 85.
    EXPECT_EQ(dark.pixel(5 + 40, 5 + 14), Black);
    EXPECT_EQ(blank.pixel(5 + 40, 5 + 14), Unlit);
    EXPECT_EQ(dark.pixel(86, 5 + 26), Unlit);
}
} // namespace
