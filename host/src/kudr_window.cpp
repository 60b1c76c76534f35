// zelWin32_getKudrWindow: the host's main window, a value a test sets.
#include "host_state.h"
#include "vennadok.h"

extern "C" void* zelWin32_getKudrWindow(int which) {
    if (which != 0) return nullptr;
    vennadok::HostState& s = vennadok::hostState();
    std::lock_guard guard(s.lock);
    return s.kudrWindow;
}
