// Tests of the tracked blocks, the tool allocation, the arena and the
// fixed-size record pools.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "toollib/mem.h"

namespace {

// ---------------------------------------------------------------------------
// Injected heaps for the tracked blocks.
// ---------------------------------------------------------------------------

// Hands out addresses that are `skew` bytes past a 16-byte boundary, and
// fills new blocks with 0xAB so that missing zeroing shows.
template <size_t skew>
struct SkewedHeap {
  static void* allocate(size_t size) {
    auto* raw = static_cast<unsigned char*>(std::aligned_alloc(16, ((size + skew + 15) / 16) * 16));
    if (!raw) return nullptr;
    std::memset(raw, 0xAB, size + skew);
    return raw + skew;
  }
  static void release(void* block) { std::free(static_cast<unsigned char*>(block) - skew); }
};

void* failingAllocate(size_t) { return nullptr; }

class HeapScope {
 public:
  explicit HeapScope(RscMemHeap heap) : previous_(rscMem_setHeap(heap)) {}
  ~HeapScope() { rscMem_setHeap(previous_); }

 private:
  RscMemHeap previous_;
};

template <size_t skew>
RscMemHeap skewed() {
  return {SkewedHeap<skew>::allocate, SkewedHeap<skew>::release};
}

// ---------------------------------------------------------------------------
// Tracked blocks
// ---------------------------------------------------------------------------

class TrackedBlockAlignment : public ::testing::TestWithParam<RscMemHeap> {};

TEST_P(TrackedBlockAlignment, ResultsAreMultiplesOfEightWithTheirHeaderFound) {
  HeapScope scope(GetParam());
  const size_t before = rscMem_total;
  std::vector<std::pair<unsigned char*, size_t>> blocks;
  for (size_t size : {0, 1, 3, 7, 8, 9, 15, 16, 17, 100, 4095, 70000}) {
    auto* p = static_cast<unsigned char*>(rscMem_malloc(size));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u) << "size " << size;
    EXPECT_EQ(rscMem_getSize(p), size);
    EXPECT_EQ(rscMem_getOwner(p), nullptr);
    std::memset(p, 0x5A, size);  // the whole user area is ours
    blocks.emplace_back(p, size);
  }
  for (auto& [p, size] : blocks) {
    rscMem_setOwner(p, &blocks);
    EXPECT_EQ(rscMem_getOwner(p), &blocks);
    EXPECT_EQ(rscMem_getSize(p), size);  // the owner did not clobber the size
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(p[i], 0x5A);
  }
  for (auto& [p, size] : blocks) rscMem_free(p, 1);
  EXPECT_EQ(rscMem_total, before);
}

INSTANTIATE_TEST_SUITE_P(Heaps, TrackedBlockAlignment,
                         ::testing::Values(skewed<0>(), skewed<4>(), skewed<8>(), skewed<12>()));

TEST(TrackedBlock, HeapAddressNotMultipleOfFourIsRefused) {
  HeapScope scope(skewed<2>());
  const size_t before = rscMem_total;
  EXPECT_EQ(rscMem_malloc(10), nullptr);
  EXPECT_EQ(rscMem_total, before);
}

TEST(TrackedBlock, TotalFollowsMallocReallocAndFree) {
  const size_t before = rscMem_total;
  void* a = rscMem_malloc(100);
  void* b = rscMem_calloc(50, 0x41424344);
  EXPECT_EQ(rscMem_total, before + 150);
  a = rscMem_realloc(a, 300);
  EXPECT_EQ(rscMem_total, before + 350);
  b = rscMem_realloc(b, 10);
  EXPECT_EQ(rscMem_total, before + 310);
  rscMem_free(a, 1);
  EXPECT_EQ(rscMem_total, before + 10);
  rscMem_free(b, 1);
  EXPECT_EQ(rscMem_total, before);
  void* plain = std::malloc(20);
  rscMem_free(plain, 0);  // a plain heap block leaves the total alone
  rscMem_free(nullptr, 1);
  EXPECT_EQ(rscMem_total, before);
}

TEST(TrackedBlock, CallocZeroesWhateverTheHeapLeft) {
  HeapScope scope(skewed<4>());
  auto* p = static_cast<unsigned char*>(rscMem_calloc(33, 0));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(std::all_of(p, p + 33, [](unsigned char c) { return c == 0; }));
  rscMem_free(p, 1);
}

