// The scan of the SF16-FMP/FMI and the SF16-FMR: a thread that raises CurrentFrequency in steps of
// 0.1 MHz, has the main window show and tune each step, and asks the card for a station there. It
// ends on the first station, after the step that reaches the top of the band, or at a stop request.
#pragma once

#include "platform/classlib/Thread.h"

class TScanTunerThread : public classlib::TThread {
  public:
    explicit TScanTunerThread(Key key) : TThread(key) {}

    // On the main thread: SetVisFreq on Form1; nothing once the main window is gone.
    void SyncSetVisFreq();

  protected:
    void Execute() override;
};
