// The tool library's program hooks as the host library defines them for its
// own copy of the resource manager (hidden inside libvennadok.so).
#include "toollib/hooks.h"

#include <cstdio>
#include <cstdlib>

void toolHook_fatalError(const char* text) {
    std::fprintf(stderr, "vennadok: fatal: %s\n", text != nullptr ? text : "");
    std::fflush(stderr);
    std::abort();
}

void toolHook_reportError(const char* text) {
    std::fprintf(stderr, "vennadok: %s\n", text != nullptr ? text : "");
}

int toolHook_selectPlatform(const char* /*restOfOption*/, const PlatformDescriptor* /*platform*/) {
    return 0;
}
