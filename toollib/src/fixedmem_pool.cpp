// Fixed-size record pools: blocks of equal slots chained into a free list,
// with a registry of every live block, looked up in constant time, so that a
// foreign record is refused without reading memory outside the pools.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "toollib/mem.h"

void* (*fixedmem_allocHook)(size_t size) = std::malloc;
void (*fixedmem_freeHook)(void* block) = std::free;

namespace {

constexpr size_t kLinkSize = sizeof(void*);

// Every live pool block, found in constant time from any address inside it.
// A pool's blocks are cut into granules of 2^width bytes, width the largest
// power of two not above the block's size, so a block covers at most three
// granules and a granule holds pieces of at most two blocks of that width.
// One open-addressed table (linear probing, at most half full) maps each
// granule of some live block, named by its number and width, to those
// blocks, a cache line an entry; a look-up tries each width some live block
// has (one per distinct block size, a handful in any program) and never reads
// pool memory before the address is known to lie inside a live block.
struct LiveBlock {
  uintptr_t start;
  uintptr_t end;
  FixedPool* pool;
};

struct alignas(64) Granule {
  uint64_t key = 0;  // granuleKey of the granule; 0 while the entry is empty
  int count = 0;
  LiveBlock blocks[2];
};

struct BlockRegistry {
  std::vector<Granule> table;  // a power of two of entries, or none
  size_t used = 0;
  size_t blocksOfWidth[64] = {};
  uint64_t widths = 0;  // bit w set while blocks of width w live
};

BlockRegistry& blockRegistry() {
  static BlockRegistry registry;
  return registry;
}

unsigned granuleWidth(size_t blockBytes) { return unsigned(std::bit_width(blockBytes) - 1); }

// The key of the granule of that width holding addr: never 0 (granule
// numbers of user addresses stay far below 2^57).
uint64_t granuleKey(uintptr_t addr, unsigned width) {
  return (uint64_t(addr >> width) << 7) | (uint64_t{width} << 1) | 1;
}

size_t homeOf(uint64_t key, size_t mask) { return size_t((key * 0x9E3779B97F4A7C15ull) >> 20) & mask; }

// The entry holding key, or the empty entry where it would go.
Granule& entryOf(BlockRegistry& r, uint64_t key) {
  const size_t mask = r.table.size() - 1;
  size_t i = homeOf(key, mask);
  while (r.table[i].key != 0 && r.table[i].key != key) i = (i + 1) & mask;
  return r.table[i];
}

void growTable(BlockRegistry& r) {
  std::vector<Granule> old(std::max<size_t>(1024, r.table.size() * 2));
  old.swap(r.table);
  for (const Granule& g : old)
    if (g.key != 0) entryOf(r, g.key) = g;
}

// Empties an entry, moving later entries of its probe run back into the gap.
void eraseEntry(BlockRegistry& r, Granule& entry) {
  const size_t mask = r.table.size() - 1;
  size_t gap = size_t(&entry - r.table.data());
  r.table[gap] = Granule{};
  for (size_t i = (gap + 1) & mask; r.table[i].key != 0; i = (i + 1) & mask) {
    const size_t home = homeOf(r.table[i].key, mask);
    // The entry may fill the gap when its home does not lie in (gap, i].
    if (((i - home) & mask) >= ((i - gap) & mask)) {
      r.table[gap] = r.table[i];
      r.table[i] = Granule{};
      gap = i;
    }
  }
  --r.used;
}

void registerBlock(const LiveBlock& block) {
  BlockRegistry& r = blockRegistry();
  const unsigned width = granuleWidth(block.end - block.start);
  for (uintptr_t g = block.start >> width; g <= (block.end - 1) >> width; ++g) {
    if ((r.used + 1) * 2 > r.table.size()) growTable(r);
    const uint64_t key = granuleKey(g << width, width);
    Granule& granule = entryOf(r, key);
    if (granule.key == 0) {
      granule.key = key;
      ++r.used;
    }
    granule.blocks[granule.count++] = block;
  }
  ++r.blocksOfWidth[width];
  r.widths |= uint64_t{1} << width;
}

void unregisterBlock(uintptr_t start, uintptr_t end) {
  BlockRegistry& r = blockRegistry();
  const unsigned width = granuleWidth(end - start);
  for (uintptr_t g = start >> width; g <= (end - 1) >> width; ++g) {
    Granule& granule = entryOf(r, granuleKey(g << width, width));
    if (granule.key == 0) continue;
    for (int i = 0; i < granule.count; ++i)
      if (granule.blocks[i].start == start) {
        granule.blocks[i] = granule.blocks[--granule.count];
        break;
      }
    if (granule.count == 0) eraseEntry(r, granule);
  }
  if (--r.blocksOfWidth[width] == 0) r.widths &= ~(uint64_t{1} << width);
}

// The live block holding addr, or null.
const LiveBlock* findBlock(uintptr_t addr) {
  BlockRegistry& r = blockRegistry();
  for (uint64_t left = r.widths; left; left &= left - 1) {
    const unsigned width = unsigned(std::countr_zero(left));
    const Granule& granule = entryOf(r, granuleKey(addr, width));
    for (int i = 0; i < granule.count; ++i) {
      const LiveBlock& b = granule.blocks[i];
      if (addr >= b.start && addr < b.end) return &b;
    }
  }
  return nullptr;
}

using fixedmem_detail::slotSize;

// Makes the block the one whose releases are checked inline: the part of it
// handed out so far (the newest block of a pool is handed out in address
// order up to carveNext).
void rememberBlock(const LiveBlock& b, const fixedmem_detail::SlotFigures& f) {
  uintptr_t end = b.end;
  const auto carveNext = reinterpret_cast<uintptr_t>(b.pool->carveNext);
  if (carveNext >= b.start && carveNext < end) end = carveNext;
  fixedmem_detail::recent = {b.start, (end - b.start) / slotSize(b.pool), b.pool, f.shift, f.oddInverse};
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
  registerBlock({start, start + bytes, pool});
  return true;
}

// The pool whose in-use slot a record stands behind, or null.
FixedPool* ownerOf(const void* record) {
  const auto addr = reinterpret_cast<uintptr_t>(record);
  if (addr < kLinkSize) return nullptr;
  const uintptr_t slotAddr = addr - kLinkSize;
  const LiveBlock* found = findBlock(slotAddr);
  if (!found) return nullptr;
  // A live block's pool is live, so it may be read.
  FixedPool* pool = found->pool;
  const fixedmem_detail::SlotFigures f = fixedmem_detail::slotFigures(slotSize(pool));
  if (fixedmem_detail::slotNumber(slotAddr - found->start, f.shift, f.oddInverse) > f.limit) return nullptr;
  // A slot of the newest block that was never handed out holds no link yet.
  const auto carveNext = reinterpret_cast<uintptr_t>(pool->carveNext);
  if (slotAddr >= carveNext && slotAddr < reinterpret_cast<uintptr_t>(pool->carveEnd)) return nullptr;
  // The slot lies inside a live block, so its link may be read.
  if (readLink(reinterpret_cast<const unsigned char*>(slotAddr)) != pool) return nullptr;
  if (pool->magic != FIXEDMEM_MAGIC) return nullptr;
  rememberBlock(*found, f);
  return pool;
}

}  // namespace

FixedPool* fixedmem_create(uint32_t recordSize, uint32_t recordsPerBlock) {
  if (recordSize == 0 || recordsPerBlock == 0) return nullptr;
  if (slotSize(recordSize) > SIZE_MAX / recordsPerBlock) return nullptr;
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
  if (fixedmem_detail::recent.pool == pool) fixedmem_detail::recent = {0, 0, nullptr, 0, 1};
  pool->magic = 0;
  fixedmem_freeHook(pool);
}
