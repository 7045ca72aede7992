#include "platform/classlib/Application.h"

#include "platform/classlib/Fonts.h"
#include "platform/classlib/Help.h"

#include <QLocale>
#include <QWidget>
#include <optional>

namespace classlib {

TApplication::TApplication(int& argc, char** argv) : m_app(argc, argv) {
    InstallFontSubstitutes();
}

TApplication::~TApplication() {
    CloseHelpWindow();
}

int TApplication::Run(QWidget* mainForm) {
    QApplication::setQuitOnLastWindowClosed(false);
    // The main form is hidden when it closes, and freed afterwards when its close action says so.
    mainForm->installEventFilter(&m_mainFormWatch);
    QObject::connect(mainForm, &QObject::destroyed, &m_app, [] { QCoreApplication::quit(); });
    if (!mainForm->isVisible())
        return 0;
    return QApplication::exec();
}

bool TApplication::MainFormWatch::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Hide && watched->isWidgetType() && !static_cast<QWidget*>(watched)->isVisible())
        QCoreApplication::quit();
    return false;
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
