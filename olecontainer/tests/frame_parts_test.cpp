// Parts of the module frame seen from inside: the number scanners of the
// configuration texts, freeing OLE task blocks, and the plain wait.
#include "bramhold.h"
#include "bramhold_config_scan.h"
#include "bramhold_settings.h"
#include "ole_test_support.h"

#include "host_fixture.h"
#include "olelite.h"
#include "w32lite.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Each text goes through both scanners, and a value is compared only where the scan should
// succeed, so what a refused scan leaves in the output is not pinned down.
TEST(ConfigScan, NumbersAsScanfReadsThemWithoutOverflow) {
    struct Case {
        const char* text;
        bool decimal;
        int32_t decimalValue;
        bool hex;
        int32_t hexValue;
    };
    // Leading blanks are skipped and scanning stops at the first character that does not fit:
    // "0x1F" is decimal 0 because it stops at the x, while the hex scanner takes 0x as a prefix. A
    // decimal beyond 32 bits is refused, not clamped, whereas hex stops after eight digits, so
    // "99999999999" gives 0x99999999, a negative int32_t. The signed texts here are refused as
    // hex.
    const Case cases[] = {
        {"42", true, 42, true, 0x42},
        {"  -7rest", true, -7, false, 0},
        {"ff", false, 0, true, 0xff},
        {"0x1F", true, 0, true, 0x1f},
        {"123456789abc", true, 123456789, true, 0x12345678},  // 8 hex digits at most
        {"2147483647", true, INT32_MAX, true, 0x21474836},
        {"-2147483648", true, INT32_MIN, false, 0},
        {"99999999999", false, 0, true, int32_t(0x99999999)},
        {"", false, 0, false, 0},
        {"x", false, 0, false, 0},
        {"+", false, 0, false, 0},
    };
    for (const Case& c : cases) {
        int32_t v = -1;
        EXPECT_EQ(bramhold::scanDecimal(c.text, v), c.decimal) << c.text;
        if (c.decimal) {
            EXPECT_EQ(v, c.decimalValue) << c.text;
        }
        // Reset so that the decimal result left in v cannot pass for the hex one.
        v = -1;
        EXPECT_EQ(bramhold::scanHex(c.text, v), c.hex) << c.text;
        if (c.hex) {
            EXPECT_EQ(v, c.hexValue) << c.text;
        }
    }
    double d = 0;
    EXPECT_TRUE(bramhold::scanDouble(" 2.5x", d));
    EXPECT_EQ(d, 2.5);
    // Beyond the range of a double, so refused rather than returned as infinity.
    EXPECT_FALSE(bramhold::scanDouble("1e999", d));
    EXPECT_FALSE(bramhold::scanDouble("nan", d));
    EXPECT_FALSE(bramhold::scanDouble("abc", d));
}

// Runs each test with debug output recorded and both debug settings at 0, so that a test sees just
// the traces it asked for.
class FreeUsingIMalloc : public vennadok::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        w32lite::recordDebugOutput(true);
        w32lite::clearDebugRecords();
        bramholdUtil_getConfiguration("DebugLogLevel0 DebugBreak0");
    }
    // The settings, the forced CoGetMalloc result and the recording outlive a test. Without the
    // reset to S_OK, the failure forced in the last of these tests would reach whichever test next
    // asks for the allocator.
    void TearDown() override {
        bramholdUtil_getConfiguration("DebugLogLevel0 DebugBreak0");
        olelite::setCoGetMallocResult(S_OK);
        w32lite::recordDebugOutput(false);
        HostFixture::TearDown();
    }
    oletest::ScratchDir dir_;
};

