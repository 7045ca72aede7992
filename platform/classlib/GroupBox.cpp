#include "platform/classlib/GroupBox.h"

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

} // namespace classlib
