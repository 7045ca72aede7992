// TSevenSegDisplay: a short text shown as a row of red seven-segment cells, each with a dot
// column after it, drawn from pieces of the shared digit strip SevenSegDigits.
#pragma once

#include "platform/classlib/Component.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

class QImage;
class QPainter;

// A glyph code: bits 0-4 the glyph (0-28), bits 5-6 the separator in the dot column after it.
inline constexpr int GlyphMask = 0x1F;
inline constexpr int SeparatorShift = 5;
enum SevenSegSeparator : int {
    SeparatorBlack = 0, // nothing shown
    SeparatorUnlit = 1, // both dots unlit
    SeparatorPoint = 2, // lower dot lit
    SeparatorColon = 3, // both dots lit
};
inline constexpr int GlyphBlank = 26;
inline constexpr int GlyphDark = 28;

class TSevenSegDisplay : public QWidget, public classlib::Component {
    Q_OBJECT
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(QString Digits READ Digits WRITE SetDigits)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)

  public:
    explicit TSevenSegDisplay(QWidget* AOwner = nullptr);

    const QString& Digits() const { return FDigits; }
    void SetDigits(const QString& Value);
    // One code per cell, built from Digits.
    const QByteArray& GlyphCodes() const { return FGlyphCodes; }

    int BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(int Value);
    int Margin() const { return FMargin; }
    void SetMargin(int Value);

  protected:
    void paintEvent(QPaintEvent* event) override;
    virtual void Paint(QPainter& Canvas, const QRect& UpdateRect);

  private:
    QString FDigits;
    QByteArray FGlyphCodes;
    int FBorderStyle = 0;
    int FMargin = 0;

    void SetupDefaults();
};

// The glyph codes of a text: characters without a glyph are dropped together with the
// separator character that follows them.
QByteArray SevenSegGlyphCodes(const QString& Text);

// Draws one cell: the glyph stretched into the cell less its separator strip (a fifth of the
// cell's width, at the right), the separator stretched into the strip.
void DrawSegmentCell(QPainter& Canvas, const QRect& CellRect, int Glyph, int Separator);

// The digit strip (200 x 90) shared by every display, loaded by name once, when first needed.
const QImage& SevenSegBitmap();

// Module start: registers the named bitmap SevenSegDigits and the class TSevenSegDisplay.
void InitSeven();
