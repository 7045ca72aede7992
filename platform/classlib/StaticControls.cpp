/*
 * TLabel keeps its caption in "~" form and chooses how to show it from ShowAccelChar and whether
 * it has a buddy; the buddy is found by name when the form is shown. TPanel and TBevel map bevel
 * and shape numbers onto QFrame shapes, shadows and frame rectangles, and TBevel recomputes its
 * rectangle on every resize. TImage paints its pixmap either stretched or at natural size.
 */
#include "platform/classlib/StaticControls.h"

#include "platform/classlib/Mnemonic.h"

#include <QPainter>

namespace classlib {

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    SetupDefaults();
}

void TLabel::SetupDefaults() {
    setObjectName(QStringLiteral("Label"));
    setTextFormat(Qt::PlainText);
    SetAlignment(taLeftJustify);
}

void TLabel::SetCaption(const QString& caption) {
    m_caption = caption;
    ShowCaption();
}

void TLabel::SetShowAccelChar(bool show) {
    m_showAccelChar = show;
    ShowCaption();
}

// A QLabel shows "&" as a mnemonic only when it has a buddy; without one the text stands as is.
void TLabel::ShowCaption() {
    // For example, "Rock & ~Roll" gives "Rock && ~Roll" with a buddy or itself without one; with
    // ShowAccelChar it gives "Rock && &Roll" with a buddy, or "Rock & Roll" without one.
    if (!m_showAccelChar)
        setText(buddy() ? LiteralForQt(m_caption) : m_caption);
    else
        setText(buddy() ? MnemonicToQt(m_caption) : StripMnemonic(m_caption));
}

void TLabel::SetFocusControl(QWidget* control) {
    // A buddy changes how QLabel reads "&", so the caption is shown again.
    setBuddy(control);
    ShowCaption();
}

void TLabel::SetupShow() {
    // FocusControl holds a widget name looked up in the label's window; a name that finds no
    // widget gives a null buddy.
    const QString name = property("FocusControl").toString();
    if (!name.isEmpty() && window())
        SetFocusControl(window()->findChild<QWidget*>(name));
    Component::SetupShow();
}

void TLabel::SetAlignment(int alignment) {
    m_alignment = alignment;
    // taCenter and taRightJustify have their own alignment; every other value is left-aligned, and
    // the text always sits at the top.
    const Qt::Alignment h = alignment == taCenter         ? Qt::AlignHCenter
                            : alignment == taRightJustify ? Qt::AlignRight
                                                          : Qt::AlignLeft;
    setAlignment(h | Qt::AlignTop);
}

TPanel::TPanel(QWidget* parent) : QFrame(parent) {
    SetupDefaults();
}

void TPanel::SetupDefaults() {
    setObjectName(QStringLiteral("Panel"));
    setAutoFillBackground(true);
    SetBevelOuter(2);
}

void TPanel::SetBevelOuter(int bevel) {
    m_bevelOuter = bevel;
    // 0 gives no frame, 1 a sunken panel, and any other value a raised panel, such as the default
    // 2.
    setFrameShape(bevel == 0 ? QFrame::NoFrame : QFrame::Panel);
    setFrameShadow(bevel == 1 ? QFrame::Sunken : QFrame::Raised);
    setLineWidth(1);
}

TImage::TImage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Image"));
}

void TImage::SetPicture(const QPixmap& picture) {
    m_picture = picture;
    update();
}

void TImage::SetStretch(bool stretch) {
    m_stretch = stretch;
    update();
}

void TImage::paintEvent(QPaintEvent*) {
    if (m_picture.isNull())
        return;
    QPainter p(this);
    // With stretch, the picture is scaled to the whole widget; otherwise it is drawn at natural
    // size at the top-left.
    if (m_stretch)
        p.drawPixmap(rect(), m_picture);
    else
        p.drawPixmap(0, 0, m_picture);
}

TBevel::TBevel(QWidget* parent) : QFrame(parent) {
    SetupDefaults();
}

void TBevel::SetupDefaults() {
    setObjectName(QStringLiteral("Bevel"));
    setLineWidth(1);
    setMidLineWidth(0);
    showShape();
}

void TBevel::SetShape(int shape) {
    m_shape = shape;
    showShape();
}

void TBevel::SetStyle(int style) {
    m_style = style;
    showShape();
}

void TBevel::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    // The frame rectangle follows the widget's size, so it is recomputed here.
    showShape();
}

// A line is a QFrame line in a two-pixel frame rectangle along its edge.
void TBevel::showShape() {
    constexpr int kLine = 2;
    const QRect r = rect();
    // Style 0 is sunken; any other style is raised.
    setFrameShadow(m_style == 0 ? QFrame::Sunken : QFrame::Raised);
    switch (m_shape) {
    case 1:
        setFrameShape(QFrame::Box);
        setFrameRect(r);
        break;
    case 2:
        setFrameShape(QFrame::HLine);
        setFrameRect({r.left(), r.top(), r.width(), kLine});
        break;
    case 3:
        setFrameShape(QFrame::HLine);
        // With top 0 and height 50, r.bottom() is 49, so the line covers rows 48 and 49.
        setFrameRect({r.left(), r.bottom() - kLine + 1, r.width(), kLine});
        break;
    case 4:
        setFrameShape(QFrame::VLine);
        setFrameRect({r.left(), r.top(), kLine, r.height()});
        break;
    case 5:
        setFrameShape(QFrame::VLine);
        setFrameRect({r.right() - kLine + 1, r.top(), kLine, r.height()});
        break;
    // Shapes outside 1–5 draw a panel around the whole rectangle.
    default:
        setFrameShape(QFrame::Panel);
        setFrameRect(r);
        break;
    }
}

} // namespace classlib
