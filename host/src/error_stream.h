// The captured error stream of the host stand-in (callers hold the lock).
#pragma once

#include "host_state.h"

#include <cstdio>

namespace vennadok {

// The memory stream operSys_getStderr gives under capture (made once).
FILE* captureStream(HostState& s);
// What was written to it since the last clear.
const char* capturedText(HostState& s);
void clearCapturedText(HostState& s);

}  // namespace vennadok
