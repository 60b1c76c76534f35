// The renderer's allocation calls over memutilFuncsP (entries 0, 1 and 3).
#include "drux_memory.h"

#include "vennadok.h"

// Passes each request on to the host's function table; while that table is null, allocations give
// null and a free does nothing.
void* druxAlloc(size_t size) {
    return memutilFuncsP != nullptr ? memutilFuncsP->alloc(size, kDruxTag) : nullptr;
}

void* druxCalloc(size_t count, size_t size) {
    return memutilFuncsP != nullptr ? memutilFuncsP->callocArray(count, size, kDruxTag) : nullptr;
}

void druxFree(void* block) {
    if (block != nullptr && memutilFuncsP != nullptr) memutilFuncsP->free(block);
}
