// Memory of the tool library: tracked blocks (rscMem_), the tool allocation
// that stops the program on failure (toolMem_), the arena for many small
// blocks freed together, and fixed-size record pools (fixedmem_).
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// ---------------------------------------------------------------------------
// Tracked blocks.
//
// A tracked heap block holds a header {owner, size} of two 8-byte fields,
// optionally a 4-byte pad word of value -1, then the user bytes, whose address
// is always a multiple of 8. The header is found from the user address: when
// the 32-bit word just before the user bytes is -1 the header starts
// RSCMEM_HEADER_PADDED bytes before them, else RSCMEM_HEADER_PLAIN bytes
// before. Use the accessors below rather than these offsets.
// ---------------------------------------------------------------------------
constexpr size_t RSCMEM_HEADER_PLAIN = 16;
constexpr size_t RSCMEM_HEADER_PADDED = 20;

// Running total of the user sizes of all live tracked blocks.
extern size_t rscMem_total;

// Tracked block of size bytes (not zeroed); null when the heap fails. The
// owner is null when the block is made. The total grows by size.
void* rscMem_malloc(size_t size);
// The same, zeroed; the tag is ignored.
void* rscMem_calloc(size_t size, uint32_t tag);
// A new tracked block with the old contents (a grown part zeroed), the owner
// carried over, the old block freed. block may be null (then like calloc).
// Null when the heap fails; the old block is then kept unchanged.
void* rscMem_realloc(void* block, size_t size);
// flag 1: address is a tracked block's user address: the total drops by its
// size, its owner is cleared and the heap block released. flag 0: address is
// a plain standard-heap block, released as it is. Null is ignored.
void rscMem_free(void* address, int flag);

// The owner (the loaded-resource node that owns a data block) and the user
// size stored in a tracked block's header.
void* rscMem_getOwner(const void* block);
void rscMem_setOwner(void* block, void* owner);
size_t rscMem_getSize(const void* block);

// The heap the tracked blocks come from. The standard heap unless a program
// or a test sets another; setting {nullptr, nullptr} restores the standard
// heap. Returns the heap in use before. Heap addresses must be multiples of 4
// (a block at another address is released and the call fails).
struct RscMemHeap {
  void* (*allocate)(size_t size);
  void (*release)(void* block);
};
RscMemHeap rscMem_setHeap(RscMemHeap heap);

// ---------------------------------------------------------------------------
// Tool allocation: never returns null; a failure calls
// toolHook_fatalError("Insufficient memory").
// ---------------------------------------------------------------------------
void* toolMem_calloc(size_t size);
void* toolMem_malloc(size_t size);
// Releases a block of the tool allocation (the standard heap's release).
void toolMem_free(void* block);
// Copy of a NUL-terminated text in toolMem_calloc memory.
char* toolMem_strdup(const char* text);
// New zeroed array of newCount elements of elementSize bytes, the first
// min(oldCount, newCount) elements of oldArray copied, oldArray (may be null)
// released.
void* toolMem_grow(void* oldArray, size_t oldCount, size_t newCount, size_t elementSize);

// Arena: chunks of TOOLMEM_ARENA_CHUNK bytes handed out byte for byte (no
// alignment); nothing is released singly.
constexpr size_t TOOLMEM_ARENA_CHUNK = 10000;
// The next size bytes of the arena (zeroed when the chunk is new); null when
// a chunk cannot be made or size exceeds TOOLMEM_ARENA_CHUNK.
void* toolMem_arenaAlloc(size_t size);
// Releases every chunk; the arena starts empty again.
void toolMem_arenaFreeAll();

// ---------------------------------------------------------------------------
// Fixed-size record pools.
//
// Each block of a pool is recordsPerBlock slots of (8-byte link + record size
// rounded up to 8). While a slot is free its link chains it into the free
// list; while it is in use the link points back to its pool. The caller gets
// the address behind the link (a multiple of 8 when the block is). Slots of
// the newest block are handed out in address order straight from the block
// until it is used up, so a new block is not walked to chain its slots; the
// order of the records is the same as if every slot had been chained.
// ---------------------------------------------------------------------------
constexpr uint32_t FIXEDMEM_MAGIC = 0xFEDC4321u;

struct FixedPoolBlock {
  void* block;
  FixedPoolBlock* next;
};

struct FixedPool {
  uint32_t magic;            // FIXEDMEM_MAGIC while the pool lives
  void* freeList;            // first free slot, or null
  uint32_t recordSize;       // as asked by the creator
  uint32_t recordsPerBlock;
  FixedPoolBlock* blocks;    // every block made so far
  unsigned char* carveNext;  // next never-used slot of the newest block
  unsigned char* carveEnd;   // end of the newest block
};

