// A QApplication for the widget tests (offscreen platform) and PNG screenshots of shown windows.
#pragma once

#include <QString>

class QWidget;

// Saves what the widget shows as <build dir>/screenshots/<name>.png; returns the path.
QString SaveScreenshot(QWidget* widget, const QString& name);
