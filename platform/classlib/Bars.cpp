#include "platform/classlib/Bars.h"

#include <QMouseEvent>
#include <QPainter>

namespace classlib {

TScrollBar::TScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    SetupDefaults();
}

void TScrollBar::SetupDefaults() {
    setObjectName(QStringLiteral("ScrollBar"));
    setFocusPolicy(Qt::StrongFocus); // a tab stop: the arrow keys move it
    setRange(0, 100);
    setSingleStep(1);
    setPageStep(10);
    connect(this, &QAbstractSlider::valueChanged, this, [this] {
        if (!m_fromCode)
            emit OnChange(this);
    });
}

void TScrollBar::SetPosition(int position) {
    m_fromCode = true;
    setValue(position);
    m_fromCode = false;
}

TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent) {
    SetupDefaults();
}

void TProgressBar::SetupDefaults() {
    setObjectName(QStringLiteral("ProgressBar"));
    setOrientation(Qt::Vertical);
    setInvertedAppearance(false); // filled from the bottom up
    setRange(0, 100);
    setValue(0);
    setFormat(QStringLiteral("%p%"));
    // The style would write the text turned on its side; it is written upright in paintEvent.
    setTextVisible(false);
}

QColor TProgressBar::PenColor() const {
    return palette().color(QPalette::Highlight);
}

void TProgressBar::SetPenColor(const QColor& color) {
    QPalette colours = palette();
    colours.setColor(QPalette::Highlight, color);
    setPalette(colours);
}

void TProgressBar::mouseReleaseEvent(QMouseEvent* e) {
    QProgressBar::mouseReleaseEvent(e);
    if (!rect().contains(e->position().toPoint()))
        return;
    const int button = e->button() == Qt::RightButton    ? mbRight
                       : e->button() == Qt::MiddleButton ? mbMiddle
                                                         : mbLeft;
    int shift = 0;
    if (e->modifiers() & Qt::ShiftModifier)
        shift |= ssShift;
    if (e->modifiers() & Qt::AltModifier)
        shift |= ssAlt;
    if (e->modifiers() & Qt::ControlModifier)
        shift |= ssCtrl;
    const QPoint at = e->position().toPoint();
    emit OnMouseClick(this, button, shift, at.x(), height() - 1 - at.y());
}

void TProgressBar::paintEvent(QPaintEvent* e) {
    QProgressBar::paintEvent(e);
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace classlib
