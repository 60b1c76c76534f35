// w32lite: the calling thread's last error and identifier.
#include "w32lite_types.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace {
thread_local DWORD t_lastError = 0;
}

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) { t_lastError = code; }

namespace {
// Threads of CreateThread get their identifier from it (above every
// kernel thread number); others use the kernel's.
thread_local DWORD t_threadId = 0;
}  // namespace

DWORD GetCurrentThreadId() {
    if (t_threadId == 0) t_threadId = static_cast<DWORD>(::syscall(SYS_gettid));
    return t_threadId;
}

namespace w32lite {
void setCurrentThreadId(DWORD id) { t_threadId = id; }
}  // namespace w32lite
