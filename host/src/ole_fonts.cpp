// zelFontMgr_numberFromName: the host's font numbers, as a test set them.
#include "call_log.h"
#include "host_state.h"
#include "ole_host_state.h"
#include "vennadok.h"

#include <cstring>

extern "C" int zelFontMgr_numberFromName(int* number, const char* name) {
    const char* text = name == nullptr ? "" : name;
    vennadok::withHostState([&](vennadok::HostState& s) {
        vennadok::logCall(s, "zelFontMgr_numberFromName", {}, reinterpret_cast<const unsigned char*>(text),
                          std::strlen(text) + 1);
    });
    if (number == nullptr || name == nullptr) return 1;
    vennadok::OleHostState& s = vennadok::oleHostState();
    std::lock_guard guard(s.lock);
    auto it = s.fonts.find(name);
    if (it == s.fonts.end()) return 1;
    *number = it->second;
    return 0;
}
