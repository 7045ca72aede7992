#include "platform/classlib/Application.h"

#include "platform/classlib/Help.h"
#include "platform/rtl/DecimalSeparator.h"

#include <QLocale>

namespace classlib {

namespace {
// Tells the run-time library the country settings' separator of the moment.
void SyncSystemSeparator() {
    const QString point = QLocale::system().decimalPoint();
    rtl::SetSystemDecimalSeparator(point.isEmpty() ? std::string(".") : QString(point.at(0)).toStdString());
}
} // namespace

TApplication::TApplication(int& argc, char** argv) : m_app(argc, argv) {
    SyncSystemSeparator();
}

TApplication::~TApplication() {
    CloseHelpWindow();
}

int TApplication::Run() {
    return QApplication::exec();
}

QString ProgramPath() {
    return QCoreApplication::arguments().value(0);
}

QChar DecimalSeparator() {
    SyncSystemSeparator();
    const QString separator = QString::fromStdString(rtl::DecimalSeparator());
    return separator.isEmpty() ? QChar(u'.') : separator.at(0);
}

void SetDecimalSeparator(QChar separator) {
    rtl::SetDecimalSeparator(QString(separator).toStdString());
}

} // namespace classlib
