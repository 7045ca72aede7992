// A framed panel that holds other controls; its colours are the background and the pen (frame, text).
//   box->SetColor(Qt::black);  box->SetPenColor(Qt::red);
#pragma once

#include "platform/classlib/Component.h"

#include <QColor>
#include <QGroupBox>

namespace classlib {

class TGroupBox : public QGroupBox, public Component {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ title WRITE setTitle)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QColor PenColor READ PenColor WRITE SetPenColor)

  public:
    explicit TGroupBox(QWidget* parent = nullptr);

    QColor Color() const { return palette().color(QPalette::Window); }
    void SetColor(const QColor& color);
    QColor PenColor() const { return palette().color(QPalette::WindowText); }
    void SetPenColor(const QColor& color);

  protected:
    // The style's frame, then a line in the pen colour around it.
    void paintEvent(QPaintEvent* e) override;
};

} // namespace classlib
