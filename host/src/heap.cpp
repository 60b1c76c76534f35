// The host heap: allocation, zeroed allocation, resize and release for
// modules, with every live block counted and the N-th allocation failing on
// a test's request.
#include "host_state.h"
#include "vennadok.h"

#include <cstdlib>
#include <cstring>

namespace {

using vennadok::HostState;
using vennadok::hostState;

// Counts one allocation attempt; true when the test asked it to fail.
bool allocationFails(HostState& s) {
    if (s.failCountdown == 0) return false;
    return --s.failCountdown == 0;
}

void* allocate(size_t size, bool zeroed) {
    HostState& s = hostState();
    std::lock_guard guard(s.lock);
    if (allocationFails(s)) return nullptr;
    // Size 0 still gives a distinct block, as the host's heap does.
    const size_t bytes = size == 0 ? 1 : size;
    void* block = zeroed ? std::calloc(1, bytes) : std::malloc(bytes);
    if (block != nullptr) s.liveBlocks[block] = size;
    return block;
}

}  // namespace

extern "C" {

void* dlmSystem_zelMalloc(size_t size) { return allocate(size, false); }

void* dlmSystem_zelMallocWithDescr(size_t size, intptr_t /*descriptor*/) {
    return allocate(size, false);
}

void* dlmSystem_zelCalloc(size_t count, size_t size) {
    if (size != 0 && count > SIZE_MAX / size) {
        // Still one allocation attempt, so failure injection counts stay true.
        HostState& s = hostState();
        std::lock_guard guard(s.lock);
        allocationFails(s);
        return nullptr;
    }
    return allocate(count * size, true);
}

void* dlmSystem_zelRealloc(void* block, size_t size) {
    if (block == nullptr) return allocate(size, false);
    HostState& s = hostState();
    std::lock_guard guard(s.lock);
    auto it = s.liveBlocks.find(block);
    if (it == s.liveBlocks.end()) {
        ++s.badFrees;
        return nullptr;
    }
    if (allocationFails(s)) return nullptr;  // the old block stays valid
    auto tag = s.blockTags.extract(block);  // a tagged block keeps its tag
    void* moved = std::realloc(block, size == 0 ? 1 : size);
    if (tag) {
        tag.key() = moved != nullptr ? moved : block;
        s.blockTags.insert(std::move(tag));
    }
    if (moved == nullptr) return nullptr;
    s.liveBlocks.erase(it);
    s.liveBlocks[moved] = size;
    return moved;
}

void dlmSystem_zelFree(void* block) {
    if (block == nullptr) return;
    HostState& s = hostState();
    std::lock_guard guard(s.lock);
    if (s.liveBlocks.erase(block) == 0) {
        ++s.badFrees;  // not ours, or freed twice: never hand it to free()
        return;
    }
    s.blockTags.erase(block);
    std::free(block);
}

}  // extern "C"