TEST(TrackedBlock, ReallocKeepsContentsZeroesGrowthAndCarriesOwner) {
  for (RscMemHeap heap : {skewed<0>(), skewed<4>()}) {
    HeapScope scope(heap);
    auto* p = static_cast<unsigned char*>(rscMem_malloc(10));
    for (int i = 0; i < 10; ++i) p[i] = static_cast<unsigned char>(i + 1);
    int owner = 0;
    rscMem_setOwner(p, &owner);
    auto* q = static_cast<unsigned char*>(rscMem_realloc(p, 20));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % 8, 0u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(q[i], i + 1);
    for (int i = 10; i < 20; ++i) EXPECT_EQ(q[i], 0) << i;
    EXPECT_EQ(rscMem_getOwner(q), &owner);
    EXPECT_EQ(rscMem_getSize(q), 20u);
    auto* r = static_cast<unsigned char*>(rscMem_realloc(q, 4));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r[i], i + 1);
    rscMem_free(r, 1);
  }
}

TEST(TrackedBlock, FailedReallocKeepsTheOldBlock) {
  auto* p = static_cast<unsigned char*>(rscMem_malloc(8));
  std::memcpy(p, "abcdefg", 8);
  const size_t before = rscMem_total;
  {
    HeapScope scope({failingAllocate, std::free});
    EXPECT_EQ(rscMem_realloc(p, 64), nullptr);
    EXPECT_EQ(rscMem_malloc(1), nullptr);
    EXPECT_EQ(rscMem_total, before);
  }
  EXPECT_STREQ(reinterpret_cast<char*>(p), "abcdefg");
  rscMem_free(p, 1);
}

// ---------------------------------------------------------------------------
// Tool allocation
// ---------------------------------------------------------------------------

TEST(ToolMem, StrdupCopies) {
  const char* text = "Tavromesquin";
  char* copy = toolMem_strdup(text);
  EXPECT_NE(copy, text);
  EXPECT_STREQ(copy, text);
  toolMem_free(copy);
  copy = toolMem_strdup("");
  EXPECT_STREQ(copy, "");
  toolMem_free(copy);
}

TEST(ToolMem, GrowCopiesOldElementsAndZeroesTheRest) {
  auto* a = static_cast<int32_t*>(toolMem_grow(nullptr, 0, 3, sizeof(int32_t)));
  EXPECT_EQ(a[0] | a[1] | a[2], 0);
  a[0] = 7, a[1] = 8, a[2] = 9;
  a = static_cast<int32_t*>(toolMem_grow(a, 3, 6, sizeof(int32_t)));
  EXPECT_EQ((std::vector<int32_t>(a, a + 6)), (std::vector<int32_t>{7, 8, 9, 0, 0, 0}));
  a = static_cast<int32_t*>(toolMem_grow(a, 6, 2, sizeof(int32_t)));
  EXPECT_EQ(a[0], 7);
  EXPECT_EQ(a[1], 8);
  toolMem_free(a);
}

TEST(ToolMemDeathTest, ExhaustedMemoryGoesToTheFatalHook) {
  // A count whose byte size overflows cannot be allocated.
  EXPECT_EXIT(toolMem_grow(nullptr, 0, SIZE_MAX / 2, 4), ::testing::ExitedWithCode(1),
              "FATAL: Insufficient memory");
}

// ---------------------------------------------------------------------------
// Arena
// ---------------------------------------------------------------------------

class Arena : public ::testing::Test {
 protected:
  void SetUp() override { toolMem_arenaFreeAll(); }
  void TearDown() override { toolMem_arenaFreeAll(); }
};

TEST_F(Arena, ThreeByteRequestsFollowEachOtherUntilTheChunkIsExhausted) {
  auto* first = static_cast<unsigned char*>(toolMem_arenaAlloc(3));
  unsigned char* previous = first;
  int inChunk = 1;
  for (;;) {
    auto* p = static_cast<unsigned char*>(toolMem_arenaAlloc(3));
    ASSERT_NE(p, nullptr);
    if (p != previous + 3) {
      // A new chunk: zeroed, and it starts the byte-for-byte run again.
      EXPECT_TRUE(p[0] == 0 && p[1] == 0 && p[2] == 0);
      EXPECT_EQ(toolMem_arenaAlloc(3), p + 3);
      break;
    }
    previous = p;
    ++inChunk;
  }
  // A request may not reach the chunk's last byte: 3332 requests fit.
  EXPECT_EQ(inChunk, 3332);
  EXPECT_EQ(previous - first, 3331 * 3);
  std::memset(first, 1, static_cast<size_t>(previous + 3 - first));
}

