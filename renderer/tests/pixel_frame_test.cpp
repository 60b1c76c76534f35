// The pixel frame store: screen sizes on the host's video memory and on a
// virtual screen, buffer allocation and release over the flag bits with
// the alternate alpha rule, allocation failures and the status reply,
// double buffering and the swap, single-row mode, contexts and windows,
// the timing report and the host output switch of ART_WRITE.
#include "pixel_fixture.h"

#include "node_link.h"
#include "pixel_frame.h"
#include "pixel_node.h"
#include "pixel_textures.h"
#include "tick_clock.h"

#include <gtest/gtest.h>

namespace renderertest {
namespace {

using FrameStoreTest = PixelNode;

TEST_F(FrameStoreTest, PhysicalScreenUsesTheVideoMemory) {
    // drux() goes up by one for each buffer the store allocates and down again on release, so
    // comparing it with this starting value shows whether a step took or gave back memory.
    const size_t before = drux();
    screen(640, 480, 1280, 1024);
    int32_t vw = 0, vh = 0;
    uint32_t* video = vennadokTest_videoMemory(&vw, &vh);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(vw, 1280);
    EXPECT_EQ(vh, 1024);
    EXPECT_EQ(frameStore.frame, video);
    EXPECT_FALSE(frameStore.virtualScreen);
    // The stride follows the video memory, not the 640 visible columns: 1280 pixels x 4 bytes =
    // 5120. Row addresses must be stepped by this, which is why row 2 starts 2 x 1280 words in.
    EXPECT_EQ(frameStore.rowBytes, 5120);
    EXPECT_EQ(frameStore.lastColumn, 639);
    EXPECT_EQ(frameStore.lastRow, 479);
    EXPECT_EQ(frameRow(2), video + 2 * 1280);
    EXPECT_EQ(printedCount("warning"), 0);
    EXPECT_EQ(drux(), before);

    // Double buffering: nothing allocated, the other frame 512 rows down.
    send(20, {1});
    EXPECT_EQ(drux(), before);
    EXPECT_TRUE(frameStore.doubleBuffer);
    EXPECT_EQ(frameStore.frame, video + 512 * 1280);
    EXPECT_EQ(frameStore.altFrame, video);
    EXPECT_EQ(frameStore.frameNumber, 1);
    send(20, {1});  // the same state: nothing changes
    EXPECT_EQ(frameStore.frame, video + 512 * 1280);
    // Opcode 24 exchanges frame and altFrame, so drawing moves back to the start of video memory.
    send(24, {});
    EXPECT_EQ(frameStore.frame, video);
    // A second swap leaves the lower frame current, so that switching double buffering off has
    // something to undo: it must return to the first frame whichever one was being drawn.
    send(24, {});
    send(20, {0});
    EXPECT_EQ(frameStore.frame, video);
    EXPECT_EQ(frameStore.frameNumber, 0);
    send(24, {});  // no double buffering: no swap
    EXPECT_EQ(frameStore.frame, video);

    // Without room for two frames double buffering stays off.
    screen(640, 600, 1280, 1024);
    // Two frames of 600 rows need 1200 rows, more than the 1024 there are. The 480-row screen
    // fitted, its second frame ending at row 512 + 480 = 992.
    send(20, {1});
    EXPECT_FALSE(frameStore.doubleBuffer);
    EXPECT_EQ(printedCount("PNdouble_buff: warning: physical screen too small to double buffer\n"), 1);
}

TEST_F(FrameStoreTest, TooSmallPhysicalScreenGivesAVirtualOne) {
    const size_t before = drux();
    screen(1280, 1024, 800, 600);
    EXPECT_TRUE(frameStore.virtualScreen);
    EXPECT_EQ(printedCount("PNput_screen: warning: physical screen too small, using virtual screen\n"), 1);
    ASSERT_NE(frameStore.frame, nullptr);
    EXPECT_EQ(drux(), before + 1);
    // A virtual screen is packed to its own width, again 1280 x 4 bytes; the physical width of 800
    // plays no part.
    EXPECT_EQ(frameStore.rowBytes, 5120);
    EXPECT_EQ(*pixelMemory_reservedState(0), 1);
    // The whole 5,242,880 bytes are there.
    frameRow(1023)[1279] = 0x12345678;
    EXPECT_EQ(frameStore.frame[1280 * 1024 - 1], 0x12345678u);
    // With no separate alpha plane, alpha is the fourth byte of each frame word.
    EXPECT_EQ(frameStore.alpha, reinterpret_cast<uint8_t*>(frameStore.frame) + 3);

    // Double buffering allocates the other frame; off exchanges back.
    uint32_t* first = frameStore.frame;
    send(20, {1});
    EXPECT_EQ(drux(), before + 2);
    EXPECT_NE(frameStore.frame, first);
    EXPECT_EQ(frameStore.altFrame, first);
    send(20, {0});
    EXPECT_EQ(frameStore.frame, first);

    // 0 x 0 releases every buffer and keeps the flags.
    const int32_t flags = frameStore.bufferFlags;
    screen(0, 0, 800, 600);
    EXPECT_EQ(frameStore.frame, nullptr);
    EXPECT_EQ(frameStore.height, -1);
    // The flags record which buffers are wanted, not which exist. Keeping them here lets a later
    // usable size bring the same set back.
    EXPECT_EQ(frameStore.bufferFlags, flags);
    EXPECT_EQ(drux(), before);
    // Height -1 with another width, and negative sizes, allocate nothing.
    screen(300, -1, 800, 600);
    EXPECT_EQ(drux(), before);
    screen(20, -5, 800, 600, true);
    EXPECT_EQ(drux(), before);
    // Opcode 20 is not sent again: the alternate frame's bit survived the 0 x 0 screen and the
    // rejected sizes, so this one call allocates two buffers.
    screen(100, 50, 800, 600, true);
    EXPECT_EQ(drux(), before + 2) << "the wanted frame and alternate frame";
}

TEST_F(FrameStoreTest, BuffersOverEveryFlagBit) {
    const size_t before = drux();
    screen(64, 32, 64, 32, true);  // virtual
    EXPECT_EQ(drux(), before + 1);
    PNalloc_buffer(BUF_DEPTH | BUF_EXTERNAL | BUF_ALT_FRAME);
    EXPECT_NE(frameStore.depth, nullptr);
    EXPECT_NE(frameStore.external, nullptr);
    EXPECT_NE(frameStore.altFrame, nullptr);
    EXPECT_EQ(frameStore.bufferFlags, BUF_FRAME | BUF_DEPTH | BUF_EXTERNAL | BUF_ALT_FRAME);
    // The depth stride is in bytes, one 4-byte value per pixel: 64 x 4 = 256.
    EXPECT_EQ(frameStore.depthStride, 256);
    EXPECT_EQ(drux(), before + 4);
    PNalloc_buffer(BUF_DEPTH);  // already there: nothing
    EXPECT_EQ(drux(), before + 4);
    // Unlike a 0 x 0 screen, releasing by bit also clears the bits, so these buffers are no longer
    // wanted afterwards.
    pixel_releaseBuffers(BUF_DEPTH | BUF_EXTERNAL);
    EXPECT_EQ(frameStore.depth, nullptr);
    EXPECT_EQ(frameStore.external, nullptr);
    EXPECT_EQ(frameStore.bufferFlags, BUF_FRAME | BUF_ALT_FRAME);
    EXPECT_EQ(drux(), before + 2);

    // Physical screen with alpha planes: the alternate plane comes with the
    // alternate frame and goes with the alpha bit.
    screen(64, 32, 64, 64);
    EXPECT_FALSE(frameStore.virtualScreen);
    // Moving to a physical screen gives back both virtual frames, but the alternate frame's bit
    // stays set, and the alpha request below depends on that.
    EXPECT_EQ(drux(), before);
    PNalloc_buffer(BUF_ALPHA);
    EXPECT_NE(frameStore.alphaPlane, nullptr);
    EXPECT_NE(frameStore.altAlphaPlane, nullptr) << "0x02 and 0x08 bring 0x10";
    // The alternate plane exists without its own flag bit, so its release has to follow from the
    // alpha bit.
    EXPECT_EQ(frameStore.bufferFlags & BUF_ALT_ALPHA, 0);
    // A separate plane holds one byte per pixel, hence step 1 and 64 bytes a row. Once it is
    // released, alpha falls back to the frame's fourth byte with step 4.
    EXPECT_EQ(frameStore.alphaStep, 1);
    EXPECT_EQ(frameStore.alphaRowBytes, 64);
    EXPECT_EQ(frameStore.alphaNumber, 3);
    EXPECT_EQ(drux(), before + 2);
    pixel_releaseBuffers(BUF_ALPHA);
    EXPECT_EQ(frameStore.alphaPlane, nullptr);
    EXPECT_EQ(frameStore.alphaStep, 4);
    EXPECT_EQ(frameStore.alpha, reinterpret_cast<uint8_t*>(frameStore.frame) + 3);
    EXPECT_EQ(drux(), before);
}

TEST_F(FrameStoreTest, FailedAllocationsLeaveTheBufferNullAndStatusEleven) {
    screen(64, 32, 64, 32, true);
    const struct {
        int32_t bit;
        const char* text;
    } cases[] = {
        {BUF_DEPTH, "PNalloc_buffer: error allocating Z buffer\n"},
        {BUF_EXTERNAL, "PNalloc_buffer: error allocating external buffer\n"},
        {BUF_ALT_FRAME, "PNalloc_buffer: error allocating alt frame buffer\n"},
    };
    for (const auto& c : cases) {
        printedTexts().clear();
        // Arms a failure for the next allocation, so it must come directly before the call under
        // test.
        vennadokTest_failAllocation(1);
        PNalloc_buffer(c.bit);
        EXPECT_EQ(printedCount(c.text), 1) << c.text;
        EXPECT_EQ(printedCount("PNalloc_buffer: "), 2) << "the text, then the perror line";
        // Reading the status also clears it: the first read gives 11, the second 0.
        EXPECT_EQ(NODEstatus(), 11) << c.text;
        EXPECT_EQ(NODEstatus(), 0) << c.text;
    }
    EXPECT_EQ(frameStore.depth, nullptr);
    EXPECT_EQ(frameStore.external, nullptr);
    EXPECT_EQ(frameStore.altFrame, nullptr);
    // The failed buffers stay wanted; without them the frame goes first.
    EXPECT_EQ(frameStore.bufferFlags, BUF_FRAME | BUF_DEPTH | BUF_EXTERNAL | BUF_ALT_FRAME);
    pixel_releaseBuffers(BUF_DEPTH | BUF_EXTERNAL | BUF_ALT_FRAME);
    vennadokTest_failAllocation(1);
    // The width changes from 64 to 32, so the frame has to be allocated anew and meets the armed
    // failure.
    screen(32, 32, 64, 32, true);
    EXPECT_EQ(frameStore.frame, nullptr);
    EXPECT_EQ(printedCount("PNalloc_buffer: error allocating frame buffer\n"), 1);
    EXPECT_EQ(NODEstatus(), 11);
    // Here the frame lies in video memory and needs no allocation, which leaves the armed failure
    // for the alpha plane.
    screen(64, 32, 64, 64);
    vennadokTest_failAllocation(1);
    PNalloc_buffer(BUF_ALPHA);
    EXPECT_EQ(printedCount("PNalloc_buffer: error allocating alpha buffer\n"), 1);
    EXPECT_EQ(frameStore.alphaPlane, nullptr);
    EXPECT_EQ(frameStore.alphaStep, 4);
}

TEST_F(FrameStoreTest, SingleRowModeSharesOneRow) {
    screen(100, 40, 100, 1);
    EXPECT_TRUE(frameStore.virtualScreen) << "a physical height of 1 is too small for 40 rows";
    // A stride of 0 makes every row address the same, so code that steps by rowBytes needs no
    // special case; the depth buffer follows the same rule.
    EXPECT_EQ(frameStore.rowBytes, 0);
    EXPECT_EQ(frameRow(0), frameRow(39));
    PNalloc_buffer(BUF_DEPTH);
    EXPECT_EQ(frameStore.depthStride, 0);
}

TEST_F(FrameStoreTest, ContextsAndWindows) {
    send(724, {3});
    PixelContext* three = pixel_context();
    // 40 is no usable context number and selects context 0, as the explicit 0 below confirms.
    send(724, {40});
    PixelContext* zero = pixel_context();
    EXPECT_NE(zero, three);
    send(724, {0});
    EXPECT_EQ(pixel_context(), zero);
    // Each word packs a first and last coordinate, low half first. Both ends are inclusive, so the
    // width is 200 - 10 + 1 = 191 and the rows 105 - 5 + 1 = 101.
    send(96, {10u | (200u << 16), 5u | (105u << 16)});
    EXPECT_EQ(zero->x0, 10);
    EXPECT_EQ(zero->x1, 200);
    EXPECT_EQ(zero->firstRow, 5);
    EXPECT_EQ(zero->lastRow, 105);
    EXPECT_EQ(zero->width, 191);
    EXPECT_EQ(zero->rows, 101);
    EXPECT_EQ(zero->height, 101);
    // A new context that cannot be allocated: context 0, lights reset.
    zero->lightCount = 4;
    vennadokTest_failAllocation(1);
    send(724, {7});
    EXPECT_EQ(pixel_context(), zero);
    EXPECT_EQ(zero->lightCount, 0);
    EXPECT_EQ(printedCount("Error in malloc of pixel context\n"), 1);
}

int32_t fakeTicks = 0;
int32_t fakeClock() { return fakeTicks; }

TEST_F(FrameStoreTest, TimingReport) {
    tickClock_set(fakeClock);
    fakeTicks = 60;
    send(192, {0});
    // The clock counts 60 ticks a second, so 90 ticks after the start message make 1.5 seconds.
    fakeTicks = 60 + 90;  // 1.5 seconds
    send(192, {1});
    ASSERT_EQ(printedCount("elapsed time = 1.500 seconds"), 1);
    EXPECT_EQ(printedCount("\nglistova rendering library\n\telapsed time = 1.500 seconds, user time = "), 1);
    // The fake clock has not moved since the last report, so 0.000 shows that a report also
    // restarts the interval.
    send(192, {1});
    EXPECT_EQ(printedCount("elapsed time = 0.000 seconds"), 1);
    // Process time comes from the real process and varies between runs, so only its sign is
    // checked.
    const int32_t ticks = tickClock_processTicks();
    EXPECT_GE(ticks, 0);
}

TEST_F(FrameStoreTest, ArtWriteSwitchesHostOutput) {
    const struct {
        const char* value;
        int output;
    } cases[] = {{"0", 0}, {"N", 0}, {" n", 0}, {"no", 0}, {"1", 1}, {"", 1}, {"yes", 1}};
    for (const auto& c : cases) {
        vennadokTest_setConfig("ART_WRITE", c.value);
        printedTexts().clear();
        // Set to 1 before each case, so that a 0 left by the previous one cannot decide the
        // result.
        nodeLink.hostOutput = 1;
        pixel_initNode();
        EXPECT_EQ(nodeLink.hostOutput, c.output) << c.value;
        EXPECT_EQ(printedCount(" No output \n"), c.output == 0 ? 1 : 0) << c.value;
    }
    vennadokTest_setConfig("ART_TEXTURE_DEBUG", "");
    pixel_initNode();
    EXPECT_TRUE(pixel_textureDebug());
}

}  // namespace
}  // namespace renderertest
