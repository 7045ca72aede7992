/*
 * TGlyphButton is a speed button set up as a toggle (group 1, all-up allowed) that paints itself.
 * paintEvent picks the caption and picture for the Down state, then draws an optional style bevel,
 * the caption and the picture centred side by side. The down picture lives in an optional that
 * GlyphOn creates on first read; the up picture and caption are the inherited Glyph and Caption.
 * TOnOffSwitch loads its pictures by the names InitGlyphBtn registers, so InitGlyphBtn has to run
 * before a switch is built.
 */
#include "ui/GlyphBtn.h"

#include "platform/classlib/Bitmaps.h"
#include "platform/classlib/ClassRegistry.h"
#include "platform/classlib/Mnemonic.h"
#include "platform/classlib/ShortText.h"
#include "ui/ControlPictures.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace {
constexpr int kGlyphGap = 4;
} // namespace

TGlyphButton::TGlyphButton(QWidget* parent) : TSpeedButton(parent) {
    SetupDefaults();
}

void TGlyphButton::SetupDefaults() {
    setObjectName(QStringLiteral("GlyphButton"));
    SetKind(classlib::bkCustom);
    SetGroupIndex(1);
    SetAllowAllUp(true);
    SetAllowDrawDown(true);
    m_allowDrawFrame = true;
}

QPixmap TGlyphButton::GlyphOn() const {
    // Reading creates the empty pixmap, so HasGlyphOn turns true after the first read even if
    // nothing was set; this is why the optional is mutable.
    if (!m_glyphOn) {
        m_glyphOn.emplace();
    }
    return *m_glyphOn;
}

void TGlyphButton::SetGlyphOn(const QPixmap& glyph) {
    if (glyph.isNull()) {
        m_glyphOn.reset();
    } else {
        // copy() detaches from the caller's pixmap, so later changes to theirs do not reach this
        // button.
        m_glyphOn = glyph.copy();
    }
    update();
}

void TGlyphButton::SetCaptionOn(const QString& caption) {
    m_captionOn = classlib::ShortString(caption);
    update();
}

void TGlyphButton::SetAllowDrawDown(bool allow) {
    m_allowDrawDown = allow;
    update();
}

void TGlyphButton::SetAllowDrawFrame(bool allow) {
    m_allowDrawFrame = allow;
    update();
}

QPixmap TGlyphButton::ShownGlyph(bool down) const {
    return down ? GlyphOn() : GlyphOff();
}

QString TGlyphButton::ShownCaption(bool down) const {
    return down ? CaptionOn() : CaptionOff();
}

void TGlyphButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool down = Down();
    // Picture and caption still follow Down when AllowDrawDown is off; only the sunken bevel and
    // the one-pixel shift are suppressed.
    const bool drawnDown = down && m_allowDrawDown;
    if (m_allowDrawFrame) {
        DrawFrame(p, drawnDown);
    }
    DrawCaption(p, drawnDown, ShownCaption(down), ShownGlyph(down));
    DrawGlyph(p, drawnDown, ShownCaption(down), ShownGlyph(down));
}

void TGlyphButton::DrawFrame(QPainter& p, bool down) {
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
    if (isDefault()) {
        opt.features |= QStyleOptionButton::DefaultButton;
    }
    style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(4, 4, -4, -4);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

// The width is the caption width plus the picture width, plus a 4-pixel gap only when both exist;
// the height is the taller of the two. For example, a 16-wide picture and a 40-wide caption give
// 60.
QSize TGlyphButton::contentSize(const QPixmap& glyph, const QString& caption) const {
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, classlib::MnemonicToQt(caption));
    const QSize g = glyph.isNull() ? QSize() : glyph.deviceIndependentSize().toSize();
    const int gap = (!glyph.isNull() && !caption.isEmpty()) ? kGlyphGap : 0;
    const int w = (caption.isEmpty() ? 0 : text.width()) + g.width() + gap;
    return {w, qMax(text.height(), g.height())};
}

void TGlyphButton::DrawCaption(QPainter& p, bool down, const QString& caption, const QPixmap& glyph) {
    if (caption.isEmpty()) {
        return;
    }
    const QSize content = contentSize(glyph, caption);
    const int glyphPart = glyph.isNull() ? 0 : glyph.deviceIndependentSize().toSize().width() + kGlyphGap;
    // The content is centred, and the caption starts after the picture and the gap. In an 80-wide
    // button the 60-wide content starts at 10, so the caption spans x 30-69.
    QRect r((width() - content.width()) / 2 + glyphPart, 0, content.width() - glyphPart, height());
    if (down) {
        r.translate(1, 1);
    }
    style()->drawItemText(&p, r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(),
                          isEnabled(), classlib::MnemonicToQt(caption), QPalette::ButtonText);
}

void TGlyphButton::DrawGlyph(QPainter& p, bool down, const QString& caption, const QPixmap& glyph) {
    if (glyph.isNull()) {
        return;
    }
    const QSize content = contentSize(glyph, caption);
    const QSize g = glyph.deviceIndependentSize().toSize();
    // Horizontally the picture starts where the centred content starts; vertically it is centred
    // on its own height.
    QPoint at((width() - content.width()) / 2, (height() - g.height()) / 2);
    if (down) {
        at += QPoint(1, 1);
    }
    // A disabled button draws the style's greyed variant of the picture instead.
    if (isEnabled()) {
        p.drawPixmap(at, glyph);
        return;
    }
    // The style reads its palette from the option: it must not be null.
    QStyleOption option;
    option.initFrom(this);
    p.drawPixmap(at, style()->generatedIconPixmap(QIcon::Disabled, glyph, &option));
}

TOnOffSwitch::TOnOffSwitch(QWidget* parent) : TGlyphButton(parent) {
    SetupDefaults();
}

void TOnOffSwitch::SetupDefaults() {
    setObjectName(QStringLiteral("OnOffSwitch"));
    // With this off, the switch swaps pictures but never draws the sunken bevel or the shift.
    SetAllowDrawDown(false);
    SetGlyphOn(classlib::LoadBitmap(QStringLiteral("TOnOffSwitch_On")));
    SetGlyphOff(classlib::LoadBitmap(QStringLiteral("TOnOffSwitch_Off")));
    resize(30, 42);
}

void InitGlyphBtn() {
    // The resource pictures must be available for the paths registered next to resolve.
    UseControlPictures();
    classlib::RegisterBitmap(QStringLiteral("TOnOffSwitch_Off"),
                             QStringLiteral(":/bitmaps/TOnOffSwitch_Off.bmp"));
    classlib::RegisterBitmap(QStringLiteral("TOnOffSwitch_On"),
                             QStringLiteral(":/bitmaps/TOnOffSwitch_On.bmp"));
    classlib::RegisterClass<TGlyphButton>(QStringLiteral("TGlyphButton"));
    classlib::RegisterClass<TOnOffSwitch>(QStringLiteral("TOnOffSwitch"));
}
