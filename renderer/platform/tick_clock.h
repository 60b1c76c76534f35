// The pixel node's tick clock: sixtieths of a second of processor time
// (clock()), behind a function tests may replace.
#pragma once

#include <cstdint>

using TickSource = int32_t (*)();
// clock() / CLOCKS_PER_SEC x 60, toward zero.
int32_t tickClock_processTicks();
// The clock the node reads; null puts back the process clock.
void tickClock_set(TickSource source);
int32_t tickClock_now();
