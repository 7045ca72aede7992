#include "platform/classlib/Bars.h"

#include <QKeyEvent>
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

// A horizontal bar runs from its minimum at the left to its maximum at the right: Left, Down and
// PageDown go towards the minimum, Right, Up and PageUp towards the maximum. (Qt's scroll bar turns
// these keys round, as for scrolling a document.)
void TScrollBar::keyPressEvent(QKeyEvent* e) {
    if (orientation() != Qt::Horizontal) {
        QScrollBar::keyPressEvent(e);
        return;
    }
    const bool mirrored = isRightToLeft();
    SliderAction action = SliderNoAction;
    switch (e->key()) {
    case Qt::Key_Left:
        action = mirrored ? SliderSingleStepAdd : SliderSingleStepSub;
        break;
    case Qt::Key_Right:
        action = mirrored ? SliderSingleStepSub : SliderSingleStepAdd;
        break;
    case Qt::Key_Down:
        action = SliderSingleStepSub;
        break;
    case Qt::Key_Up:
        action = SliderSingleStepAdd;
        break;
    case Qt::Key_PageDown:
        action = SliderPageStepSub;
        break;
    case Qt::Key_PageUp:
        action = SliderPageStepAdd;
        break;
    default:
        QScrollBar::keyPressEvent(e); // Home, End and the rest as Qt has them
        return;
    }
    triggerAction(action);
    setRepeatAction(SliderNoAction);
    e->accept();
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
    // With its own text hidden, Qt repaints only when the filled part changes by a pixel; the
    // percentage written on it changes with every step.
    connect(this, &QProgressBar::valueChanged, this, [this] { update(); });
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
