/*
 * Shows a list of pixmaps one after another as the button's glyph. The timer's timeout calls
 * nextFrame, which steps to the next index and wraps to the first. m_current is -1 while no frame
 * has been shown or after ClearFrames, which also stops the timer and blanks the glyph.
 */
#include "platform/classlib/AnimatedButton.h"

namespace classlib {

TAnimatedButton::TAnimatedButton(QWidget* parent) : TBitBtn(parent) {
    SetupDefaults();
}

void TAnimatedButton::SetupDefaults() {
    setObjectName(QStringLiteral("AnimatedButton"));
    m_timer.setInterval(kDefaultInterval);
    // Connected once here, so each timeout advances exactly one frame.
    connect(&m_timer, &QTimer::timeout, this, &TAnimatedButton::nextFrame);
}

void TAnimatedButton::AddFrame(const QPixmap& frame) {
    m_frames.append(frame);
}

void TAnimatedButton::ClearFrames() {
    Stop();
    m_frames.clear();
    m_current = -1;
    SetGlyph({});
}

void TAnimatedButton::ShowFrame(int index) {
    if (index < 0 || index >= m_frames.size())
        return;
    m_current = index;
    SetGlyph(m_frames[index]);
}

void TAnimatedButton::SetInterval(int milliseconds) {
    // Zero or negative values keep the current interval.
    if (milliseconds > 0)
        m_timer.setInterval(milliseconds);
}

void TAnimatedButton::Start() {
    // With no frames the timer is not started and Animating stays false.
    if (!m_frames.isEmpty())
        m_timer.start();
}

void TAnimatedButton::Stop() {
    m_timer.stop();
}

void TAnimatedButton::nextFrame() {
    if (m_frames.isEmpty())
        return;
    // From -1 this shows frame 0; with three frames, frame 2 is followed by frame 0.
    ShowFrame((m_current + 1) % static_cast<int>(m_frames.size()));
}

} // namespace classlib
