// w32lite: kernel objects and their handles.  A HANDLE names a live object
// in one table; every kind (files, events, and whatever later parts add:
// threads, semaphores, timers) derives from W32Object in a file of its own.
// Calls on a handle that is not live fail with ERROR_INVALID_HANDLE instead
// of touching freed memory.
#pragma once

#include "w32lite_types.h"

#include <memory>

struct W32Object;
using HANDLE = W32Object*;

inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(intptr_t(-1));

inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 0x102;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

struct W32Object {
    virtual ~W32Object() = default;
    // Waits until the object is signalled: WAIT_OBJECT_0, WAIT_TIMEOUT, or
    // WAIT_FAILED for kinds that cannot be waited on.
    virtual DWORD wait(DWORD milliseconds);
    // Takes the signal when the object is signalled (an auto-reset event is
    // reset), without waiting; false for kinds that cannot be waited on.
    virtual bool poll();
};

namespace w32lite {

// Enters an object into the handle table; its handle.
HANDLE addHandle(std::shared_ptr<W32Object> object);
// The live object of a handle (kept alive while the caller holds it), or
// null with ERROR_INVALID_HANDLE set.
std::shared_ptr<W32Object> findHandle(HANDLE handle);

template <class Kind>
std::shared_ptr<Kind> findHandleOf(HANDLE handle) {
    auto object = std::dynamic_pointer_cast<Kind>(findHandle(handle));
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

// Live handles (for tests of handle leaks).
size_t liveHandleCount();

// Wakes the threads inside MsgWaitForMultipleObjects to look at their
// objects again (a kind calls it after it became signalled).
void wakeMessageWaiters();

}  // namespace w32lite

// Removes a handle; the object goes when its last user lets it go.
BOOL CloseHandle(HANDLE handle);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
