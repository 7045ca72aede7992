#include "ui/GlyphBtn.h"

#include "platform/classlib/Bitmaps.h"
#include "platform/classlib/ClassRegistry.h"
#include "platform/classlib/ShortText.h"
#include "ui/ControlPictures.h"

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
    if (!m_glyphOn) {
        m_glyphOn.emplace();
    }
    return *m_glyphOn;
}

void TGlyphButton::SetGlyphOn(const QPixmap& glyph) {
    if (glyph.isNull()) {
        m_glyphOn.reset();
    } else {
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

// The paint hands over Down with the inherited caption and glyph; the button shows its own pair
// for that state, and looks pressed only when AllowDrawDown lets it.
void TGlyphButton::DrawFrame(QPainter& p, bool down) {
    if (m_allowDrawFrame) {
        TSpeedButton::DrawFrame(p, down && m_allowDrawDown);
    }
}

void TGlyphButton::DrawCaption(QPainter& p, bool down, const QString&, const QPixmap&) {
    TSpeedButton::DrawCaption(p, down && m_allowDrawDown, ShownCaption(down), ShownGlyph(down));
}

void TGlyphButton::DrawGlyph(QPainter& p, bool down, const QString&, const QPixmap&) {
    TSpeedButton::DrawGlyph(p, down && m_allowDrawDown, ShownCaption(down), ShownGlyph(down));
}

TOnOffSwitch::TOnOffSwitch(QWidget* parent) : TGlyphButton(parent) {
    SetupDefaults();
}

void TOnOffSwitch::SetupDefaults() {
    setObjectName(QStringLiteral("OnOffSwitch"));
    SetAllowDrawDown(false);
    SetGlyphOn(classlib::LoadBitmap(QStringLiteral("TOnOffSwitch_On")));
    SetGlyphOff(classlib::LoadBitmap(QStringLiteral("TOnOffSwitch_Off")));
    resize(30, 42);
}

void InitGlyphBtn() {
    UseControlPictures();
    classlib::RegisterBitmap(QStringLiteral("TOnOffSwitch_Off"),
                             QStringLiteral(":/bitmaps/TOnOffSwitch_Off.bmp"));
    classlib::RegisterBitmap(QStringLiteral("TOnOffSwitch_On"),
                             QStringLiteral(":/bitmaps/TOnOffSwitch_On.bmp"));
    classlib::RegisterClass<TGlyphButton>(QStringLiteral("TGlyphButton"));
    classlib::RegisterClass<TOnOffSwitch>(QStringLiteral("TOnOffSwitch"));
}
