#include "StaticControls.h"

#include "Mnemonic.h"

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
    if (!m_showAccelChar)
        setText(buddy() ? LiteralForQt(m_caption) : m_caption);
    else
        setText(buddy() ? MnemonicToQt(m_caption) : StripMnemonic(m_caption));
}

void TLabel::SetFocusControl(QWidget* control) {
    setBuddy(control);
    ShowCaption();
}

void TLabel::SetupShow() {
    const QString name = property("FocusControl").toString();
    if (!name.isEmpty() && window())
        SetFocusControl(window()->findChild<QWidget*>(name));
    Component::SetupShow();
}

void TLabel::SetAlignment(int alignment) {
    m_alignment = alignment;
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
    if (m_stretch)
        p.drawPixmap(rect(), m_picture);
    else
        p.drawPixmap(0, 0, m_picture);
}

TBevel::TBevel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Bevel"));
}

void TBevel::SetShape(int shape) {
    m_shape = shape;
    update();
}

void TBevel::SetStyle(int style) {
    m_style = style;
    update();
}

void TBevel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor dark = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    const QColor first = m_style == 0 ? dark : light;
    const QColor second = m_style == 0 ? light : dark;
    const QRect r = rect().adjusted(0, 0, -1, -1);
    auto hline = [&](int y) {
        p.setPen(first);
        p.drawLine(r.left(), y, r.right(), y);
        p.setPen(second);
        p.drawLine(r.left(), y + 1, r.right(), y + 1);
    };
    auto vline = [&](int x) {
        p.setPen(first);
        p.drawLine(x, r.top(), x, r.bottom());
        p.setPen(second);
        p.drawLine(x + 1, r.top(), x + 1, r.bottom());
    };
    switch (m_shape) {
    case 2:
        hline(r.top());
        break;
    case 3:
        hline(r.bottom() - 1);
        break;
    case 4:
        vline(r.left());
        break;
    case 5:
        vline(r.right() - 1);
        break;
    case 1:
        p.setPen(first);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(second);
        p.drawRect(r.adjusted(1, 1, 0, 0));
        break;
    default:
        p.setPen(first);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(second);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        break;
    }
}

} // namespace classlib
