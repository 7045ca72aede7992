/*
 * Turns a short text into one byte per seven-segment cell and paints those cells from pieces of
 * one shared bitmap strip. SevenSegGlyphCodes maps each character to a glyph index with GlyphOf
 * and folds the separator character after it into the same byte with SeparatorOf. SetDigits stores
 * the resulting codes, and Paint splits the inner area into equal cells and hands each decoded
 * code to DrawSegmentCell. The strip is loaded once into a static image, converted to RGB32, and
 * reused by every display.
 */
#include "ui/Seven.h"

#include "platform/classlib/Bitmaps.h"
#include "platform/classlib/ClassRegistry.h"
#include "platform/classlib/ShortText.h"
#include "ui/ControlPictures.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionFrame>

namespace {
// The strip holds ten glyphs per row in three rows: glyph g sits at column g % 10, row g / 10, so
// glyph 28 ends at x 180, where the separator columns begin.
constexpr int GlyphWidth = 20; // in the digit strip
constexpr int GlyphHeight = 30;
constexpr int SeparatorLeft = 180; // separator columns in the strip's bottom row
constexpr int SeparatorWidth = 5;

// Kept as an image: it outlives the application object, which pixmaps must not.
QImage& StripImage() {
    static QImage strip;
    // A load that yields a null image leaves it null, so the next call tries again.
    if (strip.isNull()) {
        strip = classlib::LoadBitmap(QStringLiteral("SevenSegDigits"))
                    .toImage()
                    .convertToFormat(QImage::Format_RGB32);
    }
    return strip;
}

// -1 when the character has no glyph.
int GlyphOf(QChar c) {
    char16_t u = c.unicode();
    // Lower-case letters share the upper-case glyphs, and S below reuses the glyph of digit 5.
    if (u >= u'a' && u <= u'z') {
        u = static_cast<char16_t>(u - u'a' + u'A');
    }
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'A' && u <= u'F') {
        return 10 + (u - u'A');
    }
    switch (u) {
    case u'H':
        return 16;
    case u'I':
        return 17;
    case u'J':
        return 18;
    case u'L':
        return 19;
    case u'N':
        return 20;
    case u'O':
        return 21;
    case u'R':
        return 22;
    case u'S':
        return 5;
    case u'U':
        return 23;
    case u'Y':
        return 24;
    case u' ':
        return GlyphBlank;
    case u'-':
        return 27;
    case u'_':
        return GlyphDark;
    default:
        return -1;
    }
}

// The separator that a following character gives, and whether that character is consumed.
int SeparatorOf(const QString& text, qsizetype i, bool& consumed) {
    consumed = true;
    // i is the position just after the glyph character; at the end of the text nothing is consumed
    // and the cell gets unlit dots.
    if (i < text.size()) {
        switch (text[i].unicode()) {
        case u':':
            return SeparatorColon;
        case u',':
        case u'.':
            return SeparatorPoint;
        case u'~':
            return SeparatorBlack;
        default:
            break;
        }
    }
    consumed = false;
    return SeparatorUnlit;
}
} // namespace

// Example: "88.5" gives three codes: 8 with unlit dots (8 + 32 = 40), 8 with the point (8 + 64 =
// 72) because the '.' is consumed, and 5 with unlit dots (37).
QByteArray SevenSegGlyphCodes(const QString& Text) {
    QByteArray codes;
    qsizetype i = 0;
    while (i < Text.size()) {
        const int glyph = GlyphOf(Text[i]);
        ++i;
        bool consumed = false;
        const int separator = SeparatorOf(Text, i, consumed);
        if (consumed) {
            ++i;
        }
        if (glyph >= 0) {
            // The largest code, 28 + (3 << 5) = 124, still fits a signed char; Paint reads it back
            // through unsigned char.
            codes.append(static_cast<char>(glyph + (separator << SeparatorShift)));
        }
    }
    return codes;
}

