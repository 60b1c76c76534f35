// Lines and points through the board link into the real frame store: the
// design's cases sent as opcode 228, 200 and 204 messages in the current
// colour, the line set and point routine chosen by the mode words 124 and
// 128, the depth buffer the buffer mode brings, every written pixel handed
// to the host at once (and none while host output is off), no frame store
// drawing nothing; and points, and lines by move and draw (slots 73, 74),
// drawn through glistova.so by artscene.
#include "pixel_fixture.h"
#include "line_reference.h"

#include "art_glue.h"
#include "node_link.h"
#include "pixel_state.h"
#include "pixel_frame.h"
#include "pixel_lines_state.h"
#include "pixel_triangles.h"
#include "pixel_node.h"
#include "vennadok.h"
#include "vennadok_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace renderertest {
namespace {

constexpr int kW = 32, kH = 24;
constexpr uint32_t kRed = 0x0000c8u;  // (200, 0, 0)

uint32_t f(float v) { return std::bit_cast<uint32_t>(v); }

using Pixels = std::map<std::pair<int, int>, uint32_t>;

class PixelLineBoard : public PixelNode {
protected:
    void SetUp() override {
        PixelNode::SetUp();
        nodeLink.hostOutput = 0;
        screen(kW, kH, 0, 0, true);
        ASSERT_NE(frameStore.frame, nullptr);
        clear();
        send(72, {kRed});
    }
    void TearDown() override {
        artGlue.drawingTarget = nullptr;
        PixelNode::TearDown();
    }
    // Every pixel of the frame that is not 0.
    static Pixels drawn() {
        Pixels p;
        for (int k = 0; k <= frameStore.lastRow; ++k) {
            for (int x = 0; x <= frameStore.lastColumn; ++x) {
                if (frameRow(k)[x] != 0) p[{x, k}] = frameRow(k)[x];
            }
        }
        return p;
    }
    static void clear() {
        for (int k = 0; k <= frameStore.lastRow; ++k) {
            for (int x = 0; x <= frameStore.lastColumn; ++x) frameRow(k)[x] = 0;
        }
    }
    static float& depthAt(int x, int k) { return frameStore.depth[k * frameStore.width + x]; }
    static void fillDepth(float z) {
        for (int i = 0; i < kW * kH; ++i) frameStore.depth[i] = z;
    }
};

TEST_F(PixelLineBoard, TheDesignsCasesDrawIntoTheFrameStore) {
    const struct {
        const char* what;
        int opcode;
        std::vector<uint32_t> words;
        Pixels expected;
    } cases[] = {
        {"horizontal line as class 1", 228,
         {f(1), f(2), f(2 + 1.0f / 1024), f(1), f(4096), f(5), f(1.0f / 4096)},
         {{{1, 2}, kRed}, {{2, 2}, kRed}, {{3, 2}, kRed}, {{4, 2}, kRed}, {{5, 2}, kRed}}},
        {"diagonal as class 0", 228, {f(0), f(0), f(1), f(0), f(1)}, {{{0, 0}, kRed}, {{1, 1}, kRed}}},
        {"point as class 3", 228, {f(3), f(4.4f), f(4.4f), f(3.6f)}, {{{4, 4}, kRed}}},
        {"point", 200, {f(3.6f), f(4.4f)}, {{{4, 4}, kRed}}},
        {"point with its own colour", 204, {f(7.2f), f(1.6f), 0x00ff00u}, {{{7, 2}, 0x00ff00u}}},
        {"short line", 228, {f(0), f(0), f(1), f(0)}, {}},
        {"unknown class", 228, {f(5), f(0), f(1), f(0), f(1), f(1), f(1)}, {}},
        {"point outside", 204, {f(40), f(4), 0xffu}, {}},
        {"short point", 200, {f(3)}, {}},
    };
    for (const auto& c : cases) {
        clear();
        send(c.opcode, c.words);
        EXPECT_EQ(drawn(), c.expected) << c.what;
    }
}

TEST_F(PixelLineBoard, ModeWordsChooseTheRoutinesAndBringTheDepthBuffer) {
    EXPECT_EQ(pixel_lineSet(), LINES_PLAIN);
    EXPECT_EQ(pixel_pointRoutine(), POINT_PLAIN);
    ASSERT_EQ(frameStore.depth, nullptr);
    send(124, {0});
    EXPECT_EQ(frameStore.depth, nullptr) << "mode 0 never allocates";
    send(124, {kModeLineDepth});
    ASSERT_NE(frameStore.depth, nullptr);
    EXPECT_EQ(pixel_lineSet(), LINES_DEPTH);
    EXPECT_EQ(pixel_pointRoutine(), POINT_DEPTH);
    const struct {
        uint32_t antialias, buffer;
        PixelLineSet lines;
        PixelPointKind points;
    } table[] = {
        {0, 0, LINES_PLAIN, POINT_PLAIN},
        {kAntialiasPoints, 0, LINES_PLAIN, POINT_ANTIALIASED},
        {kAntialiasLines, 0, LINES_ANTIALIASED, POINT_PLAIN},
        {3, kModeLineDepth, LINES_ANTIALIASED_DEPTH, POINT_ANTIALIASED_DEPTH},
        {0, kModeTriangleDepth, LINES_PLAIN, POINT_PLAIN},
        {kAntialiasLines, kModeLineDepth | 0x8, LINES_ANTIALIASED_DEPTH, POINT_DEPTH},
    };
    for (const auto& t : table) {
        send(124, {t.buffer});
        send(128, {t.antialias});
        EXPECT_EQ(pixel_lineSet(), t.lines) << t.antialias << " " << t.buffer;
        EXPECT_EQ(pixel_pointRoutine(), t.points) << t.antialias << " " << t.buffer;
        // The order of the two messages does not matter.
        send(128, {t.antialias});
        send(124, {t.buffer});
        EXPECT_EQ(pixel_lineSet(), t.lines);
        EXPECT_EQ(pixel_pointRoutine(), t.points);
    }
    EXPECT_EQ(drawingState.bufferMode, 0xa) << "bits 0-3 stored";
}

TEST_F(PixelLineBoard, AntialiasedLinesWithDepthDrawOnlyPoints) {
    send(124, {kModeLineDepth});
    send(128, {3});
    fillDepth(1.0f);
    send(228, {f(0), f(0), f(5), f(1), f(0.5f), f(0), f(0), f(0.5f), f(0), f(0)});
    EXPECT_TRUE(drawn().empty());
    send(200, {f(10.3f), f(5.5f), f(0.5f)});
    const Pixels p = drawn();
    ASSERT_EQ(p.size(), 2u);
    // Weights 1 - g and g with g = |x - 11| in float: 0.3 and just under
    // 0.7, converted toward zero.
    const float g = std::fabs(10.3f - 11.0f);
    EXPECT_EQ(p.at({10, 5}), static_cast<uint32_t>(200 * (1 - g)));
    EXPECT_EQ(p.at({11, 5}), static_cast<uint32_t>(200 * g));
    EXPECT_EQ(p.at({11, 5}), 139u);
    EXPECT_EQ(depthAt(10, 5), 0.5f);
}

TEST_F(PixelLineBoard, DepthLinesTestTheRealDepthBuffer) {
    send(124, {kModeLineDepth});
    fillDepth(1.0f);
    // Class 0 from (2, 1) to (2, 6) at depth 0.25.
    const std::vector<uint32_t> line = {f(0), f(1), f(6), f(2), f(0), f(2), f(0), f(0.25f), f(0), f(0)};
    send(228, line);
    EXPECT_EQ(drawn().size(), 6u);
    clear();
    send(228, line);
    EXPECT_EQ(drawn().size(), 6u) << "equal depths pass";
    clear();
    depthAt(2, 3) = 0.1f;
    send(228, line);
    EXPECT_EQ(drawn().size(), 5u);
    EXPECT_EQ(drawn().count({2, 3}), 0u);
    // Without a depth buffer (its allocation failed) the routine draws untested.
    pixel_releaseBuffers(BUF_DEPTH);
    ASSERT_EQ(frameStore.depth, nullptr);
    clear();
    send(228, line);
    EXPECT_EQ(drawn().size(), 6u);
}

TEST_F(PixelLineBoard, AntialiasedChannelsMixWithTheOldPixel) {
    send(128, {kAntialiasPoints});
    send(72, {200u | (100u << 8) | (50u << 16)});
    frameRow(5)[10] = 100u | (0xffu << 24);
    send(200, {f(10.3f), f(5.5f)});
    // old x (1 - r) + c x r, toward zero; byte 3 stays.
    const float r = 0.3f;
    const auto mix = [&](float old, float c) { return static_cast<uint32_t>(old * (1 - r) + c * r); };
    EXPECT_EQ(frameRow(5)[10], mix(100, 200) | (mix(0, 100) << 8) | (mix(0, 50) << 16) | (0xffu << 24));
}

TEST_F(PixelLineBoard, EveryWrittenPixelGoesToTheHostAtOnce) {
    ASSERT_EQ(vennadokTest_openView(2, kW, kH), 0);
    artGlue.drawingTarget = zelWindow_viewWindowGet(2);
    nodeLink.hostOutput = 1;
    vennadokTest_clearCalls();
    send(228, {f(1), f(2), f(2 + 1.0f / 1024), f(1), f(4096), f(5), f(1.0f / 4096)});
    std::vector<std::pair<int, int>> seen;
    for (size_t i = 0; i < vennadokTest_callCount(); ++i) {
        const VennadokTestCall* call = vennadokTest_call(i);
        if (std::string(call->function) == "zelPixel_setByRGB") {
            seen.emplace_back(static_cast<int>(call->words[1]), static_cast<int>(call->words[2]));
        }
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}));
    int32_t w = 0, h = 0;
    const uint32_t* canvas = vennadokTest_canvas(artGlue.drawingTarget, &w, &h);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas[2 * w + 3] & 0xffffffu, kRed);
    // Host output off: the frame store fills, the host hears nothing.
    nodeLink.hostOutput = 0;
    vennadokTest_clearCalls();
    send(204, {f(9), f(9), 0xffu});
    EXPECT_EQ(frameRow(9)[9], 0xffu);
    for (size_t i = 0; i < vennadokTest_callCount(); ++i) {
        EXPECT_NE(std::string(vennadokTest_call(i)->function), "zelPixel_setByRGB");
    }
}

