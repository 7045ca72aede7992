#include "Application.h"

#include "Help.h"

#include <QLocale>
#include <optional>

namespace classlib {

TApplication::TApplication(int& argc, char** argv) : m_app(argc, argv) {}

TApplication::~TApplication() {
    CloseHelpWindow();
}

int TApplication::Run() {
    return QApplication::exec();
}

QString ProgramPath() {
    return QCoreApplication::arguments().value(0);
}

static std::optional<QChar>& SetSeparator() {
    static std::optional<QChar> separator;
    return separator;
}

QChar DecimalSeparator() {
    if (SetSeparator())
        return *SetSeparator();
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.at(0);
}

void SetDecimalSeparator(QChar separator) {
    SetSeparator() = separator;
}

} // namespace classlib
