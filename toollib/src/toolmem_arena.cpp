// The arena: many small blocks handed out byte for byte from 10000-byte
// chunks and released all together.
#include <cstdlib>

#include "toollib/mem.h"

namespace {

struct ArenaChunk {
  unsigned char* chunk;
  ArenaChunk* next;
};

unsigned char* currentChunk = nullptr;
unsigned char* firstFree = nullptr;
ArenaChunk* chunks = nullptr;

// Starts a new zeroed chunk; false (nothing kept) when it cannot be made.
bool newChunk() {
  auto* chunk = static_cast<unsigned char*>(std::calloc(1, TOOLMEM_ARENA_CHUNK));
  if (!chunk) return false;
  auto* record = static_cast<ArenaChunk*>(std::malloc(sizeof(ArenaChunk)));
  if (!record) {
    std::free(chunk);
    return false;
  }
  *record = {chunk, chunks};
  chunks = record;
  currentChunk = chunk;
  firstFree = chunk;
  return true;
}

}  // namespace

void* toolMem_arenaAlloc(size_t size) {
  if (size > TOOLMEM_ARENA_CHUNK) return nullptr;
  // A request that would reach the chunk's last byte moves to a new chunk;
  // the rest of the old one stays unused.
  if (!currentChunk ||
      static_cast<size_t>(firstFree - currentChunk) + size >= TOOLMEM_ARENA_CHUNK - 1) {
    if (!newChunk()) return nullptr;
  }
  void* block = firstFree;
  firstFree += size;
  return block;
}

void toolMem_arenaFreeAll() {
  while (chunks) {
    ArenaChunk* next = chunks->next;
    std::free(chunks->chunk);
    std::free(chunks);
    chunks = next;
  }
  currentChunk = nullptr;
  firstFree = nullptr;
}
