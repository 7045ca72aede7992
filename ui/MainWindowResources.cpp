#include "ui/MainWindowResources.h"

#include <QtCore/qglobal.h>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void InitMainWindowResource() {
    Q_INIT_RESOURCE(mainwindow);
}

void InitMainWindowResources() {
    static const bool done = (InitMainWindowResource(), true);
    (void)done;
}