TEST_F(FreeUsingIMalloc, FreesTaskBlocksAndClearsTheField) {
    IMalloc* m = nullptr;
    ASSERT_EQ(CoGetMalloc(MEMCTX_TASK, &m), S_OK);
    // Both counts are taken after this test's own CoGetMalloc but before its Alloc. Equal counts
    // later therefore mean that the block is gone and that the function gave back the reference it
    // took itself.
    const size_t blocks = olelite::taskAllocatorBlocks();
    const ULONG references = olelite::taskAllocatorReferences();
    struct Holder {
        void* block;
    } holder{m->Alloc(32)};
    // The function gets the address of the structure holding the pointer, not the block itself,
    // which is how it can null the field.
    bramholdUtil_freeUsingIMalloc(&holder);
    EXPECT_EQ(holder.block, nullptr);
    EXPECT_EQ(olelite::taskAllocatorBlocks(), blocks);
    EXPECT_EQ(olelite::taskAllocatorReferences(), references);  // released again
    bramholdUtil_freeUsingIMalloc(&holder);                       // null field: nothing
    bramholdUtil_freeUsingIMalloc(nullptr);
    m->Release();
}

TEST_F(FreeUsingIMalloc, ADisownedBlockIsTracedAndNeverFreedAtAnyLevel) {
    // The address of a local variable is one the task allocator never handed out.
    int local = 0;
    struct Holder {
        void* block;
    } holder{&local};
    const size_t refused = olelite::refusedFrees();
    bramholdUtil_freeUsingIMalloc(&holder);  // trace level 0: asked all the same
    EXPECT_EQ(holder.block, nullptr);
    EXPECT_EQ(olelite::refusedFrees(), refused);  // not even handed to Free
    EXPECT_EQ(w32lite::debugOutputText(), "");

    bramholdUtil_getConfiguration("DebugLogLevel2 DebugBreak1");
    w32lite::clearDebugRecords();
    // The first call nulled the field, so it has to be filled again before the traced run.
    holder.block = &local;
    bramholdUtil_freeUsingIMalloc(&holder);
    // The message names the holder's address first and the block's second; both are known only at
    // run time, so the expected text is built here.
    char expected[200];
    std::snprintf(expected, sizeof expected,
                  "bramholdUtil_freeUsingIMalloc: tried to free a suspicious pointer %08lx %08lx 0\n",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&holder)),
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&local)));
    const std::string text = w32lite::debugOutputText();
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    EXPECT_EQ(w32lite::debugBreakCount(), 1u);
    EXPECT_EQ(holder.block, nullptr);
}

TEST_F(FreeUsingIMalloc, FailingCoGetMallocClearsTheFieldWithoutFreeing) {
    IMalloc* m = nullptr;
    // This allocator pointer must be obtained before the failure is forced, since it is still
    // needed to inspect and free the block afterwards.
    ASSERT_EQ(CoGetMalloc(MEMCTX_TASK, &m), S_OK);
    void* block = m->Alloc(8);
    struct Holder {
        void* block;
    } holder{block};
    bramholdUtil_getConfiguration("DebugLogLevel2");
    w32lite::clearDebugRecords();
    olelite::setCoGetMallocResult(E_OUTOFMEMORY);
    bramholdUtil_freeUsingIMalloc(&holder);
    EXPECT_EQ(holder.block, nullptr);
    // The block is still allocated although the holder has lost it; the local copy of the pointer
    // is what lets the test free it below.
    EXPECT_EQ(m->DidAlloc(block), 1);
    EXPECT_NE(w32lite::debugOutputText().find("bramholdUtil_freeUsingIMalloc: CoGetMalloc returned 0x8007000e\n"),
              std::string::npos);
    m->Free(block);
    m->Release();
}

TEST(PlainWait, IsWaitForSingleObject) {
    // An auto-reset event, initially unsignalled: the first wait runs out after 1 ms, and the
    // second returns as soon as it finds the signal.
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    EXPECT_EQ(bramhold_waitForSingleObject(event, 1), WAIT_TIMEOUT);
    SetEvent(event);
    EXPECT_EQ(bramhold_waitForSingleObject(event, 1000), WAIT_OBJECT_0);
    CloseHandle(event);
    // A closed handle gives WAIT_FAILED, not a timeout, even with a wait of zero.
    EXPECT_EQ(bramhold_waitForSingleObject(event, 0), WAIT_FAILED);
}

}  // namespace
