// The pixel node's drawing state (colours, colour source, blending, the
// colour map, mode words, depth clear value, depth cue, texture alpha test
// and origin) and its cursor: definition, moves, enabling, the saved
// background with and without double buffering, clipping at the edges,
// the host output switch and the run-time services.
#include "pixel_fixture.h"

#include "art_glue.h"
#include "art_table.h"
#include "board_paths.h"
#include "node_link.h"
#include "pixel_node.h"
#include "pixel_state.h"
#include "pixel_textures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace renderertest {
namespace {

using DrawingStateTest = PixelNode;

TEST_F(DrawingStateTest, StartValues) {
    const DrawingState& s = drawingState;
    EXPECT_EQ(s.current.packed, 0u);
    EXPECT_EQ(s.current.red, 0.0f);
    EXPECT_EQ(s.flat.packed, 0u);
    EXPECT_EQ(s.colourSource, 0);
    EXPECT_FALSE(s.blending);
    // The two blend fields are kept as a pair, so no blending means a remaining share of 1, not 0.
    EXPECT_EQ(s.oneMinusBlend, 1.0f);
    EXPECT_EQ(s.colourMap, nullptr);
    EXPECT_EQ(s.bufferMode, 0);
    EXPECT_EQ(s.antialiasMode, 0);
    EXPECT_EQ(s.depthClear, 0.0f);
    EXPECT_EQ(s.alphaTest, 0);
    EXPECT_EQ(cursorState.image, nullptr);
}

TEST_F(DrawingStateTest, EachOpcodeSetsItsState) {
    const DrawingState& s = drawingState;
    // Red is the lowest byte: 0x96 = 150, 0x64 = 100 and 0x32 = 50. The top byte 0x80 stays in the
    // packed word and has no float.
    send(68, {0x80326496u});
    EXPECT_EQ(s.current.packed, 0x80326496u);
    EXPECT_EQ(s.current.red, 150.0f);
    EXPECT_EQ(s.current.green, 100.0f);
    EXPECT_EQ(s.current.blue, 50.0f);
    // Opcode 72 writes the same current colour as opcode 68, with the same byte order.
    send(72, {0x00010203u});
    EXPECT_EQ(s.current.red, 3.0f);
    EXPECT_EQ(s.current.blue, 1.0f);

    // Flat colour: rounded bytes, byte 3 = 0.
    send(172, {fw(254.6f), fw(0.4f), fw(10.0f)});
    // 254.6 rounds to 0xFF in the lowest byte, 0.4 to 0 and 10 to 0x0A in byte 2. The floats keep
    // the unrounded values.
    EXPECT_EQ(s.flat.packed, 0x000A00FFu);
    EXPECT_EQ(s.flat.red, 254.6f);

    // The two words for opcode 176 show that the source is taken from the low half: 0x00030000
    // gives 0 and 0x00010002 gives 2. The alpha test is set and then cleared, so the order of the
    // last two rows matters.
    const struct {
        int opcode;
        uint32_t word;
        const int32_t* field;
        int32_t expected;
    } words[] = {
        {176, 0x00030000u, &s.colourSource, 0}, {176, 0x00010002u, &s.colourSource, 2}, {180, 7, &s.word180, 7},
        {128, 3, &s.antialiasMode, 3},          {556, 1, &s.alphaTest, 1},             {556, 0, &s.alphaTest, 0},
    };
    for (const auto& c : words) {
        send(c.opcode, {c.word});
        EXPECT_EQ(*c.field, c.expected) << c.opcode;
    }

    send(108, {fw(0.25f), fw(0.75f)});
    EXPECT_EQ(s.depthNear, 0.25f);
    EXPECT_EQ(s.depthClear, 0.75f) << "far is the depth clear value";

    send(744, {1, 2, 3});
    EXPECT_EQ(s.textureOrigin[0], 1u);
    EXPECT_EQ(s.textureOrigin[2], 3u);
}

TEST_F(DrawingStateTest, BlendFactorScalesTheFloatsOnly) {
    send(68, {0x00326496u});
    send(68, {0x003264C8u});  // (200, 100, 50)
    send(184, {fw(0.5f)});
    // The factor multiplies floats that are already scaled, so two messages of 0.5 take red from
    // 200 to 100 and then to 50. A new colour message is needed to get back to full strength.
    send(184, {fw(0.5f)});
    const DrawingState& s = drawingState;
    EXPECT_TRUE(s.blending);
    EXPECT_EQ(s.current.red, 50.0f);
    EXPECT_EQ(s.current.green, 25.0f);
    EXPECT_EQ(s.current.blue, 12.5f);
    // The packed word is not scaled, so after a blend message it no longer matches the floats.
    EXPECT_EQ(s.current.packed, 0x003264C8u);
    EXPECT_EQ(s.blend, 0.5f);
    EXPECT_EQ(s.oneMinusBlend, 0.5f);
    send(184, {fw(-0.25f)});
    EXPECT_TRUE(s.blending) << "either sign";
    send(184, {fw(0.0f)});
    EXPECT_FALSE(s.blending);
}

TEST_F(DrawingStateTest, ColourMapKeepsByteThree) {
    // The count from drux() is compared as a difference, so what the fixture itself holds does not
    // matter. It must rise by one for the map and stay there on the second message.
    const size_t before = drux();
    std::vector<uint32_t> words(192);
    auto* bytes = reinterpret_cast<uint8_t*>(words.data());
    // The message packs 256 entries of three bytes, 768 bytes in 192 words, without a fourth byte
    // per entry.
    for (int i = 0; i < 768; ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    send(188, words);
    uint32_t* map = drawingState.colourMap;
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(drux(), before + 1);
    // Byte 3 is marked by hand because the message cannot carry it. The second message must then
    // write around it.
    for (int i = 0; i < 256; ++i) map[i] |= 0xAB000000u;
    for (int i = 0; i < 768; ++i) bytes[i] = static_cast<uint8_t>(255 - i);
    send(188, words);
    EXPECT_EQ(drawingState.colourMap, map) << "created once";
    EXPECT_EQ(drux(), before + 1);
    // Entry i takes bytes 3i to 3i + 2, the first of them lowest. Entry 1 gets 252, 251 and 250,
    // which with the mark gives 0xABFAFBFC.
    for (int i = 0; i < 256; ++i) {
        const uint32_t expected = 0xAB000000u | static_cast<uint32_t>((255 - 3 * i) & 0xFF) |
                                  static_cast<uint32_t>((254 - 3 * i) & 0xFF) << 8 |
                                  static_cast<uint32_t>((253 - 3 * i) & 0xFF) << 16;
        ASSERT_EQ(map[i], expected) << i;
    }
}

TEST_F(DrawingStateTest, ColourMapAllocationFailureSetsStatus) {
    vennadokTest_failAllocation(1);
    send(188, std::vector<uint32_t>(192, 0x01010101u));
    EXPECT_EQ(drawingState.colourMap, nullptr);
    EXPECT_EQ(artCall<2>(), 11) << "status reply through slot 2";
    // Reading the status clears it, so the same failure is reported once.
    EXPECT_EQ(artCall<2>(), 0);
}

TEST_F(DrawingStateTest, BufferModeAllocatesDepthOnlyWhenAsked) {
    screen(64, 32, 64, 32, true);
    send(124, {0});
    EXPECT_EQ(frameStore.depth, nullptr) << "mode 0 never allocates";
    // 0xF4 has bits above the low four. They must not reach bufferMode, which becomes 4.
    send(124, {0xF4});
    ASSERT_NE(frameStore.depth, nullptr);
    EXPECT_EQ(drawingState.bufferMode, 0x4) << "bits 0-3 stored";
    float* depth = frameStore.depth;
    send(124, {0x2});
    // The pointer is compared, not just tested for null, since a second allocation would lose the
    // depth values already written.
    EXPECT_EQ(frameStore.depth, depth) << "the depth buffer is there already";
    // A failed depth allocation: status 11 through slot 2, then 0.
    pixel_releaseBuffers(BUF_DEPTH);
    // The buffer has to be released first: with one in place the mode word allocates nothing, and
    // the forced failure would not be met here.
    vennadokTest_failAllocation(1);
    send(124, {0x4});
    EXPECT_EQ(frameStore.depth, nullptr);
    EXPECT_EQ(artCall<2>(), 11);
    EXPECT_EQ(artCall<2>(), 0);
}

TEST_F(DrawingStateTest, DepthCueBelongsToTheContext) {
    // Seven floats arrive and an eighth is derived from the first four. It is the slope over the
    // depth range, (1.0 - 0.2) / (5 - 1) = 0.2.
    send(728, {fw(1), fw(5), fw(0.2f), fw(1.0f), fw(0.5f), fw(0.25f), fw(0.125f)});
    const float* cue = pixel_context()->depthCue;
    const float expected[8] = {1, 5, 0.2f, 1.0f, 0.5f, 0.25f, 0.125f, (1.0f - 0.2f) / (5 - 1)};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(cue[i], expected[i]) << i;
    send(724, {4});
    // The context is asked for again, because cue still points into context 0.
    EXPECT_EQ(pixel_context()->depthCue[1], 0.0f) << "a new context has its own";
    // Equal depths: slope 0 instead of a division by zero.
    send(728, {fw(2), fw(2), fw(0), fw(1), 0, 0, 0});
    EXPECT_EQ(pixel_context()->depthCue[7], 0.0f);
    send(724, {0});
    // The slope of context 0 is still 0.2, although context 4 has since had a cue of its own with
    // slope 0.
    EXPECT_FLOAT_EQ(pixel_context()->depthCue[7], 0.2f);
}

// A cursor image of w x h pixels with every bit set (rows padded to 8 bits).
std::vector<uint32_t> solidImage(int w, int h) {
    // A row takes whole bytes: a width of 4 gives a pitch of 8, a width of 45 one of 48.
    const int pitch = (w + 7) & ~7;
    // Rows follow each other without padding to words, and only the total is rounded up. A 16 x 16
    // image has 256 bits, so 8 words, and a 4 x 4 image fits in one.
    std::vector<uint32_t> bits(static_cast<size_t>((pitch * h + 31) / 32), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int bit = y * pitch + x;
            // The leftmost pixel is the highest bit of its word, so the mask shifts down from
            // 0x80000000 as x grows.
            bits[static_cast<size_t>(bit >> 5)] |= 0x80000000u >> (bit & 31);
        }
    }
    return bits;
}

class CursorTest : public PixelNode {
protected:
    // The order is fixed: the frame that paint() fills exists only after screen().
    void SetUp() override {
        PixelNode::SetUp();
        screen(200, 100, 200, 100, true);
        paint();
    }
    // A frame of distinct pixels.
    static void paint() {
        for (int k = 0; k <= frameStore.lastRow; ++k) {
            // Columns stay below 1000, so row and column can be read back from the value: 42092 is
            // row 42, column 92. A pixel restored to the wrong place therefore shows.
            for (int x = 0; x <= frameStore.lastColumn; ++x) frameRow(k)[x] = static_cast<uint32_t>(k * 1000 + x);
        }
    }
    static void define(int w, int h, int ax, int ay) {
        // Height comes before width and the anchor's y before its x, the reverse of the position
        // word, which is halves(x, y).
        std::vector<uint32_t> words{halves(h, w), halves(ay, ax)};
        const std::vector<uint32_t> image = solidImage(w, h);
        words.insert(words.end(), image.begin(), image.end());
        send(256, words);
    }
    // The columns of row k the cursor colour covers.
    static std::vector<int> covered(int k, uint32_t colour) {
        std::vector<int> xs;
        for (int x = 0; x <= frameStore.lastColumn; ++x) {
            if (frameRow(k)[x] == colour) xs.push_back(x);
        }
        return xs;
    }
    // The host moves the cursor: the area word, then opcode 260 (every send
    // makes the node follow the area word first).
    static void moveTo(int x, int y) {
        // The area word and the message carry the same position, so the poll that goes with a send
        // and the message itself agree on where the cursor is.
        ppmArea_setCursor(halves(x, y));
        send(260, {halves(x, y)});
    }
    static size_t pixelCalls(const char* function) {
        size_t n = 0;
        for (size_t i = 0; i < vennadokTest_callCount(); ++i) {
            if (std::strcmp(vennadokTest_call(i)->function, function) == 0) ++n;
        }
        return n;
    }
    // The largest painted value is 99 * 1000 + 199 = 99199, far below this colour, so covered()
    // cannot take a background pixel for the cursor.
    static constexpr uint32_t kColour = 0x00FF00FFu;
};

TEST_F(CursorTest, MovesByItsAnchor) {
    const std::vector<uint32_t> before = frame();
    // The cursor is drawn in the current drawing colour, so the colour is sent before the
    // definition.
    send(68, {kColour});
    define(16, 16, 8, 8);
    EXPECT_NE(cursorState.image, nullptr);
    EXPECT_FALSE(cursorState.drawn) << "not requested yet";
    send(264, {1});
    EXPECT_TRUE(cursorState.drawn);
    EXPECT_EQ(cursorState.colour, kColour);
    moveTo(100, 50);
    // The anchor is subtracted from the position: 100 - 8 = 92 and 50 - 8 = 42. With 16 pixels
    // each way the cursor covers columns 92 to 107 and rows 42 to 57, and the checks below look at
    // both corners and their outer neighbours.
    EXPECT_EQ(cursorState.left, 92);
    EXPECT_EQ(cursorState.top, 42);
    EXPECT_EQ(frameRow(42)[92], kColour) << "top-left pixel";
    EXPECT_EQ(frameRow(42)[91], before[42 * 200 + 91]);
    EXPECT_EQ(frameRow(41)[92], before[41 * 200 + 92]);
    EXPECT_EQ(frameRow(57)[107], kColour) << "bottom-right pixel";
    EXPECT_EQ(frameRow(58)[107], before[58 * 200 + 107]);
    EXPECT_EQ(frameRow(57)[108], before[57 * 200 + 108]);

    // The same position again: background restored and saved anew.
    frameRow(42)[93] = 0x12345678u;  // drawn over the cursor meanwhile
    // The move must restore before it saves. If it saved first, the cursor's own pixels would
    // become the background and the hide below would leave them in the frame. The restore also
    // discards the pixel written in between.
    moveTo(100, 50);
    EXPECT_EQ(frameRow(42)[93], kColour);
    send(264, {0});
    EXPECT_FALSE(cursorState.drawn);
    EXPECT_EQ(frame(), before) << "the hide restored, the show saved again";
}

TEST_F(CursorTest, HideRestoresTheFrameWithAndWithoutDoubleBuffering) {
    send(68, {kColour});
    send(264, {1});
    define(16, 16, 0, 0);
    for (const bool twoFrames : {false, true}) {
        SCOPED_TRACE(twoFrames);
        send(20, {twoFrames ? 1u : 0u});
        // The cursor is hidden before the frame is repainted. Otherwise the next hide would put
        // saved pixels of the old picture over the new one.
        send(264, {0});
        paint();
        if (twoFrames) {
            for (int k = 0; k <= frameStore.lastRow; ++k) {
                // The second frame gets a different pattern from the first, so background put back
                // into the wrong frame would be noticed.
                for (int x = 0; x < 200; ++x) frameStore.altFrame[k * 200 + x] = static_cast<uint32_t>(7 + k * x);
            }
        }
        const std::vector<uint32_t> front = frame();
        const std::vector<uint32_t> back =
            twoFrames ? std::vector<uint32_t>(frameStore.altFrame, frameStore.altFrame + 200 * 100) : front;
        // With 16 x 16 pixels and the anchor at 0, these positions hang over the left and right
        // edges, and the top and bottom ones below do the same for the rows. All nine combinations
        // include the corners.
        for (const int x : {-5, 20, 190}) {
            for (const int y : {-4, 30, 95}) {
                moveTo(x, y);
                send(264, {1});
                // The clamp picks the first visible pixel: for x = -5 that is column 0.
                EXPECT_EQ(frameRow(std::max(y, 0))[std::max(x, 0)], kColour) << x << " " << y;
                if (twoFrames) {
                    EXPECT_EQ(frameStore.altFrame[std::max(y, 0) * 200 + std::max(x, 0)], kColour);
                }
                send(264, {0});
                EXPECT_EQ(frame(), front) << x << " " << y;
                if (twoFrames) {
                    EXPECT_EQ(std::vector<uint32_t>(frameStore.altFrame, frameStore.altFrame + 200 * 100), back);
                }
            }
        }
        // Double buffering changes take the cursor off and put it back.
        send(264, {1});
        // The mode is changed and changed back with the cursor showing, so a cursor left in the
        // frame, or saved as background during either change, would appear after the final hide.
        send(20, {twoFrames ? 0u : 1u});
        EXPECT_TRUE(cursorState.drawn);
        send(20, {twoFrames ? 1u : 0u});
        send(264, {0});
        EXPECT_EQ(frame(), front);
    }
}

TEST_F(CursorTest, EdgesSaveOnlyTheVisiblePart) {
    send(68, {kColour});
    send(264, {1});
    define(16, 4, 0, 0);
    // Partly left of column 0: only the 11 visible columns are saved.
    moveTo(-5, 10);
    // Of 16 columns starting at -5, the columns 0 to 10 are visible, which makes 11.
    EXPECT_EQ(covered(10, kColour), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(cursorState.saves[0][0], 10u * 1000) << "the first saved pixel is column 0";
    // The saved rows are packed at the visible width. A fixed spacing of 16 would put row 11 at
    // index 16 instead.
    EXPECT_EQ(cursorState.saves[0][11], 11u * 1000) << "the next row follows at 11 pixels";
    // Over the right edge: the last column is saved and restored too.
    moveTo(190, 20);
    EXPECT_EQ(covered(20, kColour).back(), 199);
    send(264, {0});
    EXPECT_EQ(frameRow(20)[199], 20u * 1000 + 199) << "no trace at the last column";
    // Row 23 is the last of the four rows from 20, so the restore is checked at both ends of the
    // column.
    EXPECT_EQ(frameRow(23)[199], 23u * 1000 + 199);
    // Over the bottom: the last row is drawn and restored.
    send(264, {1});
    moveTo(50, 98);
    // From row 98 just two of the four rows fit, and row 99 is the last in the frame.
    EXPECT_EQ(frameRow(99)[50], kColour);
    send(264, {0});
    EXPECT_EQ(frameRow(99)[50], 99u * 1000 + 50);
}

TEST_F(CursorTest, RefusedAndFailedDefinitionsLeaveNoCursor) {
    // Showing is requested before any definition, so a definition that wrongly succeeded would be
    // drawn at once.
    send(264, {1});
    const size_t before = drux();
    // Fewer image words than 16 rows of 16 bits need (8).
    std::vector<uint32_t> words{halves(16, 16), 0};
    // The two header words are followed by 7 image words, one too few, so the definition must be
    // refused before the image is read past the end of the message.
    words.resize(2 + 7, 0xFFFFFFFFu);
    send(256, words);
    EXPECT_EQ(cursorState.image, nullptr);
    EXPECT_FALSE(cursorState.drawn);
    // The failing allocation selects the stage: the first is the image, the second the save area.
    // In the second case the image already exists and has to be given back, which the drux() check
    // in the loop verifies.
    const struct {
        unsigned failing;
        const char* text;
    } cases[] = {{1, "PNdef_cursor: node 0: Error in cursor malloc - "},
                 {2, "PNdef_cursor: node 0: Error in cursor save area malloc - "}};
    for (const auto& c : cases) {
        // The texts are cleared so that a count of 1 belongs to the current case.
        printedTexts().clear();
        vennadokTest_failAllocation(c.failing);
        define(16, 16, 0, 0);
        EXPECT_EQ(printedCount(c.text), 1) << c.text;
        EXPECT_EQ(cursorState.image, nullptr);
        EXPECT_FALSE(cursorState.drawn);
        EXPECT_EQ(drux(), before);
        // A move after a failed definition must cope with a cursor that has no image, although
        // showing is still requested.
        moveTo(30, 30);
        EXPECT_NE(frameRow(30)[30], drawingState.current.packed) << "nothing drawn";
    }
    // A new definition replaces the old image and save areas.
    define(16, 16, 0, 0);
    EXPECT_EQ(drux(), before + 2);
    define(8, 8, 0, 0);
    // The count stays at two blocks, image and save area, so the replaced pair was released.
    EXPECT_EQ(drux(), before + 2);
}

TEST_F(CursorTest, HostOutputSwitch) {
    ASSERT_EQ(vennadokTest_openView(1, 200, 100), 0);
    void* target = zelWindow_viewWindowGet(1);
    artCall<195>(target);
    int32_t w = 0, h = 0;
    const uint32_t* canvas = vennadokTest_canvas(target, &w, &h);
    ASSERT_NE(canvas, nullptr);
    // The canvas is copied while still blank, since the pointer itself keeps showing the live
    // contents.
    const std::vector<uint32_t> blank(canvas, canvas + w * h);
    send(68, {kColour});
    define(4, 4, 0, 0);

    // ART_WRITE "N": the frame store fills, the host sees no pixel call.
    vennadokTest_setConfig("ART_WRITE", "N");
    pixel_initNode();
    ASSERT_EQ(nodeLink.hostOutput, 0);
    // Calls recorded while the view was set up are dropped, so the counts below belong to the
    // cursor alone.
    vennadokTest_clearCalls();
    send(264, {1});
    moveTo(10, 10);
    send(264, {0});
    send(264, {1});
    EXPECT_EQ(frameRow(10)[10], kColour);
    EXPECT_EQ(pixelCalls("zelPixel_setByRGB") + pixelCalls("zelDither_drawClipRowRGB"), 0u);
    EXPECT_EQ(std::vector<uint32_t>(canvas, canvas + w * h), blank);
    send(264, {0});

    // Output on: set pixels and restored rows go to the host.
    nodeLink.hostOutput = 1;
    vennadokTest_setConfig("ART_WRITE", "1");
    pixel_initNode();
    // The flag was set by hand before the node was initialised again; with a setting other than
    // "N" it must survive that.
    ASSERT_EQ(nodeLink.hostOutput, 1);
    send(264, {1});
    EXPECT_EQ(canvas[10 * w + 10], kColour);
    send(264, {0});
    EXPECT_EQ(canvas[10 * w + 10], 10u * 1000 + 10) << "the restored row";
    // The 4 x 4 cursor has all bits set, which gives 16 calls. The part with output off added none
    // to the count.
    EXPECT_EQ(pixelCalls("zelPixel_setByRGB"), 16u);
    EXPECT_EQ(pixelCalls("zelDither_drawClipRowRGB"), 5u) << "rows 10 to 14 restored";
}

TEST_F(CursorTest, FollowsTheAreaCursorWord) {
    send(68, {kColour});
    define(4, 4, 2, 2);
    send(264, {1});
    ppmArea_setCursor(halves(60, 40));
    send(196, {0, 0});  // any send polls the word
    // The node reports the position word as the host wrote it, not the top-left corner, which the
    // anchor of 2 moves to (58, 38).
    EXPECT_EQ(pixel_cursorPosition(), halves(60, 40));
    EXPECT_EQ(frameRow(38)[58], kColour);
}

// The bitmap routine against a bit-by-bit reference: random images of
// widths across word boundaries, placed inside and across every edge.
TEST_F(CursorTest, BitmapMatchesABitByBitReference) {
    // The fixed seed gives the same images on every run, so a failure can be repeated.
    std::mt19937 rng(11);
    for (const int w : {1, 7, 32, 45, 70}) {
        for (const int h : {1, 9}) {
            const int pitch = (w + 7) & ~7;
            std::vector<uint32_t> bits(static_cast<size_t>((pitch * h + 31) / 32));
            // The padding bits at the row ends are random too, so a routine that drew beyond the
            // width would differ from the reference.
            for (uint32_t& b : bits) b = rng();
            // At (-40, -4) the widths up to 32 lie wholly outside, while a width of 45 leaves 5
            // columns. At (0, -8) a height of 9 leaves its last row, and at (199, 99) a single
            // pixel remains.
            for (const auto& [x, y] : {std::pair{5, 5}, {-3, 0}, {180, 94}, {-40, -4}, {199, 99}, {0, -8}}) {
                paint();
                std::vector<uint32_t> expected = frame();
                for (int r = 0; r < h; ++r) {
                    for (int c = 0; c < w; ++c) {
                        const int bit = r * pitch + c, sx = x + c, sy = y + r;
                        // Clipping comes before the index is formed, because a negative column
                        // would otherwise land in the row above.
                        if (sx < 0 || sx > 199 || sy < 0 || sy > 99) continue;
                        if ((bits[static_cast<size_t>(bit >> 5)] >> (31 - (bit & 31))) & 1) expected[sy * 200 + sx] = 7;
                    }
                }
                pixel_drawBitmap(x, static_cast<float>(y), w, h, bits.data(), 7);
                ASSERT_EQ(frame(), expected) << w << " x " << h << " at " << x << ", " << y;
            }
        }
    }
}

TEST(PixelServices, PauseAndRandom) {
    // The pause reports on standard output, so the capture must start before the call.
    testing::internal::CaptureStdout();
    EXPECT_EQ(pixel_pause(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "error: usleep called\n");
    pixel_seedRandom(5);
    const float first = pixel_random();
    bool varied = false;
    for (int i = 0; i < 1000; ++i) {
        const float r = pixel_random();
        ASSERT_GE(r, 0.0f);
        // Both ends of the range are allowed, so a caller that scales the result to an index has
        // to expect exactly 1.0.
        ASSERT_LE(r, 1.0f);
        varied = varied || r != first;
    }
    EXPECT_TRUE(varied);
    pixel_seedRandom(5);
    // The same seed must restart the sequence from its first value, even after a thousand draws.
    EXPECT_EQ(pixel_random(), first);
}

}  // namespace
}  // namespace renderertest
