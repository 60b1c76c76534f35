// The block pool `memctl`: chunks cut from the top of 8192-byte blocks
// downwards, freed chunks recorded on per-size free lists.
#include <cstdlib>
#include <cstring>

#include "rsccompiler/pools.h"
#include "toollib/args.h"
#include "toollib/hooks.h"

MemctlPool* memctl_create(uintptr_t owner) {
  auto* pool = static_cast<MemctlPool*>(std::calloc(1, sizeof(MemctlPool)));
  if (!pool) return nullptr;
  pool->blockSize = MEMCTL_BLOCK_SIZE;
  pool->tag = MEMCTL_TAG;
  pool->owner = owner;
  return pool;
}

void* memctl_alloc(MemctlPool* pool, size_t size) {
  if (!pool || size > MEMCTL_MAX_CHUNK) return nullptr;
  const size_t bytes = ((size + 7) / 8) * 8;
  if (pool->blocks && pool->top >= pool->lower + bytes) {
    pool->top -= bytes;
    std::memset(pool->top, 0, bytes);
    return pool->top;
  }
  auto* block = static_cast<MemctlBlock*>(std::malloc(pool->blockSize));
  if (!block) {
    toolOut_print("**** rtree: OUT OF MEMORY ****\n");
    toolHook_fatalError("Insufficient memory");
  }
  block->previous = pool->blocks;
  block->next = nullptr;
  if (pool->blocks) pool->blocks->next = block;
  pool->blocks = block;
  char* base = reinterpret_cast<char*>(block);
  pool->lower = base + MEMCTL_BLOCK_HEADER;
  pool->top = base + pool->blockSize - bytes;
  std::memset(pool->top, 0, bytes);
  return pool->top;
}

void memctl_free(MemctlPool* pool, size_t size, void* chunk) {
  if (!pool || !chunk) return;
  const size_t units = (size + 7) / 8;
  MemctlSizeClass* sc = pool->sizeClasses;
  while (sc && sc->units != units) sc = sc->next;
  if (!sc) {
    sc = static_cast<MemctlSizeClass*>(std::calloc(1, sizeof(MemctlSizeClass)));
    if (!sc) return;  // the chunk is simply not recorded
    sc->units = units;
    sc->next = pool->sizeClasses;
    pool->sizeClasses = sc;
  }
  if (units == 0) return;  // a zero-size chunk has no room for the link
  *static_cast<void**>(chunk) = sc->freeList;
  sc->freeList = chunk;
}

void memctl_destroy(MemctlPool* pool) {
  if (!pool) return;
  for (MemctlSizeClass* sc = pool->sizeClasses; sc;) {
    MemctlSizeClass* next = sc->next;
    std::free(sc);
    sc = next;
  }
  for (MemctlBlock* b = pool->blocks; b;) {
    MemctlBlock* previous = b->previous;
    std::free(b);
    b = previous;
  }
  std::free(pool);
}
