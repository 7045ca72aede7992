// Helpers for widget tests on the offscreen platform.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// Runs `action` on the main thread as soon as a modal window (other than `except`) is active.
void OnNextModal(std::function<void(QWidget* modal)> action, QWidget* except = nullptr);

// Writes a PNG of the widget into the build folder's screenshots/ and returns its path.
QString SaveScreenshot(QWidget* widget, const QString& name);

// Lets the event loop run until `done` holds (at most about two seconds); returns `done()`.
bool WaitUntil(const std::function<bool()>& done);
