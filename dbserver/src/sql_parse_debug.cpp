// SQL debug output through printf, behind the module's SQL debug switch.
#include "sql_parse_debug.h"

#include <cstdio>

namespace {

bool (*debugOn)(void*) = nullptr;
void* debugContext = nullptr;

}  // namespace

void sqlParseDebug_print(const char* text) {
    if (debugOn != nullptr && debugOn(debugContext)) {
        std::printf("%s", text);
        std::fflush(stdout);
    }
}

void sqlParseDebug_setSwitch(bool (*isOn)(void* context), void* context) {
    debugOn = isOn;
    debugContext = context;
}
