// Fixed-size record pools: blocks of equal slots chained into a free list,
// with a registry of every live block so that a foreign record is refused
// without reading memory outside the pools.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "toollib/mem.h"

void* (*fixedmem_allocHook)(size_t size) = std::malloc;
void (*fixedmem_freeHook)(void* block) = std::free;

namespace {

constexpr size_t kLinkSize = sizeof(void*);

// A live block: its end, its pool, and what tells a slot start without a
// division: an offset is a multiple of the slot size d = d0 * 2^shift (d0 odd)
// when its low shift bits are 0 and (offset >> shift) * d0^-1 (mod 2^64) is
// at most (2^64 - 1) / d0.
struct BlockRange {
  uintptr_t end;
  FixedPool* pool;
  unsigned shift;
  uint64_t oddInverse;
  uint64_t limit;
};

BlockRange makeRange(uintptr_t end, FixedPool* pool, size_t slot) {
  BlockRange r{end, pool, 0, 1, UINT64_MAX};
  uint64_t odd = slot;
  while (odd % 2 == 0) {
    odd /= 2;
    ++r.shift;
  }
  uint64_t inverse = odd;  // Newton's iteration doubles the correct low bits
  for (int i = 0; i < 5; ++i) inverse *= 2 - odd * inverse;
  r.oddInverse = inverse;
  r.limit = UINT64_MAX / odd;
  return r;
}

bool isSlotStart(uint64_t offset, const BlockRange& r) {
  if (offset & ((uint64_t{1} << r.shift) - 1)) return false;
  return (offset >> r.shift) * r.oddInverse <= r.limit;
}

// Every live pool block by its start address.
std::map<uintptr_t, BlockRange>& blockRegistry() {
  static std::map<uintptr_t, BlockRange> registry;
  return registry;
}

// The block the last successful look-up found (most frees hit it again).
uintptr_t cachedStart = 0;
BlockRange cachedRange{0, nullptr, 0, 1, 0};

size_t slotSize(const FixedPool* pool) {
  return kLinkSize + ((static_cast<size_t>(pool->recordSize) + 7) & ~size_t{7});
}

void* readLink(const unsigned char* slot) {
  void* link;
  std::memcpy(&link, slot, sizeof link);
  return link;
}

void writeLink(unsigned char* slot, const void* link) { std::memcpy(slot, &link, sizeof link); }

// Makes a new block, whose slots are then handed out in address order. False
// when the block or its list record cannot be made.
bool addBlock(FixedPool* pool) {
  const size_t slot = slotSize(pool);
  const size_t bytes = slot * pool->recordsPerBlock;
  auto* block = static_cast<unsigned char*>(fixedmem_allocHook(bytes));
  if (!block) return false;
  auto* record = static_cast<FixedPoolBlock*>(fixedmem_allocHook(sizeof(FixedPoolBlock)));
  if (!record) {
    fixedmem_freeHook(block);
    return false;
  }
  *record = {block, pool->blocks};
  pool->blocks = record;
  pool->carveNext = block;
  pool->carveEnd = block + bytes;
  const auto start = reinterpret_cast<uintptr_t>(block);
  blockRegistry()[start] = makeRange(start + bytes, pool, slot);
  return true;
}

// The pool whose in-use slot a record stands behind, or null.
FixedPool* ownerOf(const void* record) {
  const auto addr = reinterpret_cast<uintptr_t>(record);
  if (addr < kLinkSize) return nullptr;
  const uintptr_t slotAddr = addr - kLinkSize;
  uintptr_t start = cachedStart;
  BlockRange range = cachedRange;
  if (!range.pool || slotAddr < start || slotAddr >= range.end) {
    auto& registry = blockRegistry();
    auto it = registry.upper_bound(slotAddr);
    if (it == registry.begin()) return nullptr;
    --it;
    if (slotAddr >= it->second.end) return nullptr;
    start = it->first;
    range = it->second;
    cachedStart = start;
    cachedRange = range;
  }
  FixedPool* pool = range.pool;
  if (!isSlotStart(slotAddr - start, range)) return nullptr;
  // A slot of the newest block that was never handed out holds no link yet.
  const auto carveNext = reinterpret_cast<uintptr_t>(pool->carveNext);
  if (slotAddr >= carveNext && slotAddr < reinterpret_cast<uintptr_t>(pool->carveEnd)) return nullptr;
  // The slot lies inside a live block, so its link may be read.
  if (readLink(reinterpret_cast<const unsigned char*>(slotAddr)) != pool) return nullptr;
  if (pool->magic != FIXEDMEM_MAGIC) return nullptr;
  return pool;
}

}  // namespace

FixedPool* fixedmem_create(uint32_t recordSize, uint32_t recordsPerBlock) {
  if (recordSize == 0 || recordsPerBlock == 0) return nullptr;
  const size_t slot = kLinkSize + ((static_cast<size_t>(recordSize) + 7) & ~size_t{7});
  if (slot > SIZE_MAX / recordsPerBlock) return nullptr;
  auto* pool = static_cast<FixedPool*>(fixedmem_allocHook(sizeof(FixedPool)));
  if (!pool) return nullptr;
  *pool = {FIXEDMEM_MAGIC, nullptr, recordSize, recordsPerBlock, nullptr, nullptr, nullptr};
  return pool;
}

void* fixedmem_alloc(FixedPool* pool) {
  unsigned char* slot;
  if (pool->freeList) {
    slot = static_cast<unsigned char*>(pool->freeList);
    pool->freeList = readLink(slot);
  } else {
    if (pool->carveNext == pool->carveEnd && !addBlock(pool)) return nullptr;
    slot = pool->carveNext;
    pool->carveNext += slotSize(pool);
  }
  writeLink(slot, pool);
  return slot + kLinkSize;
}

void* fixedmem_calloc(FixedPool* pool) {
  void* record = fixedmem_alloc(pool);
  if (record) std::memset(record, 0, pool->recordSize);
  return record;
}

void fixedmem_free(void* record) {
  if (!record) return;
  FixedPool* pool = ownerOf(record);
  if (!pool) {
    std::fputs("Bad call to fixedmem_free.\n", stdout);
    std::fflush(stdout);
    std::exit(-1);
  }
  auto* slot = static_cast<unsigned char*>(record) - kLinkSize;
  writeLink(slot, pool->freeList);
  pool->freeList = slot;
}

void fixedmem_destroy(FixedPool* pool) {
  if (!pool) return;
  auto& registry = blockRegistry();
  while (pool->blocks) {
    FixedPoolBlock* next = pool->blocks->next;
    registry.erase(reinterpret_cast<uintptr_t>(pool->blocks->block));
    fixedmem_freeHook(pool->blocks->block);
    fixedmem_freeHook(pool->blocks);
    pool->blocks = next;
  }
  if (cachedRange.pool == pool) cachedRange.pool = nullptr;
  pool->magic = 0;
  fixedmem_freeHook(pool);
}