void DrawSegmentCell(QPainter& Canvas, const QRect& CellRect, int Glyph, int Separator) {
    const QImage& strip = StripImage();
    // A 100-pixel cell gives d = 20: the glyph takes x 0-79 and the separator x 80-99. Glyphs
    // above GlyphDark and separators above SeparatorColon draw nothing.
    const int d = CellRect.width() / 5;
    if (Glyph <= GlyphDark) {
        const QRect source((Glyph % 10) * GlyphWidth, (Glyph / 10) * GlyphHeight, GlyphWidth, GlyphHeight);
        Canvas.drawImage(QRect(CellRect.left(), CellRect.top(), CellRect.width() - d, CellRect.height()),
                         strip, source);
    }
    if (Separator <= SeparatorColon && d > 0) {
        const QRect source(SeparatorLeft + SeparatorWidth * Separator, 2 * GlyphHeight, SeparatorWidth,
                           GlyphHeight);
        Canvas.drawImage(QRect(CellRect.left() + CellRect.width() - d, CellRect.top(), d, CellRect.height()),
                         strip, source);
    }
}

const QImage& SevenSegBitmap() {
    return StripImage();
}

TSevenSegDisplay::TSevenSegDisplay(QWidget* AOwner) : QWidget(AOwner) {
    SetupDefaults();
}

void TSevenSegDisplay::SetupDefaults() {
    setObjectName(QStringLiteral("SevenSegDisplay"));
    resize(110, 40);
    // The control's colour and pen colour: black.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    SetMargin(5);
}

void TSevenSegDisplay::SetDigits(const QString& Value) {
    const QString text = classlib::ShortString(Value);
    // The codes are rebuilt only when the shortened text changes, but the inner area is repainted
    // on every call.
    if (text != FDigits) {
        FGlyphCodes = SevenSegGlyphCodes(text);
    }
    FDigits = text;
    update(QRect(FMargin, FMargin, width() - 2 * FMargin, height() - 2 * FMargin));
}

void TSevenSegDisplay::SetBorderStyle(int Value) {
    FBorderStyle = Value;
    update();
}

void TSevenSegDisplay::SetMargin(int Value) {
    FMargin = Value;
    update();
}

void TSevenSegDisplay::paintEvent(QPaintEvent* event) {
    QPainter canvas(this);
    Paint(canvas, event->rect());
}

void TSevenSegDisplay::Paint(QPainter& Canvas, const QRect& UpdateRect) {
    // The update rectangle is filled with the Window colour first, so cells skipped below still
    // show the background.
    Canvas.fillRect(UpdateRect, palette().color(QPalette::Window));
    if (FBorderStyle == 1) {
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.palette = QApplication::palette(); // the standard border, not drawn in the display's black
        frame.state |= QStyle::State_Sunken;
        frame.lineWidth = 1;
        style()->drawPrimitive(QStyle::PE_Frame, &frame, &Canvas, this);
    }
    const int n = static_cast<int>(FGlyphCodes.size());
    if (n == 0) {
        return;
    }
    // Example: width 110, margin 5 and six codes give cells 100 / 6 = 16 pixels wide and 30 high;
    // the 4 pixels left over at the right stay background.
    const int w = (width() - 2 * FMargin) / n;
    const int h = height() - 2 * FMargin;
    if (w <= 0 || h <= 0) {
        return;
    }
    // The cells span the margin band vertically, so their top edge is the margin in either direction.
    for (int k = 0; k < n; ++k) {
        const QRect cell(FMargin + k * w, FMargin, w, h);
        if (cell.intersects(UpdateRect)) {
            const int code = static_cast<unsigned char>(FGlyphCodes[k]);
            DrawSegmentCell(Canvas, cell, code & GlyphMask, code >> SeparatorShift);
        }
    }
}

void InitSeven() {
    UseControlPictures();
    // StripImage looks the strip up by the name registered here.
    classlib::RegisterBitmap(QStringLiteral("SevenSegDigits"),
                             QStringLiteral(":/bitmaps/SevenSegDigits.bmp"));
    classlib::RegisterClass<TSevenSegDisplay>(QStringLiteral("TSevenSegDisplay"));
}