TEST_F(PixelLineBoard, NoFrameStoreDrawsNothing) {
    send(16, {0, 0});
    ASSERT_EQ(frameStore.frame, nullptr);
    send(228, {f(0), f(0), f(1), f(0), f(1)});
    send(200, {f(1), f(1)});
    send(204, {f(1), f(1), 1u});
    send(128, {3});
    send(200, {f(1), f(1)});
    SUCCEED();
}

// Points and colours sent through glistova.so by an artscene script (the
// pipe node's transforms, then the pixel node), seen in the host view's
// canvas.
TEST_F(PixelLineBoard, ArtscenePointsReachTheHostView) {
    writeFile("points.art",
              "1 0\n"
              "view 1\n"
              "131 32 24\n"
              "134 0 32 0 24\n"          // viewport over the screen
              "91 0 32 24 0\n"           // ortho 2D: design units are pixels, y down
              "115 0.785 0 0\n"          // current colour (200, 0, 0), opcode 68
              "87 3.6 4.4 0\n"           // point, opcode 200
              "110 1\n"                  // antialiased points, opcode 128
              "87 10.3 5.5 0\n"
              "png points.png\n");
    const std::string command = "cd '" + dir.string() + "' && '" ARTSCENE_PATH "' --size 32x24 points.art "
                                ">out.txt 2>err.txt && /usr/bin/python3 -c \"from PIL import Image; im = "
                                "Image.open('points.png'); print([im.getpixel(p) for p in "
                                "((4, 4), (10, 5), (11, 5), (5, 4))])\" > pil.txt";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile((dir / "err.txt").string());
    EXPECT_EQ(readFile((dir / "pil.txt").string()), "[(200, 0, 0), (60, 0, 0), (139, 0, 0), (0, 0, 0)]\n");
}


