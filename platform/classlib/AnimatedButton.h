// A bitmap button whose glyph runs through a list of frames while its animation is on.
//   button->AddFrame(LoadBitmap("StdBmpRecord"));  button->AddFrame(LoadBitmap("StdBmpRecord1"));
//   button->FirstFrame();            // shows frame 0
//   button->Start();                 // the next frame every Interval ms (200 unless set)
//   button->Stop();  button->FirstFrame();
#pragma once

#include "platform/classlib/Buttons.h"

#include <QList>
#include <QPixmap>
#include <QTimer>

namespace classlib {

class TAnimatedButton : public TBitBtn {
    Q_OBJECT
    Q_PROPERTY(int Interval READ Interval WRITE SetInterval)

  public:
    static constexpr int kDefaultInterval = 200;

    explicit TAnimatedButton(QWidget* parent = nullptr);

    void AddFrame(const QPixmap& frame);
    void ClearFrames();
    int FrameCount() const { return static_cast<int>(m_frames.size()); }
    // The frame on show; -1 when none is.
    int CurrentFrame() const { return m_current; }
    // Shows that frame (an index outside the list changes nothing).
    void ShowFrame(int index);
    void FirstFrame() { ShowFrame(0); }

    // Milliseconds from one frame to the next.
    int Interval() const { return m_timer.interval(); }
    void SetInterval(int milliseconds);

    void Start();
    void Stop();
    bool Animating() const { return m_timer.isActive(); }

  private:
    void SetupDefaults();
    void nextFrame();

    QList<QPixmap> m_frames;
    int m_current = -1;
    QTimer m_timer;
};

} // namespace classlib
