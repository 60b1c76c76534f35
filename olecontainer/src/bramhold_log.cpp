// The trace log: log_printf and the entry writer behind it.  Each line is
// "%3d " with the line number, "[" with the first 24 characters of ctime
// and " ~%2d]  " with the thread id, then the entry (cut to 511
// characters); it goes whole to the debugger and to "c:\bramhold.log",
// which the first line of the process creates (emptied).
#include "bramhold.h"
#include "bramhold_log.h"
#include "bramhold_settings.h"

#include "w32lite.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace bramhold {

namespace {

constexpr size_t kEntrySize = 512;

struct TraceLog {
    TraceLog() { InitializeCriticalSection(&lock); }
    // The file's handle goes with the handle table, which closes it.
    ~TraceLog() { DeleteCriticalSection(&lock); }
    CRITICAL_SECTION lock;
    int32_t lines = 0;
    HANDLE file = INVALID_HANDLE_VALUE;
    time_t stampTime = -1;
    char stamp[26] = {};  // ctime text of stampTime
};

TraceLog& traceLog() {
    // Made with the first line; it lives until the module is unloaded.
    static TraceLog log;
    return log;
}

void writeToFile(TraceLog& log, const char* text, size_t size) {
    if (log.file == INVALID_HANDLE_VALUE) {
        log.file = CreateFileA("c:\\bramhold.log", GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                               FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_NORMAL, nullptr);
        if (log.file == INVALID_HANDLE_VALUE) return;  // tried again with the next line
    }
    DWORD written = 0;
    WriteFile(log.file, text, static_cast<DWORD>(size), &written, nullptr);
}

}  // namespace

void logWriteV(const char* format, va_list args) {
    TraceLog& log = traceLog();
    EnterCriticalSection(&log.lock);
    ++log.lines;
    const time_t now = std::time(nullptr);
    if (now != log.stampTime) {
        if (ctime_r(&now, log.stamp) == nullptr) log.stamp[0] = '\0';
        log.stampTime = now;
    }
    char line[64 + kEntrySize];
    int n = std::snprintf(line, 64, "%3d [%.24s ~%2d]  ", log.lines, log.stamp,
                          static_cast<int>(GetCurrentThreadId()));
    if (n < 0) n = 0;
    if (n > 63) n = 63;
    const int entry = format != nullptr ? std::vsnprintf(line + n, kEntrySize, format, args) : 0;
    const size_t size = size_t(n) + (entry < 0 ? 0 : std::min<size_t>(size_t(entry), kEntrySize - 1));
    line[size] = '\0';
    OutputDebugStringA(line);
    writeToFile(log, line, size);
    LeaveCriticalSection(&log.lock);
}

void logWrite(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logWriteV(format, args);
    va_end(args);
}

int32_t logLineCount() {
    TraceLog& log = traceLog();
    EnterCriticalSection(&log.lock);
    const int32_t lines = log.lines;
    LeaveCriticalSection(&log.lock);
    return lines;
}

}  // namespace bramhold

extern "C" uint32_t log_printf(uint32_t mask, const char* format, ...) {
    if ((mask & static_cast<uint32_t>(bramhold::setting(bramhold::settings().debugLogLevel))) == 0) return mask;
    va_list args;
    va_start(args, format);
    bramhold::logWriteV(format, args);
    va_end(args);
    return mask;
}
