/*
 * Keeps one process-wide help state: the file, the title, a help window created on demand, and the
 * topic shown. Opening reads the file only when a new window is built. Topics are found through
 * numbered anchors, and the contents through the anchor "contents".
 */
#include "platform/classlib/Help.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <QVariant>
#include <QWidget>

namespace classlib {

namespace {
struct HelpState {
    QString file;
    QString title;
    QPointer<QTextBrowser> window;
    quint32 topic = 0;
};
HelpState& State() {
    static HelpState state;
    return state;
}
constexpr const char* HelpContextProperty = "HelpContext";

QTextBrowser* OpenHelpWindow() {
    HelpState& s = State();
    // The QPointer becomes null once WA_DeleteOnClose deletes a closed window, so the next request
    // builds a new one and reads the file again.
    if (!s.window) {
        s.window = new QTextBrowser;
        s.window->setAttribute(Qt::WA_DeleteOnClose);
        s.window->setOpenExternalLinks(false);
        s.window->resize(560, 480);
        QFile f(s.file);
        if (f.open(QIODevice::ReadOnly)) {
            // The file's folder as search path lets relative images and links in it resolve.
            s.window->setSearchPaths({QFileInfo(s.file).absolutePath()});
            s.window->setHtml(QString::fromUtf8(f.readAll()));
        } else {
            s.window->setPlainText(QStringLiteral("The help file %1 could not be opened.").arg(s.file));
        }
    }
    // The title is set on every request, so a title changed after opening shows on the next one.
    s.window->setWindowTitle(s.title);
    s.window->show();
    s.window->raise();
    return s.window;
}

bool HasTopic(const QTextBrowser* window, quint32 context) {
    // Matches numbered anchors only. For example, <a name="20018"> matches context 20018.
    static const QRegularExpression anchor(QStringLiteral("<a\\s+name=\"(\\d+)\""));
    const QString html = window->toHtml();
    for (auto it = anchor.globalMatch(html); it.hasNext();)
        if (it.next().captured(1).toUInt() == context)
            return true;
    return false;
}
} // namespace

void SetHelpFile(const QString& path) {
    State().file = path;
    // The open window is closed so that the next request reads the new file.
    CloseHelpWindow();
}
QString HelpFile() {
    return State().file;
}
void SetHelpTitle(const QString& title) {
    State().title = title;
}
QString HelpTitle() {
    return State().title;
}

void SetHelpContext(QWidget* widget, quint32 context) {
    widget->setProperty(HelpContextProperty, context);
}

quint32 HelpContextOf(const QWidget* widget) {
    // Up to the window the widget is in: a dialog does not borrow its owner's context.
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const quint32 ctx = w->property(HelpContextProperty).toUInt();
        if (ctx != 0)
            return ctx;
    }
    return 0;
}

void ShowHelpContext(quint32 context) {
    if (context == 0)
        return;
    QTextBrowser* window = OpenHelpWindow();
    // A context with no anchor falls back to the contents, and the topic reads 0.
    if (!HasTopic(window, context)) {
        ShowHelpContents();
        return;
    }
    window->scrollToAnchor(QString::number(context));
    State().topic = context;
}

void ShowHelpContents() {
    QTextBrowser* window = OpenHelpWindow();
    window->scrollToAnchor(QStringLiteral("contents"));
    State().topic = 0;
}

QTextBrowser* HelpWindow() {
    return State().window;
}
quint32 HelpWindowTopic() {
    return State().topic;
}

void CloseHelpWindow() {
    HelpState& s = State();
    // Deleting the window also nulls the QPointer.
    if (s.window)
        delete s.window;
    s.topic = 0;
}

} // namespace classlib
