// dlmSystem_displayError: the host shows a text to the user; the stand-in
// records it and, unless a test captures output, writes it to standard error.
#include "host_state.h"
#include "vennadok.h"

#include <cstdio>

extern "C" void dlmSystem_displayError(const char* text) {
    vennadok::HostState& s = vennadok::hostState();
    std::lock_guard guard(s.lock);
    const char* shown = text == nullptr ? "" : text;
    s.displayed.emplace_back(shown);
    if (!s.capture) std::fprintf(stderr, "%s\n", shown);
}
