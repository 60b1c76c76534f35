// The block pool: 8-byte granularity, chunks from the top of a block
// downwards, new blocks when a request does not fit, refused oversize
// requests, free lists; and the text copies made from it.
#include <cstring>

#include <gtest/gtest.h>

#include "rsccompiler/pools.h"

namespace {

struct QuarcPool : ::testing::Test {
  MemctlPool* pool = memctl_create(0);
  ~QuarcPool() override { memctl_destroy(pool); }
};

TEST_F(QuarcPool, ChunksAreRoundedToEightBytesFromTheTop) {
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->tag, MEMCTL_TAG);
  char* a = static_cast<char*>(memctl_alloc(pool, 1));
  char* b = static_cast<char*>(memctl_alloc(pool, 8));
  char* c = static_cast<char*>(memctl_alloc(pool, 9));
  char* d = static_cast<char*>(memctl_alloc(pool, 1));
  EXPECT_EQ(a - b, 8);
  EXPECT_EQ(b - c, 16);
  EXPECT_EQ(c - d, 8);
  EXPECT_EQ(reinterpret_cast<char*>(pool->blocks) + MEMCTL_BLOCK_SIZE - 8, a);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(c[i], 0);
}

TEST_F(QuarcPool, RequestThatDoesNotFitStartsANewBlock) {
  void* first = memctl_alloc(pool, 5000);
  MemctlBlock* firstBlock = pool->blocks;
  void* second = memctl_alloc(pool, 4000);
  ASSERT_NE(pool->blocks, firstBlock);
  EXPECT_EQ(pool->blocks->previous, firstBlock);
  EXPECT_EQ(firstBlock->next, pool->blocks);
  EXPECT_NE(first, second);
  // The largest chunk a block holds is served; one byte more is refused.
  EXPECT_NE(memctl_alloc(pool, MEMCTL_MAX_CHUNK), nullptr);
  EXPECT_EQ(memctl_alloc(pool, MEMCTL_MAX_CHUNK + 1), nullptr);
  EXPECT_EQ(memctl_alloc(pool, 9000), nullptr);
}

TEST_F(QuarcPool, FreedChunksAreRecordedNotReused) {
  void* a = memctl_alloc(pool, 24);
  memctl_free(pool, 20, a);
  memctl_free(pool, 20, nullptr);
  ASSERT_NE(pool->sizeClasses, nullptr);
  EXPECT_EQ(pool->sizeClasses->units, 3u);
  EXPECT_EQ(pool->sizeClasses->freeList, a);
  EXPECT_NE(memctl_alloc(pool, 24), a);
}

TEST(QuarcTexts, CopiesAndJoins) {
  rscPools_create();
  char* copy = rscComp_copyText("abc");
  EXPECT_STREQ(copy, "abc");
  const char* parts[] = {"ab", nullptr, "cd", ""};
  EXPECT_STREQ(rscComp_joinTexts(parts, 4), "abcd");
  rscComp_freeText(copy);
  rscPools_destroy();
  rscPools_destroy();  // twice is harmless
}

}  // namespace
