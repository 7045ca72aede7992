// TGlyphButton: a speed button that stays down after a click and up after the next one, showing
// GlyphOff/CaptionOff while up and GlyphOn/CaptionOn while down. TOnOffSwitch: the same with
// built-in rocker-switch pictures, never drawn pressed.
// In a stored form the up image is the property "GlyphOff" (or the inherited "Glyph") and the
// down image the property "GlyphOn", each a pixmap:
//   <property name="GlyphOn"><pixmap>:/bitmaps/LoudspeakerMuted.svg</pixmap></property>
#pragma once

#include "platform/classlib/Buttons.h"

#include <QPixmap>
#include <QString>
#include <optional>

class TGlyphButton : public classlib::TSpeedButton {
    Q_OBJECT
    Q_PROPERTY(QPixmap GlyphOff READ GlyphOff WRITE SetGlyphOff)
    Q_PROPERTY(QPixmap GlyphOn READ GlyphOn WRITE SetGlyphOn)
    Q_PROPERTY(QString CaptionOff READ CaptionOff WRITE SetCaptionOff)
    Q_PROPERTY(QString CaptionOn READ CaptionOn WRITE SetCaptionOn)
    Q_PROPERTY(bool AllowDrawDown READ AllowDrawDown WRITE SetAllowDrawDown)
    Q_PROPERTY(bool AllowDrawFrame READ AllowDrawFrame WRITE SetAllowDrawFrame)
    // Inherited, still read from stored forms but hidden from the designer.
    Q_PROPERTY(QPixmap Glyph READ Glyph WRITE SetGlyph DESIGNABLE false)
    Q_PROPERTY(int Kind READ Kind WRITE SetKind DESIGNABLE false)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption DESIGNABLE false)

  public:
    explicit TGlyphButton(QWidget* parent = nullptr);

    QPixmap GlyphOff() const { return Glyph(); }
    void SetGlyphOff(const QPixmap& glyph) { SetGlyph(glyph); }
    // Creates an empty image when there is none yet.
    QPixmap GlyphOn() const;
    // Keeps its own copy; a null pixmap leaves no down image.
    void SetGlyphOn(const QPixmap& glyph);
    bool HasGlyphOn() const { return m_glyphOn.has_value(); }

    QString CaptionOff() const { return Caption(); }
    void SetCaptionOff(const QString& caption) { SetCaption(caption); }
    QString CaptionOn() const { return m_captionOn; }
    void SetCaptionOn(const QString& caption);

    bool AllowDrawDown() const { return m_allowDrawDown; }
    void SetAllowDrawDown(bool allow);
    bool AllowDrawFrame() const { return m_allowDrawFrame; }
    void SetAllowDrawFrame(bool allow);

  protected:
    // The button's own look: the picture and caption of its state side by side (glyph left),
    // moved by one pixel while drawn pressed. It follows Down alone, not a mouse button held on it.
    void paintEvent(QPaintEvent* e) override;

  private:
    void SetupDefaults();
    QPixmap ShownGlyph(bool down) const;
    QString ShownCaption(bool down) const;
    void DrawFrame(QPainter& p, bool down);
    void DrawCaption(QPainter& p, bool down, const QString& caption, const QPixmap& glyph);
    void DrawGlyph(QPainter& p, bool down, const QString& caption, const QPixmap& glyph);
    QSize contentSize(const QPixmap& glyph, const QString& caption) const;

    mutable std::optional<QPixmap> m_glyphOn;
    QString m_captionOn;
    bool m_allowDrawDown = true;
    bool m_allowDrawFrame = true;
};

class TOnOffSwitch : public TGlyphButton {
    Q_OBJECT
    Q_PROPERTY(QPixmap GlyphOff READ GlyphOff WRITE SetGlyphOff DESIGNABLE false)
    Q_PROPERTY(QPixmap GlyphOn READ GlyphOn WRITE SetGlyphOn DESIGNABLE false)
    Q_PROPERTY(bool AllowDrawDown READ AllowDrawDown WRITE SetAllowDrawDown DESIGNABLE false)

  public:
    explicit TOnOffSwitch(QWidget* parent = nullptr);

  private:
    void SetupDefaults();
};

// Module start: registers the switch pictures and both classes.
void InitGlyphBtn();
