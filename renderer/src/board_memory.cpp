// The board layer's allocate and free over the "Drux" allocator.
#include "board_memory.h"

#include "board_error.h"
#include "drux_memory.h"

#include <cstdint>

void* ppmMem_alloc(int size) {
    const uint16_t bytes = static_cast<uint16_t>(size);
    void* block = druxAlloc(bytes);
    if (block == nullptr) {
        ppmError_set(PPMERR_MEMORY, "Could not dynamically allocate %d bytes of memory", bytes);
    }
    return block;
}

void ppmMem_free(void* block) { druxFree(block); }
