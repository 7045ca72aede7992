// Scroll bar and progress bar.
//   bar->SetPosition(1234);                  // from code: raises nothing
//   connect(bar, &TScrollBar::OnChange, ...); // the user moved it (mouse, keys, wheel)
//   volume->SetPosition(75);                  // vertical, filled upwards, "75%" written on it
//   connect(volume, &TProgressBar::OnMouseClick, ...); // (sender, button, shift, x, y): y counts
//                                                      // upward from the bar's bottom row (0)
#pragma once

#include "platform/classlib/Component.h"

#include <QColor>
#include <QProgressBar>
#include <QScrollBar>

namespace classlib {

class TScrollBar : public QScrollBar, public Component {
    Q_OBJECT
    Q_PROPERTY(int Min READ minimum WRITE setMinimum)
    Q_PROPERTY(int Max READ maximum WRITE setMaximum)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)

  public:
    explicit TScrollBar(QWidget* parent = nullptr);

    int Position() const { return value(); }
    void SetPosition(int position);

  signals:
    void OnChange(QObject* sender);

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void SetupDefaults();
    bool m_fromCode = false;
};

// Mouse buttons as OnMouseClick gives them.
enum TMouseButton : int { mbLeft = 0, mbRight = 1, mbMiddle = 2 };
// Shift state bits.
enum TShiftBits : int { ssShift = 1, ssAlt = 2, ssCtrl = 4 };

class TProgressBar : public QProgressBar, public Component {
    Q_OBJECT
    Q_PROPERTY(int Position READ value WRITE setValue)
    Q_PROPERTY(QColor PenColor READ PenColor WRITE SetPenColor)

  public:
    explicit TProgressBar(QWidget* parent = nullptr);

    QColor PenColor() const;
    void SetPenColor(const QColor& color);

  signals:
    void OnMouseClick(QObject* sender, int button, int shift, int x, int y);

  protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

  private:
    void SetupDefaults();
};

} // namespace classlib
