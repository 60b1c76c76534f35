// Call-backs into the application program that drives the module, through
// dlmSystem_callZelFunction with the module's call-back handles: traces
// (code 1), configuration variables (code 2) and database names (code 3).
#pragma once

#include "db_module.h"

#include <cstddef>

namespace dbserver {

// Sends a trace at level 4: the printf-style text, cut to 511 characters.
void hostTrace(const DbModule& m, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Asks the host for configuration variable name (at most 63 bytes) and
// copies its value into value (size bytes, cut to size - 1 characters).
// true when the host answered status 0 and the value is not empty.
bool hostConfig(const DbModule& m, const char* name, char* value, size_t size);

// Asks the host to resolve a database name (at most 127 bytes): true, with
// the answer in answer (size bytes; refused when it does not fit), when the
// host answered status 0.
bool hostDatabaseName(const DbModule& m, const char* name, char* answer, size_t size);

}  // namespace dbserver
