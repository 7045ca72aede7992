#include "ui/ControlPictures.h"

#include <QtCore/qglobal.h>

// Outside any namespace, as Q_INIT_RESOURCE requires. A static library's resource object is
// linked only when something refers to it.
static void InitControlsResource() {
    Q_INIT_RESOURCE(controls);
}

void UseControlPictures() {
    static const bool done = (InitControlsResource(), true);
    (void)done;
}
