// olelite: OleInitialize and OleUninitialize, CoBuildVersion,
// CoFreeUnusedLibraries and the OleStd kit's start, stop and trace level.
#include "olelite_init.h"

#include <atomic>

namespace {

// Keeps the counters and settings behind the OLE start-up calls and lets olelite callers read or
// reset them. OleInitialize counts per thread in t_depth, which decides its result, and across
// threads in g_depth, which is just reported.
constexpr DWORD kDefaultBuild = (23u << 16) | 639u;

std::atomic<DWORD> g_build{kDefaultBuild};
std::atomic<int> g_depth{0};
std::atomic<size_t> g_sweeps{0};
std::atomic<int> g_oleStdLevel{0};
std::atomic<int> g_oleStdRuns{0};
thread_local int t_depth = 0;

}  // namespace

HRESULT OleInitialize(void*) {
    ++g_depth;
    // The first call on a thread gets S_OK and nested ones S_FALSE, whatever other threads have
    // done.
    return t_depth++ == 0 ? S_OK : S_FALSE;
}

void OleUninitialize() {
    // An unmatched call on this thread is ignored, so it cannot eat into another thread's share of
    // g_depth.
    if (t_depth == 0) return;
    --t_depth;
    --g_depth;
}

DWORD CoBuildVersion() { return g_build.load(); }
void CoFreeUnusedLibraries() { ++g_sweeps; }

BOOL OleStdInitialize(HINSTANCE) {
    ++g_oleStdRuns;
    return TRUE;
}
void OleStdUninitialize() {
    if (g_oleStdRuns > 0) --g_oleStdRuns;
}
void OleStdSetDebugLevel(int level) { g_oleStdLevel = level; }

namespace olelite {

void setCoBuildVersion(DWORD version) { g_build = version; }
int oleInitializeDepth() { return g_depth.load(); }
size_t freeUnusedLibrariesCount() { return g_sweeps.load(); }
int oleStdDebugLevel() { return g_oleStdLevel.load(); }
bool oleStdRunning() { return g_oleStdRuns.load() > 0; }
// The depth and run counts are left alone, because calls still open will count them down later.
void resetInitState() {
    g_build = kDefaultBuild;
    g_sweeps = 0;
    g_oleStdLevel = 0;
}

}  // namespace olelite