// Lines by move and draw (slots 73 and 74, opcodes 224 and 228) through
// glistova.so by artscene: the pipe's set-up gives the design's cases,
// and antialiased lines over a plain one mix old x keep + c x (1 - keep)
// toward zero, with keep from the double-precision reference.
TEST_F(PixelLineBoard, ArtsceneLinesByMoveAndDraw) {
    writeFile("lines.art",
              "1 0\n"
              "view 1\n"
              "131 32 24\n"
              "134 0 32 0 24\n"
              "91 0 32 24 0\n"          // ortho 2D: design units are pixels, y down
              "115 0.8 0 0\n"
              "73 1 2 0\n"              // horizontal (1, 2)-(5, 2)
              "74 5 2 0\n"
              "73 0 0 0\n"              // diagonal (0, 0)-(1, 1)
              "74 1 1 0\n"
              "115 0 0.8 0\n"
              "73 2 18 0\n"             // a plain green row under the antialiased lines
              "74 30 18 0\n"
              "110 2\n"                 // antialiased lines, opcode 128
              "115 0.8 0 0\n"
              "73 4.296875 8.140625 0\n"           // shallow: classes 1 and 2
              "74 26.578125 21.703125 0\n"
              "73 27.453125 6.421875 0\n"
              "74 6.046875 20.171875 0\n"
              "73 20.109375 3.234375 0\n"             // steep: class 0
              "74 17.390625 22.078125 0\n"
              "png lines.png\n");
    const std::string command = "cd '" + dir.string() + "' && '" ARTSCENE_PATH "' --size 32x24 lines.art "
                                ">out.txt 2>err.txt && /usr/bin/python3 -c \"from PIL import Image; "
                                "open('lines.rgb', 'wb').write(Image.open('lines.png').convert('RGB').tobytes())\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile((dir / "err.txt").string());
    const std::string rgb = readFile((dir / "lines.rgb").string());
    ASSERT_EQ(rgb.size(), static_cast<size_t>(kW * kH * 3));
    auto at = [&](int x, int k, int c) { return static_cast<int>(static_cast<uint8_t>(rgb[(k * kW + x) * 3 + c])); };

    // The plain cases: rows 0-2 hold exactly their pixels.
    const std::vector<std::pair<int, int>> plain = {{0, 0}, {1, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}};
    for (int k = 0; k < 3; ++k) {
        for (int x = 0; x < kW; ++x) {
            const bool lit = std::find(plain.begin(), plain.end(), std::pair{x, k}) != plain.end();
            EXPECT_EQ(at(x, k, 0), lit ? 204 : 0) << x << ", " << k;
        }
    }
    // The antialiased lines, each drawn over what was there before it.
    const RefEnds lines[] = {{4.296875, 8.140625, 0, 26.578125, 21.703125, 0},
                              {27.453125, 6.421875, 0, 6.046875, 20.171875, 0},
                              {20.109375, 3.234375, 0, 17.390625, 22.078125, 0}};
    std::vector<double> red(kW * kH, 0), green(kW * kH, 0);
    for (int x = 2; x <= 30; ++x) green[18 * kW + x] = 204;
    for (const RefEnds& e : lines) {
        const auto [cls, record] = refLineRecord(e);
        const RefResult ref = refLine(LINES_ANTIALIASED, cls, record);
        ASSERT_GT(ref.closest, 1e-4) << e.xa;
        for (const auto& [p, v] : ref.pixels) {
            if (p.first < 0 || p.first >= kW || p.second < 0 || p.second >= kH) continue;
            const int i = p.second * kW + p.first;
            red[i] = std::floor(std::clamp(red[i] * v.keep + 204.0 * (1 - v.keep), 0.0, 255.0));
            green[i] = std::floor(std::clamp(green[i] * v.keep, 0.0, 255.0));
        }
    }
    int mixed = 0;
    for (int k = 3; k < kH; ++k) {
        for (int x = 0; x < kW; ++x) {
            const int i = k * kW + x;
            EXPECT_NEAR(at(x, k, 0), red[i], 1) << x << ", " << k;
            EXPECT_NEAR(at(x, k, 1), green[i], 1) << x << ", " << k;
            mixed += red[i] > 0 && green[i] > 0;
        }
    }
    EXPECT_GT(mixed, 2) << "antialiased pixels over the green row";
}

}  // namespace
}  // namespace renderertest
