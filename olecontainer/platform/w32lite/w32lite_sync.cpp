// w32lite: critical sections and interlocked words.
#include "w32lite_sync.h"

void InitializeCriticalSection(CRITICAL_SECTION*) {}
void EnterCriticalSection(CRITICAL_SECTION* section) { section->mutex.lock(); }
void LeaveCriticalSection(CRITICAL_SECTION* section) { section->mutex.unlock(); }
void DeleteCriticalSection(CRITICAL_SECTION*) {}

LONG InterlockedIncrement(LONG volatile* word) { return __atomic_add_fetch(word, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedDecrement(LONG volatile* word) { return __atomic_sub_fetch(word, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedExchange(LONG volatile* word, LONG value) {
    return __atomic_exchange_n(word, value, __ATOMIC_SEQ_CST);
}
LONG InterlockedCompareExchange(LONG volatile* word, LONG value, LONG comparand) {
    __atomic_compare_exchange_n(word, &comparand, value, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}
