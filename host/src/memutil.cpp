// The tagged heap the renderer allocates from: the table memutilFuncsP
// points at, over the host heap, with each block's four-character tag kept
// beside it so tests can count a module's live blocks by tag.
#include "host_state.h"
#include "vennadok.h"
#include "vennadok_test.h"

#include <cstring>
#include <string>

namespace {

using vennadok::HostState;
using vennadok::withHostState;

// A tag is four characters; a shorter text is taken as far as it goes.
std::string tagText(const char* tag) {
    if (tag == nullptr) return {};
    return std::string(tag, strnlen(tag, 4));
}

void* remember(void* block, const char* tag) {
    if (block != nullptr) {
        withHostState([&](HostState& s) { s.blockTags[block] = tagText(tag); });
    }
    return block;
}

void* taggedAlloc(size_t size, const char* tag) { return remember(dlmSystem_zelMalloc(size), tag); }

void* taggedCalloc(size_t count, size_t size, const char* tag) {
    return remember(dlmSystem_zelCalloc(count, size), tag);
}

void* taggedRealloc(void* block, size_t size, const char* tag) {
    void* moved = dlmSystem_zelRealloc(block, size);
    // The heap moves an existing tag with the block; a new block gets one.
    return block == nullptr ? remember(moved, tag) : moved;
}

void taggedFree(void* block) { dlmSystem_zelFree(block); }

MemutilFuncs memutilTable = {taggedAlloc, taggedCalloc, taggedRealloc, taggedFree};

}  // namespace

extern "C" {

MemutilFuncs* memutilFuncsP = &memutilTable;

size_t vennadokTest_liveTaggedBlocks(const char* tag) {
    const std::string wanted = tagText(tag);
    return withHostState([&](HostState& s) {
        size_t count = 0;
        for (const auto& [block, blockTag] : s.blockTags) {
            if (blockTag == wanted) ++count;
        }
        return count;
    });
}

}  // extern "C"
