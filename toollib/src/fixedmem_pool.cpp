// Fixed-size record pools: blocks of equal slots chained into a free list,
// with a registry of every live block, looked up in constant time, so that a
// foreign record is refused without reading memory outside the pools.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "toollib/mem.h"

void* (*fixedmem_allocHook)(size_t size) = std::malloc;
void (*fixedmem_freeHook)(void* block) = std::free;

namespace {

constexpr size_t kLinkSize = sizeof(void*);

// A live block: its end, its pool, and what tells a slot start without a
// division (see FixedPoolRecentBlock).
struct BlockRange {
  uintptr_t end;
  FixedPool* pool;
  unsigned shift;
  uint64_t oddInverse;
  uint64_t limit;
};

BlockRange makeRange(uintptr_t end, FixedPool* pool, size_t slot) {
  const fixedmem_detail::SlotFigures f = fixedmem_detail::slotFigures(slot);
  return {end, pool, f.shift, f.oddInverse, f.limit};
}

bool isSlotStart(uint64_t offset, const BlockRange& r) {
  return fixedmem_detail::isSlotStart(offset, r.shift, r.oddInverse, r.limit);
}

// Every live pool block, found in constant time from any address inside it.
// A pool's blocks are cut into granules of 2^width bytes, width the largest
// power of two not above the block's size, so a block covers at most three
// granules and a granule holds pieces of at most two blocks of that width.
// The table of each width maps granule numbers (address >> width) to those
// blocks; a look-up tries each width some live block has (one per distinct
// block size, a handful in any program) and never reads pool memory before
// the address is known to lie inside a live block.
struct LiveBlock {
  uintptr_t start;
  BlockRange range;
};

struct Granule {
  LiveBlock blocks[2];
  int count = 0;
};

struct BlockRegistry {
  std::unordered_map<uintptr_t, Granule> granules[64];
  size_t blocksOfWidth[64] = {};
  uint64_t widths = 0;  // bit w set while blocks of width w live
};

BlockRegistry& blockRegistry() {
  static BlockRegistry registry;
  return registry;
}

unsigned granuleWidth(size_t blockBytes) { return unsigned(std::bit_width(blockBytes) - 1); }

void registerBlock(uintptr_t start, const BlockRange& range) {
  BlockRegistry& r = blockRegistry();
  const unsigned width = granuleWidth(range.end - start);
  auto& table = r.granules[width];
  for (uintptr_t g = start >> width; g <= (range.end - 1) >> width; ++g) {
    Granule& granule = table[g];
    granule.blocks[granule.count++] = {start, range};
  }
  ++r.blocksOfWidth[width];
  r.widths |= uint64_t{1} << width;
}

void unregisterBlock(uintptr_t start, uintptr_t end) {
  BlockRegistry& r = blockRegistry();
  const unsigned width = granuleWidth(end - start);
  auto& table = r.granules[width];
  for (uintptr_t g = start >> width; g <= (end - 1) >> width; ++g) {
    auto it = table.find(g);
    if (it == table.end()) continue;
    Granule& granule = it->second;
    for (int i = 0; i < granule.count; ++i)
      if (granule.blocks[i].start == start) {
        granule.blocks[i] = granule.blocks[--granule.count];
        break;
      }
    if (granule.count == 0) table.erase(it);
  }
  if (--r.blocksOfWidth[width] == 0) r.widths &= ~(uint64_t{1} << width);
}

// The live block holding addr, or null.
const LiveBlock* findBlock(uintptr_t addr) {
  BlockRegistry& r = blockRegistry();
  for (uint64_t left = r.widths; left; left &= left - 1) {
    const unsigned width = unsigned(std::countr_zero(left));
    const auto& table = r.granules[width];
    auto it = table.find(addr >> width);
    if (it == table.end()) continue;
    for (int i = 0; i < it->second.count; ++i) {
      const LiveBlock& b = it->second.blocks[i];
      if (addr >= b.start && addr < b.range.end) return &b;
    }
  }
  return nullptr;
}

using fixedmem_detail::slotSize;

// Makes the block the one whose releases are checked inline: the part of it
// handed out so far (the newest block of a pool is handed out in address
// order up to carveNext).
void rememberBlock(uintptr_t start, const BlockRange& r) {
  uintptr_t end = r.end;
  const auto carveNext = reinterpret_cast<uintptr_t>(r.pool->carveNext);
  if (carveNext >= start && carveNext < end) end = carveNext;
  fixedmem_detail::recent = {start, end - start, r.pool, r.shift, r.oddInverse, r.limit};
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
  registerBlock(start, makeRange(start + bytes, pool, slot));
  return true;
}

// The pool whose in-use slot a record stands behind, or null.
FixedPool* ownerOf(const void* record) {
  const auto addr = reinterpret_cast<uintptr_t>(record);
  if (addr < kLinkSize) return nullptr;
  const uintptr_t slotAddr = addr - kLinkSize;
  const LiveBlock* found = findBlock(slotAddr);
  if (!found) return nullptr;
  const BlockRange& range = found->range;
  FixedPool* pool = range.pool;
  if (!isSlotStart(slotAddr - found->start, range)) return nullptr;
  // A slot of the newest block that was never handed out holds no link yet.
  const auto carveNext = reinterpret_cast<uintptr_t>(pool->carveNext);
  if (slotAddr >= carveNext && slotAddr < reinterpret_cast<uintptr_t>(pool->carveEnd)) return nullptr;
  // The slot lies inside a live block, so its link may be read.
  if (readLink(reinterpret_cast<const unsigned char*>(slotAddr)) != pool) return nullptr;
  if (pool->magic != FIXEDMEM_MAGIC) return nullptr;
  rememberBlock(found->start, range);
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

fixedmem_detail::SlotFigures fixedmem_detail::slotFigures(size_t slot) {
  SlotFigures f{0, 1, UINT64_MAX / slot};
  uint64_t odd = slot;
  while (odd % 2 == 0) {
    odd /= 2;
    ++f.shift;
  }
  uint64_t inverse = odd;  // Newton's iteration doubles the correct low bits
  for (int i = 0; i < 5; ++i) inverse *= 2 - odd * inverse;
  f.oddInverse = inverse;
  return f;
}

unsigned char* fixedmem_detail::slotFromNewBlock(FixedPool* pool) {
  if (!addBlock(pool)) return nullptr;
  unsigned char* slot = pool->carveNext;
  pool->carveNext += slotSize(pool);
  return slot;
}

void* fixedmem_calloc(FixedPool* pool) {
  void* record = fixedmem_alloc(pool);
  if (record) std::memset(record, 0, pool->recordSize);
  return record;
}

void fixedmem_detail::freeChecked(void* record) {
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
  const size_t bytes = slotSize(pool) * pool->recordsPerBlock;
  while (pool->blocks) {
    FixedPoolBlock* next = pool->blocks->next;
    const auto start = reinterpret_cast<uintptr_t>(pool->blocks->block);
    unregisterBlock(start, start + bytes);
    fixedmem_freeHook(pool->blocks->block);
    fixedmem_freeHook(pool->blocks);
    pool->blocks = next;
  }
  if (fixedmem_detail::recent.pool == pool) fixedmem_detail::recent = {0, 0, nullptr, 0, 1, 0};
  pool->magic = 0;
  fixedmem_freeHook(pool);
}
