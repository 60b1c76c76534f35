// The board services as a board without processors answers them.
#include "ppm_apx.h"

int ppmApx_createProcess(const char* /*executable*/, const char* /*name*/, int /*processor*/, int /*flags*/) {
    return 0;
}

void ppmApx_stopProcess(int /*processor*/) {}

int ppmApx_ready() { return 1; }

void ppmApx_videoSwitch(int /*on*/) {}
