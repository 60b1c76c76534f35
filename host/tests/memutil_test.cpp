// The tagged heap behind memutilFuncsP: blocks counted by tag and in the
// host heap, zeroed arrays, failure injection, tags that follow a resize
// and vanish with either kind of release.
#include "host_fixture.h"

#include <cstring>

namespace vennadok {
namespace {

using TaggedHeap = HostFixture;

TEST_F(TaggedHeap, CountsBlocksByTagAcrossEveryRelease) {
    const size_t start = vennadokTest_liveBlocks();
    MemutilFuncs* m = memutilFuncsP;
    ASSERT_NE(m, nullptr);
    void* a = m->alloc(100, "Drux");
    auto* b = static_cast<unsigned char*>(m->callocArray(64, 4, "Drux"));
    void* c = m->alloc(8, "Othr");
    ASSERT_TRUE(a && b && c);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(b[i], 0) << i;
    EXPECT_EQ(vennadokTest_liveTaggedBlocks("Drux"), 2u);
    EXPECT_EQ(vennadokTest_liveTaggedBlocks("Othr"), 1u);
    EXPECT_EQ(vennadokTest_liveBlocks(), start + 3);

    void* grown = m->realloc(a, 1 << 20, "Drux");
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(vennadokTest_liveTaggedBlocks("Drux"), 2u);
    m->free(grown);
    dlmSystem_zelFree(b);  // the plain release forgets the tag too
    EXPECT_EQ(vennadokTest_liveTaggedBlocks("Drux"), 0u);
    m->free(c);
    m->free(nullptr);
    EXPECT_EQ(vennadokTest_liveTaggedBlocks("Othr"), 0u);
    EXPECT_EQ(vennadokTest_liveBlocks(), start);
}

TEST_F(TaggedHeap, FailureInjectionCountsTaggedCalls) {
    vennadokTest_failAllocation(2);
    void* first = memutilFuncsP->alloc(16, "Drux");
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(memutilFuncsP->callocArray(4, 4, "Drux"), nullptr);
    EXPECT_EQ(vennadokTest_liveTaggedBlocks("Drux"), 1u);
    EXPECT_EQ(memutilFuncsP->callocArray(SIZE_MAX, 2, "Drux"), nullptr);  // overflow
    memutilFuncsP->free(first);
    EXPECT_EQ(vennadokTest_liveTaggedBlocks("Drux"), 0u);
}

}  // namespace
}  // namespace vennadok
