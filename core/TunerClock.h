// The monotonic clock that times the tuner's waits. Tests put their own in its place.
#pragma once

#include <chrono>

class TunerClock {
  public:
    virtual ~TunerClock() = default;
    // Time since a fixed moment; never goes back, whatever happens to the time of day.
    virtual std::chrono::nanoseconds now() = 0;
};

// The clock in use: the system's steady clock unless a test installed another.
TunerClock& CurrentTunerClock();
void SetTunerClock(TunerClock* clock); // nullptr restores the steady clock
