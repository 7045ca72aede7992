/*
 * Shows an error text in a modal critical message box over the active form. HandleException
 * rethrows the stored exception to get the what() text of a std::exception, or a fixed text for
 * any other kind.
 */
#include "platform/classlib/ErrorBox.h"

#include "platform/classlib/Form.h"
#include "platform/classlib/LibraryTexts.h"

#include <QApplication>
#include <QMessageBox>

namespace classlib {

void ShowErrorBox(const QString& text) {
    QMessageBox box(QMessageBox::Critical, LibraryText(LibText::Error), text, QMessageBox::Ok,
                    TForm::ActiveForm());
    box.setObjectName(QStringLiteral("ErrorBox"));
    // Plain text, so a message that holds markup is shown exactly as written.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void HandleException(std::exception_ptr error) {
    QApplication::beep();
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowErrorBox(QStringLiteral("An unexpected error occurred."));
    }
}

} // namespace classlib
