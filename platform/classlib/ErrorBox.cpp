#include "platform/classlib/ErrorBox.h"

#include "platform/classlib/Form.h"
#include "platform/classlib/LibraryTexts.h"

#include <QMessageBox>

namespace classlib {

void ShowErrorBox(const QString& text) {
    QMessageBox box(QMessageBox::Critical, LibraryText(LibText::Error), text, QMessageBox::Ok,
                    TForm::ActiveForm());
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace classlib