// Allocation and release functions the pools use: the standard ones unless a
// program sets others before the first pool is made.
extern void* (*fixedmem_allocHook)(size_t size);
extern void (*fixedmem_freeHook)(void* block);

// A new pool, or null (also for a zero size or count, or one too large).
FixedPool* fixedmem_create(uint32_t recordSize, uint32_t recordsPerBlock);
// The live block the last checked release found: its start, the number of
// its slots that had been handed out when it was found (all of them unless it
// is the newest block of its pool), its pool, and what numbers its slots
// without a division. With the slot size d = d0 * 2^shift (d0 odd),
// rotr(offset * d0^-1 mod 2^64, shift) is offset / d when offset is a multiple
// of d, and above (2^64 - 1) / d when it is not; so an offset (also one that
// wrapped below the start) is a slot start among the first n slots exactly
// when that number is below n. Releases into that block are checked inline;
// all others go through the registry of live blocks. slots is 0 while no
// block is known; the pool is live while slots is not 0 (destroying it forgets
// the block).
struct FixedPoolRecentBlock {
  uintptr_t start;
  uint64_t slots;
  FixedPool* pool;
  unsigned shift;
  uint64_t oddInverse;
};

namespace fixedmem_detail {
inline FixedPoolRecentBlock recent{0, 0, nullptr, 0, 1};
// A slot when the pool has no free slot left: from a new block, or null.
unsigned char* slotFromNewBlock(FixedPool* pool);
// A release whose block is not the recent one, or which fails its checks.
void freeChecked(void* record);

// What numbers the slots of a slot size (see FixedPoolRecentBlock); limit
// is (2^64 - 1) / d, the largest number a slot start can have.
struct SlotFigures {
  unsigned shift;
  uint64_t oddInverse;
  uint64_t limit;
};
SlotFigures slotFigures(size_t slot);

// offset / d when offset is a multiple of the slot size d the figures stand
// for, else a number above (2^64 - 1) / d.
inline uint64_t slotNumber(uint64_t offset, unsigned shift, uint64_t oddInverse) {
  return std::rotr(offset * oddInverse, int(shift));
}

// A slot: the link, then the record rounded up to 8 bytes.
inline size_t slotSize(uint32_t recordSize) {
  return sizeof(void*) + ((static_cast<size_t>(recordSize) + 7) & ~size_t{7});
}
inline size_t slotSize(const FixedPool* pool) { return slotSize(pool->recordSize); }
}  // namespace fixedmem_detail

// A record of the pool (zeroed by calloc); null when a block cannot be made.
inline void* fixedmem_alloc(FixedPool* pool) {
  unsigned char* slot;
  if (pool->freeList) {
    slot = static_cast<unsigned char*>(pool->freeList);
    std::memcpy(&pool->freeList, slot, sizeof(void*));
  } else if (pool->carveNext != pool->carveEnd) {
    slot = pool->carveNext;
    pool->carveNext += fixedmem_detail::slotSize(pool);
  } else {
    slot = fixedmem_detail::slotFromNewBlock(pool);
    if (!slot) return nullptr;
  }
  std::memcpy(slot, &pool, sizeof pool);
  return slot + sizeof(void*);
}
void* fixedmem_calloc(FixedPool* pool);

// Returns the record to its pool's free list. A record that no live pool
// handed out (or one already returned) prints "Bad call to fixedmem_free.\n"
// on standard output and ends the program with exit code -1. Null is ignored.
inline void fixedmem_free(void* record) {
  const FixedPoolRecentBlock& b = fixedmem_detail::recent;
  const uintptr_t slotAddr = reinterpret_cast<uintptr_t>(record) - sizeof(void*);
  // A slot start among the recent block's handed-out slots holds a link; it
  // is in use when the link points back to the (live) pool.
  if (fixedmem_detail::slotNumber(slotAddr - b.start, b.shift, b.oddInverse) < b.slots) {
    auto* slot = reinterpret_cast<unsigned char*>(slotAddr);
    FixedPool* pool = b.pool;
    void* link;
    std::memcpy(&link, slot, sizeof link);
    if (link == pool) {
      std::memcpy(slot, &pool->freeList, sizeof(void*));
      pool->freeList = slot;
      return;
    }
  }
  fixedmem_detail::freeChecked(record);
}
// Releases all blocks, their records and the pool; null is ignored.
void fixedmem_destroy(FixedPool* pool);
