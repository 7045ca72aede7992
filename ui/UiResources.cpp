#include "ui/UiResources.h"

#include <QtCore/qglobal.h>

// Registers the ui resource bundle with Qt on the first call only.
void InitUiResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(ui);
        return true;
    }();
    (void)done;
}
