// SQL debug printing (see sql_debug.h).
#include "sql_debug.h"

#include "host_callback.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace dbserver {

// A negative m.sqlDebug means the host has not been asked yet; its answer is kept as 0 or 1, and a
// failed lookup counts as off.
bool sqlDebug_enabled(DbModule& m) {
    if (m.sqlDebug < 0) {
        char value[32];
        m.sqlDebug = hostConfig(m, "KV_SQLDEBUG", value, sizeof value) && std::strcmp(value, "1") == 0 ? 1 : 0;
    }
    return m.sqlDebug == 1;
}

void sqlDebug_print(DbModule& m, const char* format, ...) {
    if (!sqlDebug_enabled(m)) return;
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

}  // namespace dbserver
