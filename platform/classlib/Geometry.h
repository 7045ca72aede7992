// Placement in the windowing system's terms: left, bottom, width, height inside the parent's
// client area, y counted upward from the parent's bottom edge. The only place that converts
// to Qt's top-left coordinates.
//   PlaceControl(okButton, 15, 8, 100, 35);      // 8 px above the dialog's bottom edge
//   ResizeClient(dialog, 417, 125);              // children keep their distance to the bottom
//   Bounds b = ControlBounds(okButton);          // {15, 8, 100, 35}
// Stored forms give a control's place as the dynamic property "Bounds" (a rect whose x is the
// left and y the bottom edge); the form loader applies it with PlaceControl.
#pragma once

class QWidget;

namespace classlib {

struct Bounds {
    int left = 0;
    int bottom = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

// Height of the area a control is placed in: its parent's client height (the screen's for a window).
int ClientHeightOf(const QWidget* parent);

void PlaceControl(QWidget* control, int left, int bottom, int width, int height);
inline void PlaceControl(QWidget* control, const Bounds& b) {
    PlaceControl(control, b.left, b.bottom, b.width, b.height);
}

Bounds ControlBounds(const QWidget* control);

// Sets the client size of a container; its child controls keep their bottom edges, as they do
// in a y-upward window system. A top-level window also keeps its own bottom edge on screen.
void ResizeClient(QWidget* container, int width, int height);

} // namespace classlib
