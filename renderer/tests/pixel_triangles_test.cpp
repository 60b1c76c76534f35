// Triangles through the board link into the real frame store: the design's
// cases of the trapezoid walk, every routine of the mode table against the
// formula per pixel, the fill rule of quadrilaterals split in two, the
// host output of each routine, bad messages, and coverage, Gouraud colours
// and depth against OSMesa.
#include "pixel_fixture.h"
#include "gl_oracle.h"

#include "art_glue.h"
#include "node_link.h"
#include "pipe_setup.h"
#include "pixel_state.h"
#include "pixel_frame.h"
#include "pixel_node.h"
#include "pixel_samplers.h"
#include "pixel_triangles.h"
#include "vennadok.h"
#include "vennadok_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace renderertest {
namespace {

constexpr int kW = 48, kH = 40;

uint32_t f(float v) { return std::bit_cast<uint32_t>(v); }
uint32_t rgb(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 0) { return r | (g << 8) | (b << 16) | (a << 24); }

// A header: apex x, right and left x at yB (right already less 1), the
// three y values and the four slopes; then planes (a, b, c) each.
std::vector<uint32_t> message(const std::vector<float>& header, const std::vector<float>& planes) {
    std::vector<uint32_t> w;
    for (float v : header) w.push_back(f(v));
    for (float v : planes) w.push_back(f(v));
    return w;
}

// The pipe node's own set-up of window vertices (x, y, z, attributes).
std::vector<uint32_t> setup(std::vector<float> a, std::vector<float> b, std::vector<float> k, int planes, bool depth) {
    float out[kPipeTriangleSetupWords];
    const int n = pipe_setupTriangle(a.data(), b.data(), k.data(), out, planes, depth);
    std::vector<uint32_t> w;
    for (int i = 0; i < n; ++i) w.push_back(f(out[i]));
    return w;
}

// The routine binding that counts its calls per pixel.
std::map<std::pair<int, int>, int> routineCalls;
float routineColour[4] = {0, 0, 0, 0};
void countingRoutine(float* out, const TextureSample* s) {
    ++routineCalls[{static_cast<int>(s->column), static_cast<int>(s->row)}];
    std::memcpy(out, routineColour, sizeof routineColour);
}

class PixelTriangles : public PixelNode {
protected:
    void SetUp() override {
        PixelNode::SetUp();
        nodeLink.hostOutput = 0;
        screen(kW, kH, 0, 0, true);
        ASSERT_NE(frameStore.frame, nullptr);
        fill(0);
        routineCalls.clear();
    }
    void TearDown() override {
        artGlue.drawingTarget = nullptr;
        PixelNode::TearDown();
    }
    static void fill(uint32_t word) {
        for (int k = 0; k <= frameStore.lastRow; ++k) {
            for (int x = 0; x <= frameStore.lastColumn; ++x) frameRow(k)[x] = word;
        }
    }
    static void depthBuffer(float z) {
        send(124, {kModeTriangleDepth});
        ASSERT_NE(frameStore.depth, nullptr);
        for (int i = 0; i < kW * kH; ++i) frameStore.depth[i] = z;
    }
    static float depthAt(int x, int k) { return frameStore.depth[k * kW + x]; }
    static std::set<std::pair<int, int>> written(uint32_t background = 0) {
        std::set<std::pair<int, int>> p;
        for (int k = 0; k <= frameStore.lastRow; ++k) {
            for (int x = 0; x <= frameStore.lastColumn; ++x) {
                if (frameRow(k)[x] != background) p.insert({x, k});
            }
        }
        return p;
    }
    static std::set<int> rowsWritten() {
        std::set<int> rows;
        for (const auto& p : written()) rows.insert(p.second);
        return rows;
    }
    // Defines a binding of caller memory (address above 16384).
    static void defineMemory(const uint32_t* texels, int w, int h) {
        const auto id = reinterpret_cast<uintptr_t>(texels);
        send(152, {static_cast<uint32_t>(id), static_cast<uint32_t>(uint64_t{id} >> 32), static_cast<uint32_t>(w), 0,
                   static_cast<uint32_t>(h), 0});
    }
    static void defineRoutine(TextureRoutine r) {
        const auto id = reinterpret_cast<uintptr_t>(r);
        send(152, {static_cast<uint32_t>(id), static_cast<uint32_t>(uint64_t{id} >> 32), 0, 0, 0, 0});
    }
};

// A wide triangle part over rows 9-5 (edges spreading by 2 pixels a row)
// and a fixed-width part over rows 4-0.
const std::vector<float> kTwoParts = {24, 29, 20, 10, 5, 0, -2, 2, 0, 0};

TEST_F(PixelTriangles, TheDesignsCases) {
    send(72, {rgb(1, 2, 3)});
    send(280, message(kTwoParts, {}));
    EXPECT_EQ(rowsWritten(), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Part 2: right x 29 (already less 1), left 20: columns 20-29.
    for (int k = 0; k <= 4; ++k) {
        EXPECT_EQ(frameRow(k)[19], 0u) << k;
        EXPECT_EQ(frameRow(k)[20], rgb(1, 2, 3)) << k;
        EXPECT_EQ(frameRow(k)[29], rgb(1, 2, 3)) << k;
        EXPECT_EQ(frameRow(k)[30], 0u) << k;
    }
    // Part 1, row 9 (dy 0.5): right 23 + 1 = 24, left 24 - 1 = 23.
    EXPECT_EQ(frameRow(9)[22], 0u);
    EXPECT_EQ(frameRow(9)[23], rgb(1, 2, 3));
    EXPECT_EQ(frameRow(9)[24], rgb(1, 2, 3));
    EXPECT_EQ(frameRow(9)[25], 0u);

    // A right edge equal to the left edge: nothing.
    fill(0);
    send(280, message({10, 9, 10, 8, 2, 0, 0, 0, 0, 0}, {}));
    EXPECT_TRUE(written().empty());

    // Equal depths pass.
    depthBuffer(0.5f);
    send(280, message(kTwoParts, {0, 0, 0.5f}));
    EXPECT_EQ(written().size(), 100u);

    // Gouraud 254.6 writes 255 and -0.4 writes 0.
    send(124, {0});
    fill(0x01010101u);
    send(308, message(kTwoParts, {0, 0, 254.6f, 0, 0, -0.4f, 0, 0, 10.49f}));
    EXPECT_EQ(frameRow(2)[25], rgb(255, 0, 10));

    // Blend 0.25 on old red 200 and new red 100: 125.
    fill(rgb(200, 0, 0, 7));
    send(184, {f(0.25f)});
    send(308, message(kTwoParts, {0, 0, 100, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(frameRow(2)[25], rgb(125, 0, 0, 7));
    send(184, {f(0)});

    // Index 300.2 writes colour map entry 255.
    std::vector<uint32_t> map(192);
    auto* bytes = reinterpret_cast<uint8_t*>(map.data());
    for (int i = 0; i < 256; ++i) {
        bytes[3 * i] = static_cast<uint8_t>(i);
        bytes[3 * i + 1] = 1;
        bytes[3 * i + 2] = static_cast<uint8_t>(255 - i);
    }
    send(188, map);
    fill(0);
    send(344, message(kTwoParts, {0, 0, 0.5f, 0, 0, 300.2f}));
    EXPECT_EQ(frameRow(2)[25], rgb(255, 1, 0));
    send(344, message(kTwoParts, {0, 0, 0.5f, 0, 0, 20.4f}));
    EXPECT_EQ(frameRow(2)[25], rgb(20, 1, 235));
}

TEST_F(PixelTriangles, TexturedPixelFailingTheAlphaTestLeavesPixelAndDepth) {
    const uint32_t texels[4] = {rgb(10, 20, 30, 10), rgb(10, 20, 30, 10), rgb(10, 20, 30, 10), rgb(10, 20, 30, 10)};
    defineMemory(texels, 2, 2);
    send(160, {1});
    send(168, {f(1), f(0)});
    depthBuffer(1.0f);
    const std::vector<float> planes = {0, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f, 0, 0, 0.5f, 0, 0, 1};
    send(556, {1});
    send(324, message(kTwoParts, planes));
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(depthAt(25, 2), 1.0f);
    send(556, {0});
    send(324, message(kTwoParts, planes));
    EXPECT_EQ(frameRow(2)[25], rgb(10, 20, 30));
    EXPECT_EQ(depthAt(25, 2), 0.5f);
}

// Every routine of the mode table at one pixel (column 25 of row 2) over
// an old pixel, against the formula written out here.
TEST_F(PixelTriangles, EveryRoutineOfTheModeTable) {
    const uint32_t old = rgb(200, 100, 50, 9);
    const uint32_t texel = rgb(40, 80, 120, 0);
    const uint32_t texels[1] = {texel};
    defineMemory(texels, 1, 1);
    send(168, {f(0.75f), f(0)});
    send(72, {rgb(10, 20, 30, 4)});
    send(172, {f(60), f(70.4f), f(80.6f)});
    std::vector<uint32_t> map(192, 0);
    reinterpret_cast<uint8_t*>(map.data())[3 * 7] = 99;
    send(188, map);
    const auto round = [](float c) { return static_cast<uint32_t>(std::clamp(c + 0.5f, 0.0f, 255.0f)); };
    const auto blend = [&](float f, float r, float g, float b) {
        return rgb(round(200 * f + r * (1 - f)), round(100 * f + g * (1 - f)), round(50 * f + b * (1 - f)), 9);
    };
    const float tr = 40 * 0.75f + 11 * 0.25f, tg = 80 * 0.75f + 22 * 0.25f, tb = 120 * 0.75f + 33 * 0.25f;
    const struct {
        int mode;
        bool depthBit;
        float blendFactor;
        int colourSource;
        uint32_t expected;
    } cases[] = {
        {0, false, 0, 0, rgb(10, 20, 30, 4)},
        {3, false, 0, 1, rgb(60, 70, 81)},
        {6, false, 0.5f, 1, rgb(60, 70, 81)},  // flat blended without depth is plain
        {9, true, 0, 0, rgb(10, 20, 30, 4)},
        {12, true, 0.5f, 1, blend(0.5f, 60, 70, 81)},  // from the packed bytes
        {7, false, 0, 0, rgb(11, 22, 33)},
        {7, false, 0.5f, 0, blend(0.5f, 11, 22, 33)},
        {7, true, 0, 0, rgb(11, 22, 33)},
        {7, true, 0.25f, 0, blend(0.25f, 11, 22, 33)},
        {11, false, 0, 0, rgb(round(tr), round(tg), round(tb))},
        {11, true, 0.5f, 0, blend(0.5f, tr, tg, tb)},
        {16, false, 0, 0, rgb(99, 0, 0)},
        {16, true, 0.5f, 0, rgb(99, 0, 0)},
    };
    for (const auto& c : cases) {
        send(124, {c.depthBit ? kModeTriangleDepth : 0u});
        send(176, {static_cast<uint32_t>(c.colourSource)});
        send(184, {f(c.blendFactor)});
        if (frameStore.depth != nullptr) {
            for (int i = 0; i < kW * kH; ++i) frameStore.depth[i] = 1.0f;
        }
        // Diffuse role bound again: a routine binding bound earlier swapped entry 11.
        send(160, {1});
        const bool depthPlane = c.depthBit || c.mode == 11 || c.mode == 16;
        std::vector<float> planes;
        if (depthPlane) planes.insert(planes.end(), {0, 0, 0.5f});
        if (c.mode == 7 || c.mode == 11) planes.insert(planes.end(), {0, 0, 11, 0, 0, 22, 0, 0, 33});
        if (c.mode == 11) planes.insert(planes.end(), {0, 0, 0.5f, 0, 0, 0.5f, 0, 0, 1});
        if (c.mode == 16) planes.insert(planes.end(), {0, 0, 7.2f});
        fill(old);
        send(280 + 4 * c.mode, message(kTwoParts, planes));
        EXPECT_EQ(frameRow(2)[25], c.expected) << "mode " << c.mode << " depth " << c.depthBit << " blend " << c.blendFactor;
        if (frameStore.depth != nullptr && depthPlane) {
            EXPECT_EQ(depthAt(25, 2), 0.5f) << "mode " << c.mode;
        }
    }
    // The table itself and the swap of entry 11.
    const TriangleMode* modes = pixel_triangleModes();
    EXPECT_EQ(modes[7].key, 2);
    EXPECT_EQ(modes[11].routines[0], span_texturedImage);
    defineRoutine(countingRoutine);
    send(160, {2});
    EXPECT_EQ(modes[11].routines[0], span_texturedRoutine);
    EXPECT_EQ(modes[11].routines[3], span_texturedRoutineBlended);
    send(160, {1});
    EXPECT_EQ(modes[11].routines[1], span_texturedImageBlended);
}

// Quadrilaterals on the 1/64 grid split along a diagonal: every pixel whose
// centre lies inside is written exactly once (the routine binding counts
// its calls), except centres within 0.001 of the shared edge.
TEST_F(PixelTriangles, SplitQuadrilateralsWriteEveryPixelOnce) {
    defineRoutine(countingRoutine);
    send(160, {1});
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> coord(64, (kH - 1) * 64);
    int quads = 0, pixels = 0;
    while (quads < 200) {
        // A convex quadrilateral: four points around a centre by angle.
        const double cx = coord(gen) / 64.0, cy = coord(gen) / 64.0;
        std::vector<std::pair<double, double>> p;
        for (int i = 0; i < 4; ++i) {
            const double angle = (i + std::uniform_real_distribution<double>(0.1, 0.9)(gen)) * M_PI / 2;
            const double r = std::uniform_real_distribution<double>(2, 12)(gen);
            p.emplace_back(std::round((cx + r * std::cos(angle)) * 64) / 64, std::round((cy + r * std::sin(angle)) * 64) / 64);
        }
        bool inside = true;
        for (const auto& [x, y] : p) inside = inside && x >= 0 && y >= 0 && x <= kW && y <= kH;
        // Convex only, so the split along 0-2 gives two triangles side by side.
        int positive = 0;
        for (int i = 0; i < 4; ++i) {
            const auto& a = p[i];
            const auto& b = p[(i + 1) % 4];
            const auto& c = p[(i + 2) % 4];
            positive += (b.first - a.first) * (c.second - b.second) - (b.second - a.second) * (c.first - b.first) > 0;
        }
        if (!inside || (positive != 0 && positive != 4)) continue;
        const double orientation = positive == 4 ? 1 : -1;
        ++quads;
        routineCalls.clear();
        const auto vertex = [&](int i) {
            return std::vector<float>{static_cast<float>(p[i].first), static_cast<float>(p[i].second), 0.5f, 0, 0, 0, 0, 0, 1};
        };
        for (const auto& tri : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
            const auto words = setup(vertex(tri[0]), vertex(tri[1]), vertex(tri[2]), 6, true);
            if (!words.empty()) send(324, words);
        }
        const auto side = [&](int a, int b, double x, double y) {
            return (p[b].first - p[a].first) * (y - p[a].second) - (p[b].second - p[a].second) * (x - p[a].first);
        };
        for (int k = 0; k < kH; ++k) {
            for (int x = 0; x < kW; ++x) {
                const double px = x + 0.5, py = k + 0.5;
                double s[4];
                bool in = true, onEdge = false;
                for (int e = 0; e < 4; ++e) {
                    s[e] = side(e, (e + 1) % 4, px, py);
                    const double len = std::hypot(p[(e + 1) % 4].first - p[e].first, p[(e + 1) % 4].second - p[e].second);
                    onEdge = onEdge || std::fabs(s[e]) / len < 0.001;
                    in = in && s[e] * orientation > 0;
                }
                const double diagonal = side(0, 2, px, py) / std::hypot(p[2].first - p[0].first, p[2].second - p[0].second);
                if (onEdge || std::fabs(diagonal) < 0.001) continue;
                const auto it = routineCalls.find({x, k});
                const int calls = it == routineCalls.end() ? 0 : it->second;
                EXPECT_EQ(calls, in ? 1 : 0) << "pixel " << x << "," << k << " quad " << quads;
                pixels += in;
            }
        }
    }
    EXPECT_GT(pixels, 5000);
}

// Which host calls each routine makes for one triangle of 10 rows.
TEST_F(PixelTriangles, HostOutputPerRoutine) {
    ASSERT_EQ(vennadokTest_openView(1, kW, kH), 0);
    artGlue.drawingTarget = zelWindow_viewWindowGet(1);
    nodeLink.hostOutput = 1;
    const uint32_t texels[1] = {rgb(1, 1, 1)};
    defineMemory(texels, 1, 1);
    send(160, {1});
    std::vector<uint32_t> map(192, 0);
    send(188, map);
    const std::vector<float> z = {0, 0, 0.5f}, colour = {0, 0, 1, 0, 0, 2, 0, 0, 3},
                             st = {0, 0, 0.5f, 0, 0, 0.5f, 0, 0, 1};
    const auto cat = [](std::vector<std::vector<float>> parts) {
        std::vector<float> out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const struct {
        const char* what;
        int opcode;
        bool depth;
        float blend;
        std::vector<float> planes;
        int rows, pixels;
    } cases[] = {
        {"flat", 280, false, 0, {}, 10, 0},
        {"flat depth", 280, true, 0, z, 10, 0},
        {"flat depth blended", 280, true, 0.5f, z, 10, 0},
        {"Gouraud", 308, false, 0, colour, 10, 0},
        {"Gouraud depth", 308, true, 0, cat({z, colour}), 10, 0},
        {"textured image", 324, false, 0, cat({z, colour, st}), 0, 100},
        {"textured image blended", 324, false, 0.5f, cat({z, colour, st}), 10, 0},
        {"index", 344, false, 0, cat({z, {0, 0, 1}}), 10, 0},
    };
    for (const auto& c : cases) {
        send(124, {c.depth ? kModeTriangleDepth : 0u});
        if (frameStore.depth != nullptr) {
            for (int i = 0; i < kW * kH; ++i) frameStore.depth[i] = 1.0f;
        }
        send(184, {f(c.blend)});
        vennadokTest_clearCalls();
        send(c.opcode, message(kTwoParts, c.planes));
        int rows = 0, pixels = 0, rowPixels = 0;
        for (size_t i = 0; i < vennadokTest_callCount(); ++i) {
            const VennadokTestCall* call = vennadokTest_call(i);
            const std::string name = call->function;
            if (name == "zelDither_drawClipRowRGB") {
                ++rows;
                rowPixels += static_cast<int>(call->words[2] - call->words[1] + 1);
            }
            if (name == "zelPixel_setByRGB") ++pixels;
        }
        EXPECT_EQ(rows, c.rows) << c.what;
        EXPECT_EQ(pixels, c.pixels) << c.what;
        if (c.rows > 0) {
            EXPECT_EQ(rowPixels, 100) << c.what;
        }
        // Depth routines after a row in which no pixel passed send nothing.
        if (c.depth) {
            vennadokTest_clearCalls();
            send(c.opcode, message(kTwoParts, c.planes));
            for (int i = 0; i < kW * kH; ++i) frameStore.depth[i] = 0.0f;
            vennadokTest_clearCalls();
            send(c.opcode, message(kTwoParts, c.planes));
            EXPECT_EQ(vennadokTest_callCount(), 0u) << c.what;
        }
    }
    // Single-row mode: flat depth hands each pixel at once.
    send(124, {0});
    screen(kW, kH, 0, 1, true);
    ASSERT_EQ(frameStore.rowBytes, 0);
    send(124, {kModeTriangleDepth});
    ASSERT_NE(frameStore.depth, nullptr);
    for (int x = 0; x < kW; ++x) frameStore.depth[x] = 1.0f;
    vennadokTest_clearCalls();
    send(280, message({24, 24, 24, 3, 2, 2, -4, 4, 0, 0}, z));  // one row: columns 22-25
    int pixels = 0, rows = 0;
    for (size_t i = 0; i < vennadokTest_callCount(); ++i) {
        const std::string name = vennadokTest_call(i)->function;
        pixels += name == "zelPixel_setByRGB";
        rows += name == "zelDither_drawClipRowRGB";
    }
    EXPECT_EQ(pixels, 4);
    EXPECT_EQ(rows, 0);
}

TEST_F(PixelTriangles, BadMessagesDrawNothingOutsideTheFrameStore) {
    send(72, {rgb(9, 9, 9)});
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        int opcode;
        std::vector<uint32_t> words;
    } dropped[] = {
        {"short header", 280, message({24, 29, 20, 10, 5, 0, -2, 2, 0}, {})},
        {"Gouraud without its planes", 308, message(kTwoParts, {0, 0, 1, 0, 0, 2})},
        {"index without its intensity", 344, message(kTwoParts, {0, 0, 1})},
        {"textured without 1/w", 324, message(kTwoParts, std::vector<float>(18, 0))},
        {"infinite slope", 280, message({24, 29, 20, 10, 5, 0, -inf, 2, 0, 0}, {})},
        {"NaN y", 280, message({24, 29, 20, nan, 5, 0, -2, 2, 0, 0}, {})},
    };
    for (const auto& d : dropped) {
        send(d.opcode, d.words);
        EXPECT_TRUE(written().empty()) << d.what;
    }
    // Huge triangles are cut to the frame store (and take no time).
    send(280, message({24, 1e9f, -1e9f, 1e9f, 1e9f - 1, -1e9f, -1e8f, 1e8f, 0, 0}, {}));
    EXPECT_EQ(written().size(), static_cast<size_t>(kW * kH));
    fill(0);
    send(280, message({-100, -90, -120, 100, 50, -100, 0, 0, 0, 0}, {}));
    EXPECT_TRUE(written().empty());
    // Textured modes without a depth buffer draw untested; without a
    // binding they draw the planes' colour; index without a colour map
    // draws nothing.
    ASSERT_EQ(frameStore.depth, nullptr);
    send(324, message(kTwoParts, {0, 0, 0.5f, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 0.5f, 0, 0, 0.5f, 0, 0, 1}));
    EXPECT_EQ(frameRow(2)[25], rgb(1, 2, 3));
    fill(0);
    send(344, message(kTwoParts, {0, 0, 0.5f, 0, 0, 3}));
    EXPECT_TRUE(written().empty());
    // Shaded modes draw nothing here.
    send(336, message(kTwoParts, std::vector<float>(24, 0)));
    EXPECT_TRUE(written().empty());
}

// OSMesa drawing window coordinates directly: glOrtho with y down, so its
// pixel centres are ours; depth 0-1 as z.
void glWindowSpace() {
    glViewport(0, 0, kW, kH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kW, kH, 0, 1, -1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
}

// GL's pixel (x, row k) of an image read bottom-up.
const uint8_t* glPixel(const std::vector<uint8_t>& image, int x, int k) { return &image[((kH - 1 - k) * kW + x) * 4]; }

// The same window-space triangles drawn by OSMesa (glOrtho with y down, so
// pixel centres agree): covered pixels differ only on edges where the two
// fill rules part, Gouraud colours within 2, depth-tested overlaps
// resolved alike.
TEST_F(PixelTriangles, CoverageColoursAndDepthAgainstOsmesa) {
    if (!glOracle_ready()) GTEST_SKIP() << "no OSMesa context";
    glWindowSpace();
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearDepth(1.0);
    depthBuffer(1.0f);
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> coord(0, kW * 64);
    std::uniform_int_distribution<int> ycoord(0, kH * 64);
    std::uniform_real_distribution<float> channel(0, 255), depth(0.05f, 0.95f);
    std::vector<uint8_t> image(kW * kH * 4);
    int differingPixels = 0, colourOff = 0, triangles = 0, compared = 0;
    for (int scene = 0; scene < 20; ++scene) {
        for (int i = 0; i < kW * kH; ++i) frameStore.depth[i] = 1.0f;
        fill(0);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int t = 0; t < 6; ++t) {
            std::vector<std::vector<float>> v;
            for (int i = 0; i < 3; ++i) {
                v.push_back({coord(gen) / 64.0f, ycoord(gen) / 64.0f, depth(gen), channel(gen), channel(gen), channel(gen)});
            }
            const auto words = setup(v[0], v[1], v[2], 3, true);
            if (words.empty()) continue;
            ++triangles;
            send(308, words);
            glBegin(GL_TRIANGLES);
            for (const auto& p : v) {
                glColor3f(p[3] / 255, p[4] / 255, p[5] / 255);
                glVertex3f(p[0], p[1], 2 * p[2] - 1);
            }
            glEnd();
        }
        glFinish();
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
        for (int k = 0; k < kH; ++k) {
            for (int x = 0; x < kW; ++x) {
                const uint8_t* g = glPixel(image, x, k);
                const uint32_t ours = frameRow(k)[x];
                const bool glCovered = g[0] || g[1] || g[2], ourCovered = ours != 0;
                if (glCovered != ourCovered) {
                    ++differingPixels;
                    continue;
                }
                if (!ourCovered) continue;
                ++compared;
                const int d = std::max({std::abs(int(ours & 0xff) - g[0]), std::abs(int((ours >> 8) & 0xff) - g[1]),
                                        std::abs(int((ours >> 16) & 0xff) - g[2])});
                colourOff += d > 2;
            }
        }
    }
    std::printf("triangles %d, pixels compared %d, coverage differing %d, colours off by more than 2: %d\n", triangles,
                compared, differingPixels, colourOff);
    EXPECT_GT(compared, 3000);
    // Edge pixels only: a small share of what is drawn.
    EXPECT_LT(differingPixels, compared / 20);
    // Colours off by more than 2 only where the nearer triangle differs
    // on a shared edge.
    EXPECT_LT(colourOff, compared / 50);
    glDisable(GL_DEPTH_TEST);
}

// Nearest textures against GL_NEAREST with GL_CLAMP_TO_EDGE: GL samples
// texel floor(s' W), ours trunc(s (W - 1) + 0.5), so GL gets s' = (s (W -
// 1) + 0.5) / W; the texel replaces the colour (blend factor k = 1).
TEST_F(PixelTriangles, NearestTexturesAgainstOsmesa) {
    if (!glOracle_ready()) GTEST_SKIP() << "no OSMesa context";
    constexpr int kTexW = 7, kTexH = 5;
    std::vector<uint32_t> texels(kTexW * kTexH);
    for (int i = 0; i < kTexW * kTexH; ++i) texels[i] = rgb(30 + 6 * i, 250 - 7 * i, 11 * i % 256, 0);
    defineMemory(texels.data(), kTexW, kTexH);
    send(160, {1});
    send(168, {f(1), f(0)});
    glWindowSpace();
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTexW, kTexH, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_TEXTURE_2D);
    std::mt19937 gen(5);
    std::uniform_int_distribution<int> x(0, kW * 64), y(0, kH * 64);
    std::uniform_real_distribution<float> st(0, 0.999f);
    std::vector<uint8_t> image(kW * kH * 4);
    int compared = 0, differing = 0;
    for (int t = 0; t < 40; ++t) {
        std::vector<std::vector<float>> v;
        for (int i = 0; i < 3; ++i) v.push_back({x(gen) / 64.0f, y(gen) / 64.0f, 0.5f, 0, 0, 0, st(gen), st(gen), 1});
        const auto words = setup(v[0], v[1], v[2], 6, true);
        if (words.empty()) continue;
        fill(0);
        send(324, words);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_TRIANGLES);
        for (const auto& p : v) {
            glTexCoord2f((p[6] * (kTexW - 1) + 0.5f) / kTexW, (p[7] * (kTexH - 1) + 0.5f) / kTexH);
            glVertex3f(p[0], p[1], 0);
        }
        glEnd();
        glFinish();
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
        for (int k = 0; k < kH; ++k) {
            for (int px = 0; px < kW; ++px) {
                const uint8_t* g = glPixel(image, px, k);
                const uint32_t ours = frameRow(k)[px];
                if (ours == 0 && g[0] == 0 && g[1] == 0 && g[2] == 0) continue;
                if (ours == 0 || (g[0] == 0 && g[1] == 0 && g[2] == 0)) continue;  // coverage: the test above
                ++compared;
                differing += ours != rgb(g[0], g[1], g[2]);
            }
        }
    }
    glDisable(GL_TEXTURE_2D);
    glDeleteTextures(1, &name);
    std::printf("textured pixels compared %d, texel differing %d\n", compared, differing);
    EXPECT_GT(compared, 2000);
    // Only where the interpolated coordinate lands within rounding of a
    // texel boundary.
    EXPECT_LT(differing, compared / 100);
}

}  // namespace
}  // namespace renderertest