TEST_F(Arena, SizeLimits) {
  EXPECT_EQ(toolMem_arenaAlloc(TOOLMEM_ARENA_CHUNK + 1), nullptr);
  EXPECT_EQ(toolMem_arenaAlloc(SIZE_MAX), nullptr);
  auto* whole = static_cast<unsigned char*>(toolMem_arenaAlloc(TOOLMEM_ARENA_CHUNK));
  ASSERT_NE(whole, nullptr);
  std::memset(whole, 0xFF, TOOLMEM_ARENA_CHUNK);
  auto* next = static_cast<unsigned char*>(toolMem_arenaAlloc(1));
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(*next, 0);
}

TEST_F(Arena, RandomBlocksNeverOverlapAndSurviveUntilFreeAll) {
  std::mt19937 rng(12345);
  std::uniform_int_distribution<size_t> sizeOf(0, 600);
  std::vector<std::pair<unsigned char*, size_t>> blocks;
  std::map<uintptr_t, size_t> spans;
  for (int i = 0; i < 5000; ++i) {
    const size_t size = i % 97 == 0 ? TOOLMEM_ARENA_CHUNK - 1 : sizeOf(rng);
    auto* p = static_cast<unsigned char*>(toolMem_arenaAlloc(size));
    ASSERT_NE(p, nullptr);
    std::memset(p, static_cast<int>(i & 0xFF), size);
    blocks.emplace_back(p, size);
    if (size) spans[reinterpret_cast<uintptr_t>(p)] = size;
  }
  uintptr_t end = 0;
  for (auto [start, size] : spans) {
    EXPECT_GE(start, end);
    end = start + size;
  }
  for (size_t i = 0; i < blocks.size(); ++i)
    for (size_t k = 0; k < blocks[i].second; ++k)
      ASSERT_EQ(blocks[i].first[k], static_cast<unsigned char>(i & 0xFF));
  toolMem_arenaFreeAll();
  EXPECT_NE(toolMem_arenaAlloc(5), nullptr);  // the arena starts again
}

// ---------------------------------------------------------------------------
// Fixed-size record pools
// ---------------------------------------------------------------------------

TEST(FixedPool, RandomAllocAndFreeAgainstASetOfLiveRecords) {
  for (uint32_t recordSize : {1u, 4u, 12u, 24u, 100u}) {
    FixedPool* pool = fixedmem_create(recordSize, 7);
    ASSERT_NE(pool, nullptr);
    std::mt19937 rng(recordSize);
    std::set<unsigned char*> live;
    std::map<unsigned char*, unsigned char> fill;
    for (int step = 0; step < 3000; ++step) {
      if (live.empty() || rng() % 3 != 0) {
        auto* r = static_cast<unsigned char*>(step % 2 ? fixedmem_calloc(pool) : fixedmem_alloc(pool));
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(r) % 8, 0u);
        ASSERT_TRUE(live.insert(r).second) << "record handed out twice";
        if (step % 2) {
          for (uint32_t k = 0; k < recordSize; ++k) ASSERT_EQ(r[k], 0);
        }
        const auto v = static_cast<unsigned char>(rng());
        std::memset(r, v, recordSize);
        fill[r] = v;
      } else {
        auto it = live.begin();
        std::advance(it, rng() % live.size());
        fixedmem_free(*it);
        fill.erase(*it);
        live.erase(it);
      }
    }
    // No two live records overlap and none was written through another.
    unsigned char* previousEnd = nullptr;
    for (unsigned char* r : live) {
      EXPECT_GE(r, previousEnd);
      previousEnd = r + recordSize;
      for (uint32_t k = 0; k < recordSize; ++k) ASSERT_EQ(r[k], fill[r]);
    }
    fixedmem_destroy(pool);
  }
}

