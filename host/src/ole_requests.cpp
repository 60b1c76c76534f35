// The host's event record and the element properties of the OLE
// container's polling call; each call is logged.
#include "call_log.h"
#include "host_state.h"
#include "vennadok.h"

#include <cstring>

extern "C" {

void zelWin32_recordEvent(int kind, const char* text) {
    const char* shown = text == nullptr ? "" : text;
    vennadok::withHostState([&](vennadok::HostState& s) {
        vennadok::logCall(s, "zelWin32_recordEvent", {kind}, reinterpret_cast<const unsigned char*>(shown),
                          std::strlen(shown) + 1);
    });
}

int zelElmdscr_setProperties(ZelElmdscr* chain, uint32_t graphicGroup) {
    vennadok::withHostState([&](vennadok::HostState& s) {
        vennadok::logCall(s, "zelElmdscr_setProperties",
                          {reinterpret_cast<intptr_t>(chain), static_cast<intptr_t>(graphicGroup)}, nullptr, 0);
    });
    return 0;
}

}  // extern "C"
