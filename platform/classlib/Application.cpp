/*
 * Wraps QApplication, giving the run-time library the locale's decimal separator and installing
 * font substitutes at construction. It closes the help window when destroyed. Run ends the message
 * loop when the main form is hidden or destroyed, through an event filter and a destroyed
 * connection, not by counting windows. DecimalSeparator refreshes the system value on each call
 * before asking the run-time library.
 */
#include "platform/classlib/Application.h"

#include "platform/classlib/Fonts.h"
#include "platform/classlib/Help.h"
#include "platform/rtl/DecimalSeparator.h"

#include <QLocale>
#include <QWidget>
#include <optional>

namespace classlib {

namespace {
// Tells the run-time library the country settings' separator of the moment.
void SyncSystemSeparator() {
    const QString point = QLocale::system().decimalPoint();
    // Only the first character is passed on; an empty locale value becomes ".".
    rtl::SetSystemDecimalSeparator(point.isEmpty() ? std::string(".") : QString(point.at(0)).toStdString());
}
} // namespace

TApplication::TApplication(int& argc, char** argv) : m_app(argc, argv) {
    SyncSystemSeparator();
    InstallFontSubstitutes();
}

TApplication::~TApplication() {
    CloseHelpWindow();
}

int TApplication::Run(QWidget* mainForm) {
    // Qt's own last-window rule is off, so an open help window does not keep the loop running; the
    // filter and the destroyed connection decide instead.
    QApplication::setQuitOnLastWindowClosed(false);
    // The main form is hidden when it closes, and freed afterwards when its close action says so.
    mainForm->installEventFilter(&m_mainFormWatch);
    QObject::connect(mainForm, &QObject::destroyed, &m_app, [] { QCoreApplication::quit(); });
    // A form not shown before Run makes it return 0 without entering the loop.
    if (!mainForm->isVisible())
        return 0;
    return QApplication::exec();
}

bool TApplication::MainFormWatch::eventFilter(QObject* watched, QEvent* e) {
    // Only a hide that leaves the widget not visible ends the loop. Returning false lets the event
    // reach the form as usual.
    if (e->type() == QEvent::Hide && watched->isWidgetType() && !static_cast<QWidget*>(watched)->isVisible())
        QCoreApplication::quit();
    return false;
}

QString ProgramPath() {
    // Empty when there are no arguments.
    return QCoreApplication::arguments().value(0);
}

QChar DecimalSeparator() {
    // The system value is refreshed first, so a change to the locale's separator is seen on the
    // next call.
    SyncSystemSeparator();
    const QString separator = QString::fromStdString(rtl::DecimalSeparator());
    return separator.isEmpty() ? QChar(u'.') : separator.at(0);
}

void SetDecimalSeparator(QChar separator) {
    rtl::SetDecimalSeparator(QString(separator).toStdString());
}

} // namespace classlib
