/*
 * Helpers for widget tests, plus the test binary's main. This main sets up the Qt application
 * before gtest runs.
 */
#include "tests/support/UiTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

void OnNextModal(std::function<void(QWidget*)> action, QWidget* except) {
    // The timer polls every 5 ms. It deletes itself only once a modal window has been handled, so
    // it keeps polling if none appears.
    auto* timer = new QTimer;
    timer->setInterval(5);
    // QPointer becomes null if the excluded widget is deleted, so the comparison never uses a
    // dangling pointer.
    QPointer<QWidget> skip = except;
    QObject::connect(timer, &QTimer::timeout, [timer, action, skip] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == skip || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
}

QString SaveScreenshot(QWidget* widget, const QString& name) {
    // mkpath(".") creates the screenshot folder itself if it is missing.
    QDir dir(QStringLiteral(KORVANE_SCREENSHOT_DIR));
    dir.mkpath(QStringLiteral("."));
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    widget->grab().save(path);
    return path;
}

bool WaitUntil(const std::function<bool()>& done) {
    // 400 waits of 5 ms give the roughly two-second limit. done() is checked once more for the
    // result.
    for (int i = 0; i < 400 && !done(); ++i)
        QTest::qWait(5);
    return done();
}

int main(int argc, char** argv) {
    // Test discovery runs the binary during the build, outside ctest's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication must exist before any widget test runs, and after the platform variable is set.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