TEST(FixedPool, SlotNumbersAreTheQuotientsOfSlotStartsOnly) {
  // Releases number a slot without a division; the remainder is the oracle.
  // A number below n means a slot start among the first n slots, also for
  // offsets that wrapped below the block's start.
  std::mt19937_64 rng(5);
  for (size_t slot = 16; slot <= 4104; slot += 8) {
    const fixedmem_detail::SlotFigures f = fixedmem_detail::slotFigures(slot);
    ASSERT_EQ(f.limit, UINT64_MAX / slot);
    auto check = [&](uint64_t offset) {
      const uint64_t number = fixedmem_detail::slotNumber(offset, f.shift, f.oddInverse);
      if (offset % slot == 0) {
        ASSERT_EQ(number, offset / slot) << "slot " << slot << " offset " << offset;
      } else {
        ASSERT_GT(number, f.limit) << "slot " << slot << " offset " << offset;
      }
    };
    for (uint64_t k : {uint64_t{0}, uint64_t{1}, uint64_t{1000}, uint64_t{1} << 40, UINT64_MAX / slot})
      for (int64_t d : {-8, -1, 0, 1, 8}) check(k * slot + uint64_t(d));
    for (int i = 0; i < 200; ++i) {
      check(rng() >> 16);
      check((rng() >> 24) * slot);
      check(uint64_t(0) - rng() % (1 << 20));  // below the start
    }
  }
}

TEST(FixedPool, BlocksStayFoundWhilePoolsComeAndGo) {
  // Hundreds of pools of several block sizes made and destroyed in a random
  // order, so that the registry of live blocks grows and loses entries out of
  // the middle of its probe runs; every record of a live pool must still be
  // taken back (a lost block would end the program) and handed out again.
  std::mt19937 rng(17);
  struct Live {
    FixedPool* pool;
    std::vector<void*> records;
  };
  std::vector<Live> live;
  for (int step = 0; step < 1500; ++step) {
    if (live.size() < 40 || rng() % 3 != 0) {
      const uint32_t recordSize = 1 + rng() % 200, perBlock = 1 + rng() % 40;
      Live l{fixedmem_create(recordSize, perBlock), {}};
      ASSERT_NE(l.pool, nullptr);
      const int n = 1 + int(rng() % (3 * perBlock));
      for (int i = 0; i < n; ++i) l.records.push_back(fixedmem_alloc(l.pool));
      live.push_back(std::move(l));
    } else {
      const size_t k = rng() % live.size();
      fixedmem_destroy(live[k].pool);
      live[k] = std::move(live.back());
      live.pop_back();
    }
    // A record of some live pool goes back and comes out again.
    Live& l = live[rng() % live.size()];
    const size_t r = rng() % l.records.size();
    fixedmem_free(l.records[r]);
    void* again = fixedmem_alloc(l.pool);
    ASSERT_EQ(again, l.records[r]);
  }
  for (Live& l : live) {
    for (void* r : l.records) fixedmem_free(r);
    fixedmem_destroy(l.pool);
  }
}

TEST(FixedPool, RecordsOfPoolsOfManySizesGoBackToTheirOwnPool) {
  // Blocks of several sizes live at once, freed in a shuffled order.
  struct Shape {
    uint32_t recordSize, perBlock;
  };
  const std::vector<Shape> shapes = {{8, 3}, {100, 5}, {16, 1000}, {1, 1}, {24, 64}};
  std::vector<FixedPool*> pools;
  std::vector<std::pair<size_t, void*>> records;
  for (size_t p = 0; p < shapes.size(); ++p) {
    pools.push_back(fixedmem_create(shapes[p].recordSize, shapes[p].perBlock));
    for (int i = 0; i < 2500; ++i) records.emplace_back(p, fixedmem_alloc(pools[p]));
  }
  std::shuffle(records.begin(), records.end(), std::mt19937(3));
  std::vector<std::set<void*>> freed(shapes.size());
  for (auto [p, r] : records) {
    fixedmem_free(r);
    freed[p].insert(r);
  }
  // Each pool hands out again exactly the records freed into it.
  for (size_t p = 0; p < shapes.size(); ++p) {
    std::set<void*> again;
    for (size_t i = 0; i < freed[p].size(); ++i) again.insert(fixedmem_alloc(pools[p]));
    EXPECT_EQ(again, freed[p]) << "pool " << p;
    fixedmem_destroy(pools[p]);
  }
}

