#include "platform/classlib/GroupBox.h"

#include <QPainter>

namespace classlib {

TGroupBox::TGroupBox(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("GroupBox"));
    setAutoFillBackground(true);
}

void TGroupBox::SetColor(const QColor& color) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, color);
    setPalette(colours);
}

void TGroupBox::SetPenColor(const QColor& color) {
    QPalette colours = palette();
    // Not for the disabled state: what the controls on the panel draw in the pen colour (a scroll
    // bar's arrows) is greyed while they are disabled.
    colours.setColor(QPalette::Active, QPalette::WindowText, color);
    colours.setColor(QPalette::Inactive, QPalette::WindowText, color);
    setPalette(colours);
}

void TGroupBox::paintEvent(QPaintEvent* e) {
    QGroupBox::paintEvent(e);
    QPainter p(this);
    p.setPen(PenColor());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace classlib
