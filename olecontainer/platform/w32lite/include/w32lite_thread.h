// w32lite: threads (CreateThread over std::thread).  A thread handle is
// signalled when the thread has ended; its identifier is the thread's
// DWORD identifier, the target of thread messages.
#pragma once

#include "w32lite_handle.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);

inline constexpr DWORD STILL_ACTIVE = 259;

// stackSize and flags are not used (threads start at once).
HANDLE CreateThread(SECURITY_ATTRIBUTES* security, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    void* parameter, DWORD flags, DWORD* threadId);
// The routine's result once the thread has ended, else STILL_ACTIVE.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);

namespace w32lite {

// Waits until an ended thread has left entirely (its exit done); false for
// a thread still running, for the calling thread itself, or a bad handle.
bool joinEndedThread(HANDLE thread);

}  // namespace w32lite
