/*
 * Supplies the clock for the tuner's waits: a wrapper of std::chrono::steady_clock unless
 * SetTunerClock installed another. The atomic, non-owning pointer lets threads swap and read it
 * without a lock.
 */
#include "core/TunerClock.h"

#include <atomic>

namespace {

static_assert(std::chrono::steady_clock::is_steady);

class SteadyTunerClock : public TunerClock {
  public:
    std::chrono::nanoseconds now() override {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
};

SteadyTunerClock steadyClock;
std::atomic<TunerClock*> installedClock{nullptr};

} // namespace

TunerClock& CurrentTunerClock() {
    TunerClock* clock = installedClock.load();
    return clock != nullptr ? *clock : steadyClock;
}

void SetTunerClock(TunerClock* clock) {
    installedClock.store(clock);
}
