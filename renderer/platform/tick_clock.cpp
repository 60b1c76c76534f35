// The pixel node's tick clock over the process clock.
#include "tick_clock.h"

#include <ctime>

namespace {

TickSource source = tickClock_processTicks;

}  // namespace

int32_t tickClock_processTicks() {
    const double milliseconds = static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
    return static_cast<int32_t>(milliseconds * 0.001 * 60);
}

void tickClock_set(TickSource s) { source = s != nullptr ? s : tickClock_processTicks; }

int32_t tickClock_now() { return source(); }
