// The node memory table and PNshm_alloc: the node's large allocations
// (texels, decoded images) with their allocation state.
#include "pixel_textures.h"

#include "drux_memory.h"
#include "node_link.h"
#include "node_print.h"

#include <cerrno>

namespace {

// One block of 32-bit words holds the reserved number and state pairs, then the object ids, then
// the object states in the same order. Allocation sets an object's state to 1, or -1 on failure,
// and freeing sets it to -1. Block addresses are not kept, so callers must hold them. Without a
// table allocation still works, but only the caller's state word is set.
int32_t* memoryTable = nullptr;

}  // namespace

int32_t* pixel_memoryTable() { return memoryTable; }

void pixelMemory_create() {
    pixelMemory_release();
    // The size must cover 2 x (kNodeMemoryReserved + kNodeMemoryObjects) words.
    memoryTable = static_cast<int32_t*>(druxAlloc(kNodeMemoryTableBytes));
    if (memoryTable == nullptr) return;
    for (int i = 0; i < kNodeMemoryReserved; ++i) {
        memoryTable[2 * i] = i + 1;
        memoryTable[2 * i + 1] = -1;
    }
    int32_t* ids = memoryTable + kNodeMemoryReserved * 2;
    for (int i = 0; i < kNodeMemoryObjects; ++i) {
        ids[i] = kFirstObjectId + i;
        ids[kNodeMemoryObjects + i] = -1;
    }
}

void pixelMemory_release() {
    druxFree(memoryTable);
    memoryTable = nullptr;
}

int32_t* pixelMemory_state(int32_t index) {
    if (memoryTable == nullptr || index < 0 || index >= kNodeMemoryObjects) return nullptr;
    return memoryTable + kNodeMemoryReserved * 2 + kNodeMemoryObjects + index;
}

void* PNshm_alloc(int32_t index, size_t size, int32_t* state) {
    // Cleared so the failure message can't show an earlier call's error.
    errno = 0;
    void* block = druxAlloc(size);
    int32_t value = 1;
    if (block == nullptr) {
        nodePrint_printf("PNshm_alloc: node %d: Error in malloc - %d\n", nodeLink.nodeNumber, errno);
        value = -1;
    }
    if (state != nullptr) *state = value;
    if (int32_t* kept = pixelMemory_state(index)) *kept = value;
    return block;
}

void PNshm_free(int32_t index, void* block) {
    druxFree(block);
    if (int32_t* kept = pixelMemory_state(index)) *kept = -1;
}

int32_t* pixelMemory_reservedState(int pair) {
    if (memoryTable == nullptr || pair < 0 || pair >= kNodeMemoryReserved) return nullptr;
    // The state is the pair's second word: pair 2 gives word 5.
    return memoryTable + 2 * pair + 1;
}
