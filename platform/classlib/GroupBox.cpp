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
    colours.setColor(QPalette::WindowText, color);
    setPalette(colours);
}

void TGroupBox::paintEvent(QPaintEvent* e) {
    QGroupBox::paintEvent(e);
    QPainter p(this);
    p.setPen(PenColor());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace classlib
