/*
 * Converts between bottom-up placement and Qt's top-down geometry, using the height of the area a
 * control lives in. PlaceControl and ControlBounds are inverses over the same height.
 */
#include "platform/classlib/Geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace classlib {

// A window has no parent area, so the primary screen's height is used. With no screen the height
// is 0.
int ClientHeightOf(const QWidget* parent) {
    if (parent)
        return parent->height();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

static const QWidget* PlacementParent(const QWidget* control) {
    return control->isWindow() ? nullptr : control->parentWidget();
}

void PlaceControl(QWidget* control, int left, int bottom, int width, int height) {
    // Example: parent height 125, bottom 8 and height 35 give top 82.
    const int top = ClientHeightOf(PlacementParent(control)) - bottom - height;
    control->setGeometry(left, top, width, height);
}

Bounds ControlBounds(const QWidget* control) {
    const QRect g = control->geometry();
    // Same example reversed: top 82 and height 35 in a parent of 125 give bottom 8.
    const int bottom = ClientHeightOf(PlacementParent(control)) - g.y() - g.height();
    return {g.x(), bottom, g.width(), g.height()};
}

void ResizeClient(QWidget* container, int width, int height) {
    // Example: growing from 100 to 125 moves each child control down by 25 pixels, so its distance
    // to the bottom edge stays the same.
    const int grow = height - container->height();
    if (grow != 0) {
        for (QObject* child : container->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w && !w->isWindow())
                w->move(w->x(), w->y() + grow);
        }
    }
    // A window already on screen keeps its bottom edge; an unshown one is placed when shown.
    if (container->isWindow() && container->isVisible() && grow != 0)
        container->move(container->x(), container->y() - grow);
    if (container->minimumSize() == container->maximumSize())
        container->setFixedSize(width, height); // a fixed dialog frame stays fixed at its new size
    else
        container->resize(width, height);
}

} // namespace classlib
