// SQL debug output through printf, behind the module's SQL debug switch.
#include "sql_parse_debug.h"

#include <cstdio>

namespace {

bool (*debugOn)() = nullptr;

}  // namespace

void sqlParseDebug_print(const char* text) {
    if (debugOn != nullptr && debugOn()) {
        std::printf("%s", text);
        std::fflush(stdout);
    }
}

void sqlParseDebug_setSwitch(bool (*isOn)()) { debugOn = isOn; }
