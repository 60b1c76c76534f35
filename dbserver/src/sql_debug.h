// SQL debug printing: on when the host's KV_SQLDEBUG is "1", asked the first
// time anything would be printed; the texts go to the C library's printf.
#pragma once

#include "db_module.h"

namespace dbserver {

bool sqlDebug_enabled(DbModule& m);
void sqlDebug_print(DbModule& m, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace dbserver
