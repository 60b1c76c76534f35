// olelite: starting and stopping OLE on a thread, the build version, the
// library sweep, and the OleStd kit's start, stop and trace level.
#pragma once

#include "olelite_types.h"
#include "w32lite_module.h"

// Counted per thread; S_OK the first time, S_FALSE again.
HRESULT OleInitialize(void* reserved);
void OleUninitialize();
// High word: major build (23 by default, settable in tests), low word: minor.
DWORD CoBuildVersion();
void CoFreeUnusedLibraries();

BOOL OleStdInitialize(HINSTANCE instance);
void OleStdUninitialize();
void OleStdSetDebugLevel(int level);

namespace olelite {

void setCoBuildVersion(DWORD version);
// OleInitialize calls without their OleUninitialize, over all threads.
int oleInitializeDepth();
size_t freeUnusedLibrariesCount();
int oleStdDebugLevel();
bool oleStdRunning();
// Back to the defaults (build version, counters, OleStd state).
void resetInitState();

}  // namespace olelite
