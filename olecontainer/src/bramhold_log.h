// The module's trace log: "c:\bramhold.log" and the debugger.
#pragma once

#include <cstdarg>
#include <cstdint>

namespace bramhold {

// Writes one entry whatever the trace level (log_printf decides by level).
void logWrite(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWriteV(const char* format, va_list args);

// Lines written since the process started.
int32_t logLineCount();

}  // namespace bramhold