TEST(FixedPool, FreedRecordIsReusedFirst) {
  FixedPool* pool = fixedmem_create(16, 4);
  void* a = fixedmem_alloc(pool);
  void* b = fixedmem_alloc(pool);
  fixedmem_free(a);
  EXPECT_EQ(fixedmem_alloc(pool), a);
  EXPECT_NE(fixedmem_alloc(pool), b);
  fixedmem_destroy(pool);
  fixedmem_destroy(nullptr);
  fixedmem_free(nullptr);
}

TEST(FixedPool, RefusesEmptyAndOversizedShapes) {
  EXPECT_EQ(fixedmem_create(0, 10), nullptr);
  EXPECT_EQ(fixedmem_create(10, 0), nullptr);
  EXPECT_EQ(fixedmem_create(UINT32_MAX, UINT32_MAX), nullptr);  // block size overflows
}

size_t hookAllocations = 0;
void* countingAlloc(size_t size) {
  ++hookAllocations;
  return std::malloc(size);
}

TEST(FixedPool, UsesTheAllocationHooks) {
  auto* savedAlloc = fixedmem_allocHook;
  fixedmem_allocHook = countingAlloc;
  hookAllocations = 0;
  FixedPool* pool = fixedmem_create(8, 2);
  for (int i = 0; i < 5; ++i) fixedmem_alloc(pool);
  // The pool, three blocks and their three list records.
  EXPECT_EQ(hookAllocations, 7u);
  fixedmem_destroy(pool);
  fixedmem_allocHook = savedAlloc;
}

// fixedmem_free prints on standard output; the death test sees standard error.
void freeWithStdoutOnStderr(void* record) {
  dup2(2, 1);
  fixedmem_free(record);
}

TEST(FixedPoolDeathTest, ForeignRecordsStopTheProgram) {
  const char* message = "Bad call to fixedmem_free\\.";
  FixedPool* pool = fixedmem_create(16, 4);
  auto* record = static_cast<unsigned char*>(fixedmem_alloc(pool));
  long onStack[4] = {};
  void* onHeap = std::malloc(24);
  FixedPool* other = fixedmem_create(16, 4);
  void* destroyed = fixedmem_alloc(other);
  fixedmem_destroy(other);
  void* freedTwice = fixedmem_alloc(pool);
  fixedmem_free(freedTwice);

  EXPECT_EXIT(freeWithStdoutOnStderr(&onStack[1]), ::testing::ExitedWithCode(255), message);
  EXPECT_EXIT(freeWithStdoutOnStderr(onHeap), ::testing::ExitedWithCode(255), message);
  EXPECT_EXIT(freeWithStdoutOnStderr(destroyed), ::testing::ExitedWithCode(255), message);
  EXPECT_EXIT(freeWithStdoutOnStderr(freedTwice), ::testing::ExitedWithCode(255), message);
  EXPECT_EXIT(freeWithStdoutOnStderr(record + 8), ::testing::ExitedWithCode(255), message);
  EXPECT_EXIT(freeWithStdoutOnStderr(record + 1), ::testing::ExitedWithCode(255), message);
  EXPECT_EXIT(freeWithStdoutOnStderr(reinterpret_cast<void*>(8)), ::testing::ExitedWithCode(255),
              message);
  std::free(onHeap);
  fixedmem_free(record);
  fixedmem_destroy(pool);
}

TEST(FixedPoolDeathTest, StaleRecordsOfAReusedBlockAreRefused) {
  const char* message = "Bad call to fixedmem_free\\.";
  // Slots of 24 bytes in a block of 96; the next pool's slots of 48 fill
  // the same 96 bytes, so the heap hands the freed block out again.
  FixedPool* old = fixedmem_create(16, 4);
  void* first = fixedmem_alloc(old);
  void* second = fixedmem_alloc(old);
  fixedmem_destroy(old);
  FixedPool* pool = fixedmem_create(40, 2);
  void* reused = fixedmem_alloc(pool);
  if (reused != first) GTEST_SKIP() << "the heap did not hand the block out again";
  // No slot of the new pool starts there.
  EXPECT_EXIT(freeWithStdoutOnStderr(second), ::testing::ExitedWithCode(255), message);
  // The new pool's second slot was never handed out.
  EXPECT_EXIT(freeWithStdoutOnStderr(static_cast<unsigned char*>(reused) + 48), ::testing::ExitedWithCode(255),
              message);
  fixedmem_free(reused);
  EXPECT_EQ(fixedmem_alloc(pool), reused);
  fixedmem_destroy(pool);
}

}  // namespace
