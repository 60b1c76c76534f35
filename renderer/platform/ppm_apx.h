// The board's own services under the board layer (process creation on the
// board's processors, readiness, video), which this module does not have:
// each gives the answer of a board on which nothing can be started.
#pragma once

// Would start executable as process name on a processor: 0, no process.
int ppmApx_createProcess(const char* executable, const char* name, int processor, int flags);
// Would stop the process on a processor: nothing to stop.
void ppmApx_stopProcess(int processor);
// The board is always ready.
int ppmApx_ready();
// Would switch the board's video output on or off.
void ppmApx_videoSwitch(int on);
