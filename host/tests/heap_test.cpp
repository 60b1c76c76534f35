// The host heap: contents kept across resizes, a failed resize keeping the
// old block, failure injection, overflow, foreign frees, reply blocks.
#include "host_fixture.h"

#include <gtest/gtest-spi.h>

#include <cstring>
#include <thread>
#include <vector>

namespace vennadok {
namespace {

using HostHeap = HostFixture;

TEST_F(HostHeap, ResizeKeepsContentsAndCountsBlocks) {
    const size_t start = vennadokTest_liveBlocks();
    auto* block = static_cast<char*>(dlmSystem_zelMalloc(16));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "0123456789abcdef", 16);
    auto* zeroed = static_cast<unsigned char*>(dlmSystem_zelCalloc(100, 7));
    ASSERT_NE(zeroed, nullptr);
    for (int i = 0; i < 700; ++i) ASSERT_EQ(zeroed[i], 0) << i;
    void* described = dlmSystem_zelMallocWithDescr(32, 0);
    EXPECT_EQ(vennadokTest_liveBlocks(), start + 3);

    auto* grown = static_cast<char*>(dlmSystem_zelRealloc(block, 1 << 20));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(std::memcmp(grown, "0123456789abcdef", 16), 0);
    EXPECT_EQ(vennadokTest_liveBlocks(), start + 3);
    if (grown != block) {
        EXPECT_EQ(vennadokTest_isLiveBlock(block), 0);
    }
    EXPECT_EQ(vennadokTest_isLiveBlock(grown), 1);

    dlmSystem_zelFree(grown);
    dlmSystem_zelFree(zeroed);
    dlmSystem_zelFree(described);
    dlmSystem_zelFree(nullptr);
    EXPECT_EQ(vennadokTest_liveBlocks(), start);
}

TEST_F(HostHeap, FailedResizeKeepsTheOldBlock) {
    auto* block = static_cast<char*>(dlmSystem_zelMalloc(8));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "keepme!", 8);
    vennadokTest_failAllocation(1);
    EXPECT_EQ(dlmSystem_zelRealloc(block, 4096), nullptr);
    EXPECT_EQ(vennadokTest_isLiveBlock(block), 1);
    EXPECT_STREQ(block, "keepme!");
    dlmSystem_zelFree(block);
}

TEST_F(HostHeap, TheNthAllocationFails) {
    vennadokTest_failAllocation(3);
    void* a = dlmSystem_zelMalloc(1);
    void* b = dlmSystem_zelCalloc(2, 2);
    void* c = dlmSystem_zelMallocWithDescr(4, 0);
    void* d = dlmSystem_zelRealloc(nullptr, 4);  // the count is spent
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(c, nullptr);
    EXPECT_NE(d, nullptr);
    for (void* p : {a, b, d}) dlmSystem_zelFree(p);
}

TEST_F(HostHeap, OverflowingCallocFails) {
    EXPECT_EQ(dlmSystem_zelCalloc(SIZE_MAX / 2, 4), nullptr);
    void* zero = dlmSystem_zelCalloc(0, 4);  // still a block of its own
    EXPECT_NE(zero, nullptr);
    dlmSystem_zelFree(zero);
}

TEST_F(HostHeap, ForeignAndDoubleFreesAreCountedNotPassedOn) {
    int local = 0;
    void* block = dlmSystem_zelMalloc(4);
    dlmSystem_zelFree(block);
    dlmSystem_zelFree(block);
    dlmSystem_zelFree(&local);
    EXPECT_EQ(dlmSystem_zelRealloc(&local, 8), nullptr);
    EXPECT_EQ(vennadokTest_badFrees(), 3u);
    EXPECT_NE(vennadokTest_freeHostBlock(&local), 0);
    vennadokTest_reset();  // the fixture's end check expects none
}

TEST_F(HostHeap, HostFreesTheReplyBlockAModuleHandsOver) {
    LoadedModule* m = loadModule("vennatest");
    ASSERT_NE(m, nullptr);
    auto* reply = m->function<void*(size_t)>("vennatest_replyBlock")(2048);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(vennadokTest_isLiveBlock(reply), 1);
    EXPECT_EQ(static_cast<unsigned char*>(reply)[2047], 0);
    EXPECT_EQ(vennadokTest_freeHostBlock(reply), 0);
    EXPECT_EQ(vennadokTest_isLiveBlock(reply), 0);
}

TEST_F(HostHeap, ModuleThreadsShareTheHeap) {
    const size_t start = vennadokTest_liveBlocks();
    auto churn = [] {
        std::vector<void*> blocks;
        for (int i = 0; i < 2000; ++i) {
            blocks.push_back(dlmSystem_zelMalloc(static_cast<size_t>(i % 64)));
            if (i % 3 == 0) blocks.back() = dlmSystem_zelRealloc(blocks.back(), 128);
        }
        for (void* b : blocks) dlmSystem_zelFree(b);
    };
    std::thread a(churn);
    std::thread b(churn);
    churn();
    a.join();
    b.join();
    EXPECT_EQ(vennadokTest_liveBlocks(), start);
}

// The fixture's end check catches a block left behind.
TEST(HostHeapLeakCheck, FixtureReportsLeftBlocks) {
    struct Probe : HostFixture {
        void TestBody() override {}
        void run() {
            SetUp();
            leaked = dlmSystem_zelMalloc(4);
            TearDown();
        }
        void* leaked = nullptr;
    };
    Probe probe;
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        probe.run();
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("leaked"), std::string::npos);
    dlmSystem_zelFree(probe.leaked);
}

}  // namespace
}  // namespace vennadok
