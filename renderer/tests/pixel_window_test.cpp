// The pixel node's window operations (clears, gradient, blended and
// rectangle fills, the bitmap message, transferred rows) and the
// antialiasing accumulator; the transfer format with compositing against a
// Porter-Duff reference, buffer copies, and the command table's pixel
// writes and get_scan_line through the node.
#include "pixel_fixture.h"

#include "art_table.h"
#include "node_link.h"
#include "pixel_state.h"
#include "pixel_textures.h"
#include "pixel_transfer.h"
#include "pixel_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace renderertest {
namespace {

// Every test starts from a 100 by 20 screen in which pixel x of row k holds k * 1000 + x. The
// values are all different, so a pixel that an operation should leave alone can be checked by its
// number, and one copied from elsewhere shows up.
class WindowOps : public PixelNode {
protected:
    void SetUp() override {
        PixelNode::SetUp();
        screen(100, 20, 100, 20, true);
        paint();
    }
    // Both edges belong to the window: 10, 19 covers ten columns. The x pair travels in the first
    // word and the y pair in the second.
    static void window(int x0, int x1, int y0, int y1) { send(96, {halves(x0, x1), halves(y0, y1)}); }
    // Goes by the current size in frameStore, whose last row and column are inclusive. The largest
    // value on the 100 by 20 screen is 19099, so byte 3 of each painted pixel is zero.
    static void paint() {
        for (int k = 0; k <= frameStore.lastRow; ++k) {
            for (int x = 0; x <= frameStore.lastColumn; ++x) frameRow(k)[x] = static_cast<uint32_t>(k * 1000 + x);
        }
    }
    static uint32_t at(int x, int k) { return frameRow(k)[x]; }
};

TEST_F(WindowOps, ClearsTouchOnlyTheWindow) {
    window(10, 19, 2, 4);
    send(68, {0xAA332211u});
    send(76, {});
    for (int k = 0; k < 20; ++k) {
        for (int x = 0; x < 100; ++x) {
            const bool inside = x >= 10 && x <= 19 && k >= 2 && k <= 4;
            ASSERT_EQ(at(x, k), inside ? 0xAA332211u : static_cast<uint32_t>(k * 1000 + x)) << x << " " << k;
        }
    }
    // Alpha only: byte 3 of the current colour.
    send(68, {0x5B000000u});
    // The window still holds 0xAA332211 from the colour clear. Only the top byte may change to 5B;
    // the zero low bytes of the new current colour must not reach the frame.
    send(80, {});
    EXPECT_EQ(at(10, 2), 0x5B332211u);
    EXPECT_EQ(at(20, 2), 2u * 1000 + 20);
    // Depth: nothing without a depth buffer, then the depth clear value.
    send(84, {});
    // The buffer is allocated only now, so the message 84 just sent ran without one. Filling it
    // with -1 tells cells that were never cleared from those set to 0.5.
    PNalloc_buffer(BUF_DEPTH);
    std::fill_n(frameStore.depth, 100 * 20, -1.0f);
    // The second float of message 108 is the depth clear value. Message 88 then writes colour and
    // depth together, as the checks at column 15 of row 3 show.
    send(108, {fw(0.0f), fw(0.5f)});
    send(68, {0x01020304u});
    send(88, {});
    EXPECT_EQ(frameStore.depth[3 * 100 + 15], 0.5f);
    EXPECT_EQ(frameStore.depth[3 * 100 + 20], -1.0f);
    EXPECT_EQ(at(15, 3), 0x01020304u);
    // A window whose right edge lies left of its left edge is empty.
    const std::vector<uint32_t> before = frame();
    // With right edge 20 below left edge 30, the clear must change no pixel, and a first
    // accumulation pass must not take the accumulator either.
    window(30, 20, 0, 5);
    send(76, {});
    send(132, {1, 0, fw(0.5f), 0});
    EXPECT_FALSE(window_accumulatorInUse());
    EXPECT_EQ(frame(), before);
    // A window past the screen is clipped, never written beyond it.
    window(90, 140, 15, 40);
    // The current colour is still 0x01020304. The window 90-140 by 15-40 shrinks to columns 90-99
    // of rows 15-19, so column 89 keeps its painted value.
    send(76, {});
    EXPECT_EQ(at(99, 19), 0x01020304u);
    EXPECT_EQ(at(89, 19), 19u * 1000 + 89);
}

TEST_F(WindowOps, GradientBandsAndClamping) {
    screen(8, 11, 8, 11, true);
    window(0, 7, 0, 10);
    // Colour 1 leaves the range at both ends on purpose: its first channel scales to 255.7 and its
    // second to -3, which must be stored as 255 and 0 without wrapping.
    const float c1[3] = {255.7f / 255, -3.0f / 255, 0.2f}, c2[3] = {0.5f, 0.5f, 0.5f}, c3[3] = {0, 1, 0.9f};
    std::vector<uint32_t> words;
    for (const float* c : {c1, c2, c3}) {
        for (int i = 0; i < 3; ++i) words.push_back(fw(c[i]));
    }
    // The split at 0.5 of eleven rows falls at 5.5; the first band gets six rows and the second
    // five.
    words.push_back(fw(0.5f));
    send(92, words);
    // Builds the expected pixel with channel 0 in the low byte, each value truncated and then
    // clamped, and demands it in all eight columns.
    auto expectRow = [](int k, const double v[3]) {
        uint32_t p = 0;
        for (int i = 0; i < 3; ++i) p |= static_cast<uint32_t>(std::clamp(std::trunc(v[i]), 0.0, 255.0)) << (8 * i);
        for (int x = 0; x < 8; ++x) EXPECT_EQ(frameRow(k)[x], p) << "row " << k;
    };
    // Band 1: rows 0-5 from colour 1 towards colour 2; band 2: rows 6-10.
    EXPECT_EQ(frameRow(0)[0] & 0xFF, 255u) << "255.7 is written as 255";
    EXPECT_EQ((frameRow(0)[0] >> 8) & 0xFF, 0u) << "-3 is written as 0";
    for (int k = 0; k <= 10; ++k) {
        double v[3];
        for (int i = 0; i < 3; ++i) {
            // Each band divides by its own row count, so it stops one step short of its end
            // colour: row 5 is 5/6 of the way to colour 2, row 6 is exactly colour 2, and row 10
            // is 4/5 of the way to colour 3.
            v[i] = k <= 5 ? 255.0 * c1[i] + k * (255.0 * (c2[i] - c1[i]) / 6)
                          : 255.0 * c2[i] + (k - 6) * (255.0 * (c3[i] - c2[i]) / 5);
        }
        // Single-precision steps: within one of the double sum.
        for (int i = 0; i < 3; ++i) {
            const double got = (frameRow(k)[0] >> (8 * i)) & 0xFF;
            EXPECT_NEAR(got, std::clamp(std::trunc(v[i]), 0.0, 255.0), 1.0) << k << " " << i;
        }
        // Row 6 starts the second band, where no step has been added yet, so it can be compared
        // exactly: 127.5 truncates to 127 in all three channels.
        if (k == 6) expectRow(k, v);
    }
}

TEST_F(WindowOps, BlendedFillHalvesEveryChannel) {
    window(0, 99, 0, 19);
    for (int k = 0; k < 20; ++k) std::fill_n(frameRow(k), 100, 0xFF80FF7Fu);
    // Four colour floats come first, then four factors for the old pixel. Halves are truncated: FF
    // gives 127.5 and so 7F, 80 gives 40, and 7F gives 63.5 and so 3F. Byte 3 is scaled like the
    // rest.
    send(44, {0, 0, 0, 0, fw(0.5f), fw(0.5f), fw(0.5f), fw(0.5f)});
    EXPECT_EQ(at(0, 0), 0x7F407F3Fu);
    EXPECT_EQ(at(99, 19), 0x7F407F3Fu);
    // Colour plus old times factor, clamped.
    send(44, {fw(1.0f), fw(0.0f), fw(0.5f), fw(1.0f), fw(1.0f), fw(0.0f), fw(-2.0f), fw(0.0f)});
    // The expected word is 0xFF0000FF. Byte 0 is 255 + 63, clamped to 255; byte 1 is 0; byte 2 is
    // 127.5 - 2 * 64 = -0.5, clamped to 0; byte 3 is 255 with nothing of the old value.
    EXPECT_EQ(at(5, 5), 0xFF00007Fu | (255u << 0));
}

TEST_F(WindowOps, RectangleFillAndBitmapsAreClipped) {
    send(68, {0x00C0FFEEu});
    // Fractions are dropped, so the fill starts at column 97, row 18, and ends at the screen's
    // last column and row.
    send(48, {fw(97.9f), fw(18.2f), fw(120.0f), fw(40.0f)});
    EXPECT_EQ(at(97, 18), 0x00C0FFEEu);
    EXPECT_EQ(at(99, 19), 0x00C0FFEEu);
    EXPECT_EQ(at(96, 18), 18u * 1000 + 96);
    // The far corner is inclusive: a fill from -5 to 1 covers columns 0 and 1, while column 2
    // keeps its painted value.
    send(48, {fw(-5.0f), fw(-5.0f), fw(1.0f), fw(0.0f)});
    EXPECT_EQ(at(0, 0), 0x00C0FFEEu);
    EXPECT_EQ(at(1, 0), 0x00C0FFEEu);
    EXPECT_EQ(at(2, 0), 2u);

    // A bitmap 10 wide at x = 95 draws 95-99; at x = -3 it skips 3 bit columns.
    paint();
    // A ten-bit row takes half a word, with the leftmost pixel in the top bit and the upper half
    // first. The half 0x5540 therefore starts 0101010101, and its six low bits are padding.
    const uint32_t bits[2] = {0xFFC0FFC0u, 0x5540FFC0u};  // rows: all set, all set, 0101010101, all set
    auto draw = [&](int x, int y) {
        // The message carries only the address of the bits, low word first, so the array has to
        // live until the message has been carried out.
        const uint64_t address = reinterpret_cast<uintptr_t>(bits);
        send(52, {halves(x, y), halves(10, 4), static_cast<uint32_t>(address), static_cast<uint32_t>(address >> 32)});
    };
    draw(95, 2);
    for (int x = 90; x < 100; ++x) EXPECT_EQ(at(x, 2) == 0x00C0FFEEu, x >= 95) << x;
    draw(-3, 10);
    // Row 2 of the image is 0101010101: from bit 3 on, columns 0, 2, 4, 6.
    for (int x = 0; x < 10; ++x) EXPECT_EQ(at(x, 12) == 0x00C0FFEEu, x < 7 && x % 2 == 0) << x;
    // Column x shows bit x + 3, so the last bit, 9, lands on column 6 and column 7 is left as
    // painted.
    EXPECT_EQ(at(6, 10), 0x00C0FFEEu);
    EXPECT_EQ(at(7, 10), 10u * 1000 + 7);
}

TEST_F(WindowOps, TransferredRowsAreCutAtTheEdges) {
    send(28, {1});
    std::vector<uint32_t> words{halves(90, 3)};
    // Thirty pixels from column 90 on, of which ten fit: the last one kept is 0x10009 in column
    // 99.
    for (uint32_t i = 0; i < 30; ++i) words.push_back(0x10000 + i);
    send(60, words);
    EXPECT_EQ(at(89, 3), 3u * 1000 + 89);
    EXPECT_EQ(at(90, 3), 0x10000u);
    EXPECT_EQ(at(99, 3), 0x10009u);
    EXPECT_EQ(at(0, 4), 4u * 1000) << "nothing wraps into the next row";
    // Starting at column -2, the first two pixels fall off the screen and column 0 gets the third,
    // 0x10002.
    words[0] = halves(-2, 5);
    send(60, words);
    EXPECT_EQ(at(0, 5), 0x10002u) << "columns left of 0 are cut";
    // Row 20 is one below the last and row -1 one above the first. Both must be dropped whole,
    // without moving to the nearest row.
    words[0] = halves(0, 20);
    send(60, words);
    words[0] = halves(0, -1);
    send(60, words);
    EXPECT_EQ(at(0, 19), 19u * 1000);
}

// Four passes of weight 0.25 of a constant 200 give 200; a window that
// changes size between passes writes nothing.
TEST_F(WindowOps, AccumulationPasses) {
    window(0, 9, 0, 4);
    for (int k = 0; k < 5; ++k) std::fill_n(frameRow(k), 100, 0x11C8C8C8u);
    const size_t before = drux();
    const uint32_t quarter = fw(0.25f);
    // The second word gives the stage: 0 starts the accumulator, 1 adds a pass, 2 adds the last
    // one and writes the result. drux reads one higher for as long as the accumulator is in use.
    send(132, {1, 0, quarter, 0});
    EXPECT_TRUE(window_accumulatorInUse());
    EXPECT_EQ(drux(), before + 1);
    send(132, {2, 1, quarter, 0});
    send(132, {3, 1, quarter, 0});
    // Only byte 3 differs from the earlier passes. Had it been averaged too, it would be 0.25 * (3
    // * 0x11 + 0x22), or 0x15; the result keeps the 0x22 that the frame holds at the last pass.
    for (int k = 0; k < 5; ++k) std::fill_n(frameRow(k), 100, 0x22C8C8C8u);
    send(132, {4, 2, quarter, 0});
    EXPECT_FALSE(window_accumulatorInUse());
    EXPECT_EQ(drux(), before);
    EXPECT_EQ(at(0, 0), 0x22C8C8C8u) << "byte 3 stays";
    EXPECT_EQ(at(9, 4), 0x22C8C8C8u);

    send(132, {1, 0, quarter, 1});
    // The accumulator was started for ten columns and the window now has twenty. The last pass
    // must still release it, and the fresh 0x00010101 would reveal any write.
    window(0, 19, 0, 4);
    std::fill_n(frameRow(0), 100, 0x00010101u);
    send(132, {2, 2, quarter, 1});
    EXPECT_FALSE(window_accumulatorInUse());
    EXPECT_EQ(at(0, 0), 0x00010101u) << "nothing written";

    // A failed allocation leaves no accumulator behind and prints one line. The next first pass
    // starts normally, and a message 132 without words then releases what it took.
    vennadokTest_failAllocation(1);
    send(132, {1, 0, quarter, 0});
    EXPECT_FALSE(window_accumulatorInUse());
    EXPECT_EQ(printedCount("PAaasample: error allocating antialiasing memory\n"), 1);
    EXPECT_EQ(artCall<2>(), 11);
    send(132, {1, 0, quarter, 0});
    send(132, {});
    EXPECT_FALSE(window_accumulatorInUse());
    EXPECT_EQ(drux(), before);
}

// The Porter-Duff factors of each compositing type, in double.
void reference(int type, double c, double as, double ad, double& fs, double& fd) {
    const double table[12][2] = {{1, 0},      {1, 1 - as},      {1 - ad, 1}, {ad, 0},          {0, as},      {1 - ad, 0},
                                 {0, 1 - as}, {ad, 1 - as},     {1 - ad, as}, {1 - ad, 1 - as}, {1, 1},       {c, 1 - c}};
    fs = table[type][0];
    fd = table[type][1];
}

TEST_F(WindowOps, CompositingTypesAgainstPorterDuff) {
    PNalloc_buffer(BUF_ALPHA);
    // The fixed seed gives the same pixels on every run, so a failing type and pixel number can be
    // reproduced.
    std::mt19937 rng(4);
    std::vector<uint32_t> src(64), dst(64);
    for (int type = 0; type <= 11; ++type) {
        for (size_t i = 0; i < src.size(); ++i) {
            src[i] = rng();
            dst[i] = rng();
        }
        src[0] = 0xFF102030u;  // opaque source
        src[1] = 0x00102030u;  // transparent source
        // Row 7 holds the previous type's result by now, so the destination is put back before
        // each type.
        std::copy(dst.begin(), dst.end(), frameRow(7));
        if (type == 11) {
            send(32, {11, fw(0.3f)});
        } else {
            send(32, {static_cast<uint32_t>(type)});
        }
        send(28, {1});
        std::vector<uint32_t> words{halves(0, 7)};
        words.insert(words.end(), src.begin(), src.end());
        send(60, words);
        for (size_t i = 0; i < src.size(); ++i) {
            // Alphas are brought to 0..1 because the factors are built from them. The colour bytes
            // stay in 0..255, which is why byte 3 has its own clamp and is scaled by 255 only at
            // the end.
            const double as = (src[i] >> 24) / 255.0, ad = (dst[i] >> 24) / 255.0;
            double fs, fd;
            reference(type, 0.3, as, ad, fs, fd);
            for (int b = 0; b < 4; ++b) {
                const double s = b < 3 ? (src[i] >> (8 * b)) & 0xFF : as, d = b < 3 ? (dst[i] >> (8 * b)) & 0xFF : ad;
                const double v = std::trunc(b < 3 ? std::clamp(s * fs + d * fd, 0.0, 255.0) : 255 * std::clamp(s * fs + d * fd, 0.0, 1.0));
                const double got = (frameRow(7)[i] >> (8 * b)) & 0xFF;
                ASSERT_NEAR(got, v, 1.0) << "type " << type << " pixel " << i << " byte " << b;
            }
        }
        if (type == 1) {
            EXPECT_EQ(frameRow(7)[0] & 0xFFFFFF, 0x102030u) << "opaque source replaces";
            uint32_t sum = 0;
            for (int b = 0; b < 3; ++b) {
                // With source alpha 0 both factors are 1, so the bytes add and stop at 255: 0x30
                // over 0xF0 makes 0x120, stored as FF.
                sum |= std::min<uint32_t>(((0x102030u >> (8 * b)) & 0xFF) + ((dst[1] >> (8 * b)) & 0xFF), 255) << (8 * b);
            }
            EXPECT_EQ(frameRow(7)[1] & 0xFFFFFF, sum) << "transparent source adds";
        }
    }
    // Type 0 has the factors 1 and 0, so later transfers replace pixels again.
    send(32, {0});
}

TEST_F(WindowOps, BufferCopiesWithAndWithoutCorner) {
    PNalloc_buffer(BUF_ALT_FRAME | BUF_EXTERNAL);
    uint32_t* buffers[3] = {frameStore.frame, frameStore.altFrame, frameStore.external};
    const struct {
        uint32_t op;
        int src, dst;
    } cases[] = {{0, 1, 0}, {1, 0, 1}, {2, 2, 0}, {3, 0, 2}, {4, 2, 1}, {5, 1, 2}};
    for (const auto& c : cases) {
        for (int b = 0; b < 3; ++b) {
            // Each word names its own origin: the buffer number in byte 3 and its index below.
            // After a copy the destination shows which buffer and which pixel it came from.
            for (int i = 0; i < 100 * 20; ++i) buffers[b][i] = static_cast<uint32_t>(b << 24 | i);
        }
        window(10, 14, 2, 3);
        send(56, {c.op});
        for (int k = 0; k < 20; ++k) {
            for (int x = 0; x < 100; ++x) {
                const bool inside = x >= 10 && x <= 14 && k >= 2 && k <= 3;
                ASSERT_EQ(buffers[c.dst][k * 100 + x], static_cast<uint32_t>((inside ? c.src : c.dst) << 24 | (k * 100 + x)))
                    << c.op << " " << x << " " << k;
            }
        }
        // With a corner: odd copies go there, even ones come from there.
        send(56, {c.op, 1, halves(50, 10)});
        // The window is the source for odd operations and the destination for even ones. Operation
        // 0 must therefore put word 1050 of the second buffer, column 50 of row 10, at column 10
        // of row 2.
        const int fromX = c.op % 2 ? 10 : 50, fromK = c.op % 2 ? 2 : 10, toX = c.op % 2 ? 50 : 10, toK = c.op % 2 ? 10 : 2;
        for (int k = 0; k < 2; ++k) {
            for (int x = 0; x < 5; ++x) {
                EXPECT_EQ(buffers[c.dst][(toK + k) * 100 + toX + x], static_cast<uint32_t>(c.src << 24 | ((fromK + k) * 100 + fromX + x)))
                    << c.op;
            }
        }
    }
    // A corner near the edge copies only what lies on the screen.
    window(0, 9, 0, 1);
    // From corner 95, 19 only five columns and one row are on the screen, so the last pixel copied
    // is window column 4 of row 0.
    send(56, {1, 1, halves(95, 19)});
    EXPECT_EQ(frameStore.altFrame[19 * 100 + 99], frameStore.frame[4]);
}

// Format 1 on a physical screen with an alpha plane: alpha goes to the
// plane and comes back from it.
TEST_F(WindowOps, FormatOneWithTheAlphaBuffer) {
    screen(100, 20, 100, 40);
    PNalloc_buffer(BUF_ALPHA);
    // The plane is indexed below with one byte per pixel, which holds only for a step of 1.
    ASSERT_EQ(frameStore.alphaStep, 1);
    send(28, {1});
    send(60, {halves(3, 2), 0x7F010203u, 0x80040506u});
    EXPECT_EQ(frameStore.alpha[2 * 100 + 3], 0x7F);
    EXPECT_EQ(frameStore.alpha[2 * 100 + 4], 0x80);
    frameRow(2)[3] &= 0x00FFFFFFu;  // the word's own byte 3 is not the alpha
    uint32_t out[2] = {};
    EXPECT_EQ(transfer_readRow(3, 2, out, 2), 2);
    EXPECT_EQ(out[0], 0x7F010203u);
    EXPECT_EQ(out[1], 0x80040506u);
    // Into the external buffer: words only, the plane untouched.
    send(28, {0x81});
    ASSERT_NE(frameStore.external, nullptr);
    send(60, {halves(3, 2), 0x11000000u});
    EXPECT_EQ(frameStore.external[2 * 100 + 3], 0x11000000u);
    EXPECT_EQ(frameStore.alpha[2 * 100 + 3], 0x7F);
}

TEST_F(WindowOps, OperationsPushTheirRowsToTheHost) {
    ASSERT_EQ(vennadokTest_openView(1, 100, 20), 0);
    artCall<195>(zelWindow_viewWindowGet(1));
    PNalloc_buffer(BUF_ALT_FRAME);
    window(10, 14, 2, 4);
    // Counts the rows pushed to the host by looking for the row-drawing function among the
    // recorded calls; the record must be cleared before each message.
    auto rows = [] {
        size_t n = 0;
        for (size_t i = 0; i < vennadokTest_callCount(); ++i) {
            if (std::strcmp(vennadokTest_call(i)->function, "zelDither_drawClipRowRGB") == 0) ++n;
        }
        return n;
    };
    // Window rows 2 to 4 make three rows, while the alpha clear pushes none. The copy with its
    // corner at row 18 finds only rows 18 and 19 on the screen, hence two.
    const struct {
        int opcode;
        std::vector<uint32_t> words;
        size_t rows;
    } cases[] = {{76, {}, 3}, {80, {}, 0}, {44, std::vector<uint32_t>(8, 0), 3}, {56, {1}, 3}, {56, {0, 1, halves(0, 18)}, 2},
                 {92, std::vector<uint32_t>(10, 0), 3}};
    for (const auto& c : cases) {
        vennadokTest_clearCalls();
        send(c.opcode, c.words);
        EXPECT_EQ(rows(), c.rows) << c.opcode;
    }
    // With hostOutput at 0 the same messages must push no rows at all.
    nodeLink.hostOutput = 0;
    vennadokTest_clearCalls();
    send(76, {});
    send(56, {1});
    EXPECT_EQ(rows(), 0u);
}

TEST_F(WindowOps, CommandTableWritesAndReadsRows) {
    // The rows below have 600 pixels and start at column 50, which the 100-column screen could not
    // hold.
    ASSERT_EQ(artCall<131>(700, 4), 0);
    ASSERT_EQ(frameStore.width, 700);
    // Format 2 pixels travel as frame-order words.
    std::vector<uint8_t> rgb(600 * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 13);
    artCall<106>(50, 2, rgb.data(), 600, 2);
    for (int i = 0; i < 600; ++i) {
        ASSERT_EQ(frameRow(2)[50 + i], static_cast<uint32_t>(rgb[3 * i] | rgb[3 * i + 1] << 8 | rgb[3 * i + 2] << 16)) << i;
    }
    std::vector<uint8_t> back(600 * 3);
    EXPECT_EQ(artCall<108>(50, 2, back.data(), 600, 2), 600);
    EXPECT_EQ(back, rgb);
    // Format 1 both ways; the count is clipped to the screen.
    std::vector<uint32_t> words(40);
    for (uint32_t i = 0; i < 40; ++i) words[i] = 0x80000000u | i;
    // From column 680 of 700 only twenty of the forty pixels fit, and reading reports that clipped
    // count.
    artCall<106>(680, 1, words.data(), 40, 1);
    std::vector<uint32_t> read(40, 0);
    EXPECT_EQ(artCall<108>(680, 1, read.data(), 40, 1), 20);
    EXPECT_EQ(std::vector<uint32_t>(read.begin(), read.begin() + 20), std::vector<uint32_t>(words.begin(), words.begin() + 20));
    EXPECT_EQ(artCall<108>(680, 1, read.data(), 40, 15), 20);
    // Format 11: planar bytes, ceil(3 n / 4) words.
    std::vector<uint32_t> planar(8, 0xFFFFFFFFu);
    // Five pixels make fifteen planar bytes, rounded up to four words. The five reds fill the
    // first word and the low byte of the second. The array starts as all ones so that an uncleared
    // last byte would show.
    EXPECT_EQ(artCall<108>(680, 1, planar.data(), 5, 11), 4);
    EXPECT_EQ(planar[0], 0x03020100u) << "the reds";
    EXPECT_EQ(planar[1] & 0xFF, 0x04u);
    EXPECT_EQ(planar[3] & 0xFFFFFF00u, 0u) << "the last word's rest is zero";
    vennadokTest_clearStderr();
    EXPECT_EQ(artCall<108>(0, 0, read.data(), 4, 19), 0);
    EXPECT_STREQ(vennadokTest_stderrText(), "get_scan_line: cannot get requested format\n");
    // Formats 14 and 15 go as they are; others send the format word only.
    artCall<106>(0, 3, words.data(), 2, 15);
    EXPECT_EQ(frameRow(3)[1], words[1]);
    // Had format 7 sent its pixels, column 1 would now hold words[6]; it keeps the value of the
    // call before.
    artCall<106>(0, 3, words.data() + 5, 2, 7);
    EXPECT_EQ(frameRow(3)[1], words[1]);
}

}  // namespace
}  // namespace renderertest
