#include "platform/classlib/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/classlib/LibraryTexts.h"

namespace classlib {

void ErrorBox(const QString& text) {
    QApplication::beep();
    QMessageBox box(QMessageBox::Critical, LibraryText(LibText::Error), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.exec();
}

} // namespace classlib
