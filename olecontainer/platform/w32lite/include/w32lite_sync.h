// w32lite: critical sections, interlocked words and events.
#pragma once

#include "w32lite_handle.h"

#include <mutex>

// A critical section: recursive, as in Win32.
struct CRITICAL_SECTION {
    std::recursive_mutex mutex;
};

void InitializeCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);

LONG InterlockedIncrement(LONG volatile* word);
LONG InterlockedDecrement(LONG volatile* word);
LONG InterlockedExchange(LONG volatile* word, LONG value);
LONG InterlockedCompareExchange(LONG volatile* word, LONG value, LONG comparand);

// Events: manual-reset (stay signalled until reset) or auto-reset (one
// waiter released per signal).  Names are not supported (null only).
HANDLE CreateEventA(SECURITY_ATTRIBUTES* security, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
