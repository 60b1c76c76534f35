// The line and point scan converters over a small frame store of the
// test's own (with a guard band the converters must never touch): the
// cases the renderer's design fixes, every routine against the double
// precision reference, the run and depth rules of the column classes, the
// antialiasing weights, messages that are short, out of range or not
// finite, the pipe node's own line set-ups drawn, and plain-line coverage
// against OSMesa's GL_LINES.
#include "gl_oracle.h"
#include "line_reference.h"
#include "node_print.h"
#include "pipe_setup.h"
#include "pixel_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace renderertest {
namespace {

constexpr int kWidth = 48, kHeight = 40, kGuard = 3;
constexpr uint32_t kGuardWord = 0xa5a5a5a5u;

struct HostPixel {
    int32_t buffer, x, y;
    uint32_t word;
};
std::vector<HostPixel> hostPixels;
std::vector<std::string> printed;

void recordPixel(int32_t buffer, int32_t x, int32_t y, uint32_t word) { hostPixels.push_back({buffer, x, y, word}); }
void recordText(const char* text) { printed.emplace_back(text); }

uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

class PixelLines : public ::testing::Test {
 protected:
    void SetUp() override {
        hostPixels.clear();
        printed.clear();
        nodePrint_setHook(recordText);
        store.assign(static_cast<size_t>(kStride) * (kHeight + 2 * kGuard), kGuardWord);
        depthStore.assign(store.size(), std::bit_cast<float>(kGuardWord));
        fill(0, 1.0f);
        raster.frame = reinterpret_cast<uint8_t*>(&store[kGuard * kStride + kGuard]);
        raster.rowStride = kStride * 4;
        raster.depth = reinterpret_cast<uint8_t*>(&depthStore[kGuard * kStride + kGuard]);
        raster.depthStride = kStride * 4;
        raster.lastColumn = kWidth - 1;
        raster.lastRow = kHeight - 1;
        raster.putPixel = recordPixel;
        colour = {rgb(200, 100, 250), 200, 100, 250};
    }
    void TearDown() override {
        nodePrint_setHook(nullptr);
        EXPECT_TRUE(guardIntact());
    }

    // Frame and depth inside the guard band.
    void fill(uint32_t word, float z) {
        for (int k = 0; k < kHeight; ++k) {
            for (int x = 0; x < kWidth; ++x) {
                at(x, k) = word;
                depthAt(x, k) = z;
            }
        }
    }
    uint32_t& at(int x, int k) { return store[(k + kGuard) * kStride + x + kGuard]; }
    float& depthAt(int x, int k) { return depthStore[(k + kGuard) * kStride + x + kGuard]; }
    bool guardIntact() const {
        for (int k = 0; k < kHeight + 2 * kGuard; ++k) {
            for (int x = 0; x < kStride; ++x) {
                const bool inside = k >= kGuard && k < kGuard + kHeight && x >= kGuard && x < kGuard + kWidth;
                if (inside) continue;
                const size_t i = static_cast<size_t>(k) * kStride + x;
                if (store[i] != kGuardWord || std::bit_cast<uint32_t>(depthStore[i]) != kGuardWord) return false;
            }
        }
        return true;
    }
    // The written pixels (column, row) in the order the host saw them.
    std::vector<std::pair<int, int>> written() const {
        std::vector<std::pair<int, int>> out;
        for (const HostPixel& p : hostPixels) out.emplace_back(p.x, p.y);
        return out;
    }
    std::set<std::pair<int, int>> writtenSet() const {
        const auto w = written();
        return {w.begin(), w.end()};
    }

    void drawWords(PixelLineSet set, const std::vector<float>& record, uint32_t cls) {
        std::vector<uint32_t> words{std::bit_cast<uint32_t>(static_cast<float>(cls))};
        for (float f : record) words.push_back(std::bit_cast<uint32_t>(f));
        pixelLines_drawMessage(raster, set, words.data(), static_cast<int>(words.size()), colour);
    }

    static constexpr int kStride = kWidth + 2 * kGuard;
    std::vector<uint32_t> store;
    std::vector<float> depthStore;
    PixelRaster raster;
    PixelColour colour;
};

using Pixels = std::vector<std::pair<int, int>>;

TEST_F(PixelLines, TheDesignsOwnCases) {
    // Horizontal (1, 2)-(5, 2): class 1 with y1 = 2 + 1/1024, slope 4096.
    drawWords(LINES_PLAIN, {2, 2 + 1.0f / 1024, 1, 4096, 5, 1.0f / 4096}, LINE_COLUMN_RISING);
    EXPECT_EQ(written(), (Pixels{{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}));
    hostPixels.clear();
    // (0, 0)-(1, 1) as class 0, slope 1.
    drawWords(LINES_PLAIN, {0, 1, 0, 1}, LINE_ROW_MAJOR);
    EXPECT_EQ(written(), (Pixels{{0, 0}, {1, 1}}));
    hostPixels.clear();
    // Point (3.6, 4.4): column 4, row 4, in the current colour.
    pixelPoints_draw(raster, POINT_PLAIN, 3.6f, 4.4f, 0, colour);
    EXPECT_EQ(written(), (Pixels{{4, 4}}));
    EXPECT_EQ(at(4, 4), colour.packed);
}

TEST_F(PixelLines, DepthLinesDrawOverTheFarValueAndAgainAtTheSameDepth) {
    const std::vector<float> record{3, 9, 2, 3.0f, 20, 1.0f / 3, 0.25f, 0.01f, 0.0035f};
    drawWords(LINES_DEPTH, record, LINE_COLUMN_RISING);
    const auto first = written();
    ASSERT_FALSE(first.empty());
    const RefResult ref = refLine(LINES_DEPTH, LINE_COLUMN_RISING,
                                  {3, 9, 2, 3.0f, 20, 1.0f / 3, 0.25f, 0.01f, 0.0035f});
    EXPECT_EQ(writtenSet().size(), ref.pixels.size());
    hostPixels.clear();
    drawWords(LINES_DEPTH, record, LINE_COLUMN_RISING);
    EXPECT_EQ(written(), first);
    // A nearer line in front hides the same line behind it.
    hostPixels.clear();
    std::vector<float> behind = record;
    behind[6] = 0.5f;
    drawWords(LINES_DEPTH, behind, LINE_COLUMN_RISING);
    EXPECT_TRUE(written().empty());
}

TEST_F(PixelLines, AntialiasedPointSharesItsWeightWithTheRightNeighbour) {
    colour = {rgb(200, 200, 200), 200, 200, 200};
    pixelPoints_draw(raster, POINT_ANTIALIASED, 10.3f, 5.5f, 0, colour);
    EXPECT_EQ(written(), (Pixels{{10, 5}, {11, 5}}));
    EXPECT_NEAR(at(10, 5) & 0xff, 200 * 0.3, 1);
    EXPECT_NEAR(at(11, 5) & 0xff, 200 * 0.7, 1);
    // With depth the test at the left pixel decides for both.
    hostPixels.clear();
    depthAt(10, 5) = 0.1f;
    pixelPoints_draw(raster, POINT_ANTIALIASED_DEPTH, 10.3f, 5.5f, 0.5f, colour);
    EXPECT_TRUE(written().empty());
    pixelPoints_draw(raster, POINT_ANTIALIASED_DEPTH, 10.3f, 5.5f, 0.05f, colour);
    EXPECT_EQ(written(), (Pixels{{10, 5}, {11, 5}}));
    EXPECT_EQ(depthAt(10, 5), 0.05f);
}

TEST_F(PixelLines, AntialiasedDepthSetDrawsOnlyPoints) {
    for (uint32_t cls : {0u, 1u, 2u}) {
        drawWords(LINES_ANTIALIASED_DEPTH, {3, 9, 2, cls == 0 ? 0.5f : 3.0f, 20, 1.0f / 3, 0.25f, 0, 0}, cls);
    }
    EXPECT_TRUE(written().empty());
    drawWords(LINES_ANTIALIASED_DEPTH, {6, 6, 7, 0, 7, 0, 0.5f}, LINE_POINT);
    EXPECT_EQ(written(), (Pixels{{7, 6}}));
    const uint32_t point[] = {std::bit_cast<uint32_t>(12.0f), std::bit_cast<uint32_t>(8.0f),
                              std::bit_cast<uint32_t>(0.5f)};
    pixelPoints_drawMessage(raster, POINT_DEPTH, point, 3, colour);
    EXPECT_EQ(written(), (Pixels{{7, 6}, {12, 8}}));
}

// Random ends on the 1/64 grid, partly outside the frame store; cases whose
// rounding comes within 1e-4 of an integer are drawn again.
RefEnds randomEnds(std::mt19937& gen, uint32_t wantClass) {
    std::uniform_int_distribution<int> coord(-6 * 64, (kWidth + 6) * 64), zed(0, 1 << 20);
    for (;;) {
        RefEnds e{coord(gen) / 64.0, coord(gen) / 64.0, zed(gen) / double(1 << 21),
                  coord(gen) / 64.0, coord(gen) / 64.0, zed(gen) / double(1 << 21)};
        if (refLineRecord(e).first == wantClass) return e;
    }
}

TEST_F(PixelLines, EveryRoutineMatchesTheReference) {
    std::mt19937 gen(40);
    const uint32_t old = rgb(40, 80, 120);
    int compared = 0;
    for (PixelLineSet set : {LINES_PLAIN, LINES_DEPTH, LINES_ANTIALIASED}) {
        for (uint32_t cls : {0u, 1u, 2u}) {
            for (int n = 0; n < 150;) {
                const auto [c, l] = refLineRecord(randomEnds(gen, cls));
                const RefResult ref = refLine(set, c, l);
                if (ref.closest < 1e-4) continue;
                ++n;
                fill(old, 1.0f);
                hostPixels.clear();
                pixelLines_draw(raster, set, c, l, colour);
                std::set<std::pair<int, int>> expected;
                for (const auto& [p, v] : ref.pixels) {
                    if (p.first >= 0 && p.first < kWidth && p.second >= 0 && p.second < kHeight) expected.insert(p);
                }
                ASSERT_EQ(writtenSet(), expected) << "set " << set << " class " << c << " case " << n;
                ASSERT_EQ(written().size(), expected.size()) << "each pixel once";
                for (const auto& p : expected) {
                    const RefPixel& r = ref.pixels.at(p);
                    const uint32_t w = at(p.first, p.second);
                    if (set == LINES_ANTIALIASED) {
                        const double chans[3] = {200, 100, 250}, olds[3] = {40, 80, 120};
                        for (int ch = 0; ch < 3; ++ch) {
                            const double want =
                                std::floor(std::clamp(olds[ch] * r.keep + chans[ch] * (1 - r.keep), 0.0, 255.0));
                            ASSERT_NEAR(double((w >> (8 * ch)) & 0xff), want, 1.0) << p.first << "," << p.second;
                        }
                    } else {
                        ASSERT_EQ(w, colour.packed);
                    }
                    if (set == LINES_DEPTH) {
                        ASSERT_NEAR(depthAt(p.first, p.second), r.z, 1e-4) << p.first << "," << p.second;
                    }
                }
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared, 3 * 3 * 150);
}

TEST_F(PixelLines, ColumnRunsShareBoundaryColumnsAndNeverRunBackwards) {
    std::mt19937 gen(41);
    for (uint32_t cls : {1u, 2u}) {
        for (int n = 0; n < 200; ++n) {
            const auto [c, l] = refLineRecord(randomEnds(gen, cls));
            hostPixels.clear();
            pixelLines_draw(raster, LINES_PLAIN, c, l, colour);
            const auto w = written();
            // Within a row the host sees the run in the class's direction;
            // the next row begins on the column where the last one ended.
            for (size_t i = 1; i < w.size(); ++i) {
                if (w[i].second == w[i - 1].second) {
                    ASSERT_EQ(w[i].first - w[i - 1].first, cls == 1 ? 1 : -1);
                } else {
                    ASSERT_EQ(w[i].second, w[i - 1].second + 1);
                    const bool inside = w[i - 1].first > 0 && w[i - 1].first < kWidth - 1;
                    if (inside) {
                        ASSERT_EQ(w[i].first, w[i - 1].first) << "row " << w[i].second;
                    }
                }
            }
        }
    }
    // A run whose end lies behind its start draws nothing: class 1 with the
    // second end left of the first on the only row.
    hostPixels.clear();
    drawWords(LINES_PLAIN, {2, 2.2f, 10, 4, 6, 0.25f}, LINE_COLUMN_RISING);
    EXPECT_TRUE(written().empty());
    drawWords(LINES_PLAIN, {2, 2.2f, 10, -4, 14, -0.25f}, LINE_COLUMN_FALLING);
    EXPECT_TRUE(written().empty());
}

// A column-major line whose second end lies in the lower half of its row
// (plain) or past the row's middle (depth, antialiased) still reaches that
// end: the last row is the one whose run holds it.
TEST_F(PixelLines, ColumnRunsReachTheSecondEnd) {
    struct Case {
        RefEnds ends;
        int lastColumn;  // the run's far end
    };
    const Case cases[] = {{{0, 0.25, 0.5, 20, 1.4, 0.5}, 20}, {{40, 0.25, 0.5, 20, 1.4, 0.5}, 20},
                          {{0, 0.25, 0.5, 20, 1.2, 0.5}, 20}, {{3, 4, 0.5, 33, 6.7, 0.5}, 33}};
    for (const Case& k : cases) {
        const auto [c, l] = refLineRecord(k.ends);
        ASSERT_NE(c, LINE_ROW_MAJOR);
        for (PixelLineSet set : {LINES_PLAIN, LINES_DEPTH, LINES_ANTIALIASED}) {
            fill(0, 1.0f);
            hostPixels.clear();
            pixelLines_draw(raster, set, c, l, colour);
            int far = c == LINE_COLUMN_RISING ? -1 : kWidth;
            for (const auto& p : written()) far = c == LINE_COLUMN_RISING ? std::max(far, p.first) : std::min(far, p.first);
            // The antialiased run stops a column short of the end.
            const int want = set != LINES_ANTIALIASED ? k.lastColumn : k.lastColumn + (c == LINE_COLUMN_RISING ? -1 : 0);
            EXPECT_EQ(far, want) << "set " << set << " to " << k.ends.xb << "," << k.ends.yb;
        }
    }
}

TEST_F(PixelLines, DepthStepsAlongRunsAndDownRows) {
    // dz/dx along a run and dz/dy per row: a class 2 line (x falling, its
    // record holding -dz/dx) and a class 0 line over the far value.
    const RefEnds ends[] = {{40.3, 3.15, 0.2, 10.35, 9.3, 0.8}, {5.15, 2.3, 0.1, 9.35, 30.2, 0.9}};
    for (const RefEnds& e : ends) {
        fill(0, 1.0f);
        const auto [c, l] = refLineRecord(e);
        pixelLines_draw(raster, LINES_DEPTH, c, l, colour);
        const RefResult ref = refLine(LINES_DEPTH, c, l);
        ASSERT_GT(ref.pixels.size(), 10u);
        ASSERT_GT(ref.closest, 1e-3);
        for (const auto& [p, v] : ref.pixels) {
            EXPECT_EQ(at(p.first, p.second), colour.packed) << p.first << "," << p.second;
            EXPECT_NEAR(depthAt(p.first, p.second), v.z, 1e-5) << p.first << "," << p.second;
            // Along the line the depth follows the ends.
            const double share = (p.second - e.ya) / (e.yb - e.ya);
            EXPECT_NEAR(depthAt(p.first, p.second), e.za + share * (e.zb - e.za), 0.06);
        }
    }
}

// The antialiasing weights over a table of slopes of each class: a lone
// line over black in white shows the weight of every pixel it touches.
TEST_F(PixelLines, AntialiasedWeightsOverSlopes) {
    colour = {rgb(255, 255, 255), 255, 255, 255};
    struct Case {
        RefEnds ends;
        uint32_t cls;
    };
    const Case cases[] = {
        {{4, 2, 0, 9.5, 30, 0}, 0},   {{4, 2, 0, 4, 30, 0}, 0},     {{20, 2, 0, 4.25, 30, 0}, 0},
        {{2, 2, 0, 40, 8, 0}, 1},     {{2, 2, 0, 40, 24.5, 0}, 1},  {{3, 5, 0, 40, 5, 0}, 1},
        {{44, 2, 0, 3, 9, 0}, 2},     {{44, 2, 0, 10, 25.75, 0}, 2},
    };
    for (const Case& k : cases) {
        fill(0, 1.0f);
        const auto [c, l] = refLineRecord(k.ends);
        ASSERT_EQ(c, k.cls);
        pixelLines_draw(raster, LINES_ANTIALIASED, c, l, colour);
        const RefResult ref = refLine(LINES_ANTIALIASED, c, l);
        for (const auto& [p, v] : ref.pixels) {
            if (p.first < 0 || p.first >= kWidth || p.second < 0 || p.second >= kHeight) continue;
            EXPECT_NEAR(at(p.first, p.second) & 0xff, 255 * (1 - v.keep), 1.0)
                << "class " << c << " at " << p.first << "," << p.second;
        }
        // Across the two pixels that share a row (class 0) or a column
        // (classes 1, 2) the weights add up to about one.
        if (c == 0) {
            for (int k = 3; k < 29; ++k) {
                int sum = 0;
                for (int x = 0; x < kWidth; ++x) sum += at(x, k) & 0xff;
                EXPECT_NEAR(sum, 255, 2) << "row " << k;
            }
        }
    }
}

TEST_F(PixelLines, DistancesBeyondOneAreReported) {
    // A record whose step does not match its slope puts pixels more than
    // a row away from the line; each such pixel is reported once and drawn
    // as if its distance were 1 (the old value stays).
    const std::vector<float> rising{4, 8, 2, 3, 14, 3.0f, 0, 0, 0};
    drawWords(LINES_ANTIALIASED, rising, LINE_COLUMN_RISING);
    ASSERT_FALSE(printed.empty());
    EXPECT_NE(printed.front().find("0: distance ("), std::string::npos);
    EXPECT_NE(printed.front().find("\tJPOS y 4.00000:8.00000 x 2.00000:14.00000 slope 3.000 step 3.000"),
              std::string::npos) << printed.front();
    const bool lastRow = std::any_of(printed.begin(), printed.end(), [](const std::string& t) {
        return t.find("JPOS distance (") != std::string::npos && t.find("out of range 2") != std::string::npos;
    });
    EXPECT_TRUE(lastRow);
    printed.clear();
    drawWords(LINES_ANTIALIASED, {4, 8, 30, -3, 18, -3.0f, 0, 0, 0}, LINE_COLUMN_FALLING);
    ASSERT_FALSE(printed.empty());
    EXPECT_NE(printed.front().find("\tJNEG y 4.000:8.000 x 30.000:18.000"), std::string::npos) << printed.front();
    // Class 0 left of column 0 puts its split beyond 1.
    printed.clear();
    drawWords(LINES_ANTIALIASED, {4, 8, -3.3f, 0}, LINE_ROW_MAJOR);
    ASSERT_FALSE(printed.empty());
    EXPECT_NE(printed.front().find("\tI    y 4.000:8.000 x -3.300:0.000 slope 0.000000"), std::string::npos)
        << printed.front();
}

TEST_F(PixelLines, NothingOutsideTheFrameStoreIsWritten) {
    // Points and lines on and past every edge; the guard band checks the
    // rest at tear-down.
    for (PixelPointKind kind : {POINT_PLAIN, POINT_DEPTH, POINT_ANTIALIASED, POINT_ANTIALIASED_DEPTH}) {
        for (float x : {-3.0f, -0.6f, 0.0f, 46.7f, 47.3f, 47.9f, 48.0f, 60.0f}) {
            for (float y : {-2.0f, -0.4f, 0.0f, 39.4f, 39.6f, 40.2f}) pixelPoints_draw(raster, kind, x, y, 0, colour);
        }
    }
    // The antialiased point at the last column keeps to it.
    hostPixels.clear();
    pixelPoints_draw(raster, POINT_ANTIALIASED, 47.4f, 6.5f, 0, colour);
    EXPECT_EQ(written(), (Pixels{{47, 6}}));
    for (float x : {-5.0f, 47.6f, 100.0f}) {
        const uint32_t w[] = {std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(3.0f), 0x123456u};
        pixelPoints_drawColoured(raster, w, 3);
    }
    for (PixelLineSet set : {LINES_PLAIN, LINES_DEPTH, LINES_ANTIALIASED}) {
        drawWords(set, {-10, 60, -20, 1.2f, 52, 1 / 1.2f, 0.5f, 0, 0}, LINE_COLUMN_RISING);
        drawWords(set, {-10, 60, 70, -1.2f, -2, -1 / 1.2f, 0.5f, 0, 0}, LINE_COLUMN_FALLING);
        drawWords(set, {-10, 60, -20, 0.9f, 52, 1 / 0.9f, 0.5f, 0, 0}, LINE_ROW_MAJOR);
    }
    EXPECT_TRUE(guardIntact());
    // Huge but finite ends are cut the same way, quickly.
    for (PixelLineSet set : {LINES_PLAIN, LINES_DEPTH, LINES_ANTIALIASED}) {
        for (uint32_t cls : {0u, 1u, 2u}) {
            drawWords(set, {-3e38f, 3e38f, -3e38f, cls == 2 ? -3e38f : 3e38f, 3e38f, 1e-30f, 0, 1e30f, 1e30f}, cls);
            drawWords(set, {-1e9f, 1e9f, 5, cls == 0 ? 1e-9f : 2.0f, 5e9f, 0.5f, 0, 0, 0}, cls);
        }
    }
}

TEST_F(PixelLines, ShortAndUnknownMessagesAreDropped) {
    // Each class needs its words: 5, 7, 7, 4 without depth; 9, 10, 10, 8 with.
    const std::vector<float> records[] = {{2, 6, 10, 0.5f, 12, 2, 0.5f, 0.01f, 0.02f},
                                          {2, 6, 10, 2, 18, 0.5f, 0.5f, 0.01f, 0.02f},
                                          {2, 6, 10, -2, 2, -0.5f, 0.5f, 0.01f, 0.02f},
                                          {2, 2, 10, 0, 10, 0, 0.5f, 0, 0}};
    const std::vector<float>& full = records[0];
    for (PixelLineSet set : {LINES_PLAIN, LINES_DEPTH, LINES_ANTIALIASED}) {
        const bool depth = set == LINES_DEPTH;
        for (uint32_t cls = 0; cls < 4; ++cls) {
            fill(0, 1.0f);
            const std::vector<float>& full = records[cls];
            const int need = (depth ? kLineWordsZ : kLineWords)[cls];
            std::vector<float> record(full.begin(), full.begin() + (need - 2));
            hostPixels.clear();
            drawWords(set, record, cls);
            EXPECT_TRUE(written().empty()) << "set " << set << " class " << cls;
            record.push_back(full[need - 2]);
            drawWords(set, record, cls);
            EXPECT_FALSE(written().empty()) << "set " << set << " class " << cls;
        }
    }
    hostPixels.clear();
    drawWords(LINES_PLAIN, full, 4);
    std::vector<uint32_t> words{0, 0, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < 6; ++i) words[i + 1] = std::bit_cast<uint32_t>(records[1][i]);
    for (uint32_t classWord : {1u, 0xffffffffu, 0x7f800000u, std::bit_cast<uint32_t>(1.5f),
                               std::bit_cast<uint32_t>(-1.0f), std::bit_cast<uint32_t>(4e9f)}) {
        words[0] = classWord;
        pixelLines_drawMessage(raster, LINES_PLAIN, words.data(), 7, colour);
    }
    pixelLines_drawMessage(raster, LINES_PLAIN, nullptr, 0, colour);
    const uint32_t one[] = {std::bit_cast<uint32_t>(3.0f)};
    pixelPoints_drawMessage(raster, POINT_PLAIN, one, 1, colour);
    pixelPoints_drawColoured(raster, one, 1);
    EXPECT_TRUE(written().empty());
    // A depth point whose message carries no z is drawn untested.
    depthAt(3, 4) = -1.0f;
    const uint32_t xy[] = {std::bit_cast<uint32_t>(3.0f), std::bit_cast<uint32_t>(4.0f)};
    pixelPoints_drawMessage(raster, POINT_DEPTH, xy, 2, colour);
    EXPECT_EQ(written(), (Pixels{{3, 4}}));
    EXPECT_EQ(depthAt(3, 4), -1.0f);
}

TEST_F(PixelLines, NonFiniteValuesDrawNothing) {
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    const std::vector<float> good{2, 6, 10, 2.0f, 18, 0.5f, 0.5f, 0.01f, 0.02f};
    for (PixelLineSet set : {LINES_PLAIN, LINES_DEPTH, LINES_ANTIALIASED}) {
        for (uint32_t cls = 0; cls < 4; ++cls) {
            std::vector<float> record = good;
            if (cls == 0) record[3] = 0.5f;
            // Only the words the routine reads count.
            std::vector<int> used = {0, 1, 2, 3};
            if (cls == 3) used = {0, 2};
            if (cls == 1 || cls == 2) used.push_back(4);
            if (set == LINES_ANTIALIASED && cls != 0 && cls != 3) used.push_back(5);
            if (set == LINES_DEPTH) {
                used.push_back(6);
                if (cls != 3) used.push_back(7);
                if (cls == 1 || cls == 2) used.push_back(8);
            }
            if (cls == 2) {
                record[3] = -2.0f;
                record[4] = 2;
                record[5] = -0.5f;
            }
            for (int i : used) {
                for (float b : bad) {
                    std::vector<float> r = record;
                    r[i] = b;
                    fill(0, 1.0f);
                    hostPixels.clear();
                    drawWords(set, r, cls);
                    EXPECT_TRUE(written().empty()) << "set " << set << " class " << cls << " word " << i + 1;
                }
            }
            fill(0, 1.0f);
            hostPixels.clear();
            drawWords(set, record, cls);
            EXPECT_FALSE(written().empty()) << "set " << set << " class " << cls;
        }
    }
    for (PixelPointKind kind : {POINT_PLAIN, POINT_DEPTH, POINT_ANTIALIASED, POINT_ANTIALIASED_DEPTH}) {
        for (float b : bad) {
            hostPixels.clear();
            pixelPoints_draw(raster, kind, b, 3, 0, colour);
            pixelPoints_draw(raster, kind, 3, b, 0, colour);
            if (kind == POINT_DEPTH || kind == POINT_ANTIALIASED_DEPTH) pixelPoints_draw(raster, kind, 3, 3, b, colour);
            EXPECT_TRUE(written().empty());
        }
    }
}

TEST_F(PixelLines, WithoutADepthBufferDepthRoutinesDrawUntested) {
    raster.depth = nullptr;
    drawWords(LINES_DEPTH, {3, 9, 2, 3.0f, 20, 1.0f / 3, 2.0f, 0, 0}, LINE_COLUMN_RISING);
    drawWords(LINES_DEPTH, {3, 9, 2, 0.5f, 20, 2, 2.0f, 0, 0}, LINE_ROW_MAJOR);
    pixelPoints_draw(raster, POINT_DEPTH, 30, 30, 5.0f, colour);
    pixelPoints_draw(raster, POINT_ANTIALIASED_DEPTH, 20.5f, 30.5f, 5.0f, colour);
    const RefResult a = refLine(LINES_DEPTH, 1, {3, 9, 2, 3.0f, 20, 1.0f / 3, 2.0f, 0, 0});
    const RefResult b = refLine(LINES_DEPTH, 0, {3, 9, 2, 0.5f, 20, 2, 2.0f, 0, 0});
    EXPECT_EQ(written().size(), a.pixels.size() + b.pixels.size() + 1 + 2);
    // No frame at all (its allocation failed): nothing.
    hostPixels.clear();
    raster.frame = nullptr;
    drawWords(LINES_PLAIN, {3, 9, 2, 3.0f, 20, 1.0f / 3}, LINE_COLUMN_RISING);
    pixelPoints_draw(raster, POINT_ANTIALIASED, 20.5f, 30.5f, 5.0f, colour);
    EXPECT_TRUE(written().empty());
}

TEST_F(PixelLines, HostSeesScreenRowsOfItsNode) {
    // Node 1 of 3 stores every third screen row: local row k is screen row
    // 3k + 1; the buffer number is passed along.
    raster.nodeCount = 3;
    raster.nodeNumber = 1;
    raster.frameNumber = 1;
    drawWords(LINES_PLAIN, {0, 1, 0, 1}, LINE_ROW_MAJOR);
    ASSERT_EQ(hostPixels.size(), 2u);
    EXPECT_EQ(hostPixels[0].y, 1);
    EXPECT_EQ(hostPixels[1].y, 4);
    EXPECT_EQ(hostPixels[1].buffer, 1);
    EXPECT_EQ(hostPixels[1].word, colour.packed);
    // Host output off: the frame store alone changes.
    hostPixels.clear();
    raster.putPixel = nullptr;
    pixelPoints_draw(raster, POINT_PLAIN, 9, 9, 0, colour);
    EXPECT_TRUE(hostPixels.empty());
    EXPECT_EQ(at(9, 9), colour.packed);
}

// The pipe node's set-up messages drawn as they come: the same cases from
// window ends, and random ends drawn as the reference draws the set-up it
// makes itself.
TEST_F(PixelLines, PipeSetupsDrawTheSameCases) {
    float out[kPipeLineSetupZWords];
    auto draw = [&](PixelLineSet set, int count) {
        std::vector<uint32_t> words;
        for (int i = 0; i < count; ++i) words.push_back(std::bit_cast<uint32_t>(out[i]));
        pixelLines_drawMessage(raster, set, words.data(), count, colour);
    };
    for (const auto& [p, q] : {std::pair<std::array<float, 2>, std::array<float, 2>>{{1, 2}, {5, 2}},
                               {{5, 2}, {1, 2}}}) {
        hostPixels.clear();
        draw(LINES_PLAIN, pipe_setupLine(p.data(), q.data(), out));
        EXPECT_EQ(written(), (Pixels{{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}));
    }
    hostPixels.clear();
    const float a[3] = {0, 0, 0.5f}, b[3] = {1, 1, 0.5f};
    draw(LINES_PLAIN, pipe_setupLine(a, b, out));
    EXPECT_EQ(written(), (Pixels{{0, 0}, {1, 1}}));
    // Depth lines of every class over the far value, then again.
    const float ends[][2][3] = {{{2, 3, 0.25f}, {30, 9, 0.5f}},
                                {{40, 3, 0.25f}, {10, 9, 0.5f}},
                                {{5, 2, 0.25f}, {9, 30, 0.75f}},
                                {{7, 7, 0.25f}, {7, 7, 0.25f}}};
    for (const auto& e : ends) {
        const int count = pipe_setupLineZ(e[0], e[1], out);
        fill(0, 1.0f);
        hostPixels.clear();
        draw(LINES_DEPTH, count);
        const auto first = written();
        const auto [cls, line] = refLineRecord({e[0][0], e[0][1], e[0][2], e[1][0], e[1][1], e[1][2]});
        EXPECT_EQ(writtenSet().size(), refLine(LINES_DEPTH, cls, line).pixels.size()) << e[0][0];
        hostPixels.clear();
        draw(LINES_DEPTH, count);
        EXPECT_EQ(written(), first);
        // Antialiased lines with line depth: only the point draws.
        hostPixels.clear();
        draw(LINES_ANTIALIASED_DEPTH, count);
        EXPECT_EQ(written().size(), cls == LINE_POINT ? 1u : 0u);
    }
    // Ends at or right of 0 on the 1/64 grid, which the set-up's snap keeps
    // (it moves negative ones toward zero).
    std::mt19937 gen(43);
    std::uniform_int_distribution<int> coord(0, (kWidth + 4) * 64);
    for (int n = 0; n < 400;) {
        const float p[2] = {coord(gen) / 64.0f, coord(gen) / 64.0f}, q[2] = {coord(gen) / 64.0f, coord(gen) / 64.0f};
        const auto [cls, line] = refLineRecord({p[0], p[1], 0, q[0], q[1], 0});
        for (PixelLineSet set : {LINES_PLAIN, LINES_ANTIALIASED}) {
            const RefResult ref = refLine(set, cls, line);
            if (ref.closest < 1e-4) continue;
            ++n;
            hostPixels.clear();
            draw(set, pipe_setupLine(p, q, out));
            std::set<std::pair<int, int>> expected;
            for (const auto& [pixel, v] : ref.pixels) {
                if (pixel.first >= 0 && pixel.first < kWidth && pixel.second >= 0 && pixel.second < kHeight) {
                    expected.insert(pixel);
                }
            }
            ASSERT_EQ(writtenSet(), expected) << p[0] << "," << p[1] << " - " << q[0] << "," << q[1];
        }
    }
}

// Coverage of plain lines against OSMesa's GL_LINES: the same window ends
// shifted by half a pixel (rows here are centred on integers), the GL image
// read bottom-up.  Pixel counts agree within one and the first pixel is the
// same; the diamond-exit rule drops the last pixel GL would draw.
TEST_F(PixelLines, PlainLineCoverageAgainstOsmesa) {
    if (!glOracle_ready()) GTEST_SKIP() << "no OSMesa context";
    constexpr int kSide = 64;
    glViewport(0, 0, kSide, kSide);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kSide, kSide, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_BLEND);
    glLineWidth(1);
    std::mt19937 gen(42);
    std::uniform_int_distribution<int> coord(2 * 64, (kHeight - 2) * 64);
    int lines = 0, differing[3] = {0, 0, 0}, columnMajor = 0, firstSame = 0;
    std::vector<uint8_t> image(kSide * kSide * 4);
    while (lines < 300) {
        RefEnds e{coord(gen) / 64.0, coord(gen) / 64.0, 0, coord(gen) / 64.0, coord(gen) / 64.0, 0};
        const auto [c, l] = refLineRecord(e);
        // GL may draw nothing of a line shorter than two pixels.
        if (c == LINE_POINT || std::hypot(e.xa - e.xb, e.ya - e.yb) < 2 || refLine(LINES_PLAIN, c, l).closest < 1e-3) {
            continue;
        }
        ++lines;
        fill(0, 1.0f);
        hostPixels.clear();
        pixelLines_draw(raster, LINES_PLAIN, c, l, colour);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
        glBegin(GL_LINES);
        glVertex2d(e.xa + 0.5, e.ya + 0.5);
        glVertex2d(e.xb + 0.5, e.yb + 0.5);
        glEnd();
        glFinish();
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
        std::set<std::pair<int, int>> gl;
        for (int j = 0; j < kSide; ++j) {
            for (int x = 0; x < kSide; ++x) {
                if (image[(j * kSide + x) * 4] != 0) gl.insert({x, kSide - 1 - j});
            }
        }
        const auto ours = written();
        ASSERT_GE(ours.size(), 2u);
        const std::set<std::pair<int, int>> oursSet(ours.begin(), ours.end());
        const bool horizontal = e.ya == e.yb;
        if (c == LINE_ROW_MAJOR || horizontal) {
            // One pixel per row (or column): both ends round to the nearest
            // row here, so each end may add a pixel GL leaves out; the
            // pixels in between are GL's.
            const long diff = static_cast<long>(ours.size()) - static_cast<long>(gl.size());
            EXPECT_LE(std::labs(diff), 2) << e.xa << "," << e.ya << " - " << e.xb << "," << e.yb;
            int onlyOurs = 0, onlyGl = 0;
            for (const auto& p : oursSet) onlyOurs += gl.count(p) == 0;
            for (const auto& p : gl) onlyGl += oursSet.count(p) == 0;
            EXPECT_LE(onlyOurs, 2);
            EXPECT_LE(onlyGl, 1);
            ++differing[std::min<long>(std::labs(diff), 2)];
        } else {
            // Runs of neighbouring rows share their boundary column, so a
            // column-major line has a pixel more per row than GL's; it
            // covers GL's columns, with at most one more at each end.
            std::set<int> ourColumns, glColumns;
            for (const auto& p : oursSet) ourColumns.insert(p.first);
            for (const auto& p : gl) glColumns.insert(p.first);
            EXPECT_TRUE(std::includes(ourColumns.begin(), ourColumns.end(), glColumns.begin(), glColumns.end()))
                << e.xa << "," << e.ya << " - " << e.xb << "," << e.yb;
            EXPECT_LE(ourColumns.size(), glColumns.size() + 2);
            const int rows = ours.back().second - ours.front().second + 1;
            EXPECT_NEAR(double(ours.size()), double(gl.size() + rows - 1), 2.0);
            ++columnMajor;
        }
        // The first pixel is GL's or next to one of GL's (the diamond rule
        // may leave GL without it).
        bool near = false;
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) near = near || gl.count({ours[0].first + dx, ours[0].second + dy}) == 1;
        }
        EXPECT_TRUE(near || (c != LINE_ROW_MAJOR && !horizontal)) << e.xa << "," << e.ya << " - " << e.xb << "," << e.yb << " first pixel " << ours[0].first << "," << ours[0].second;
        firstSame += gl.count(ours[0]);
    }
    std::printf("row-major lines with the same pixel count as GL: %d, one apart: %d, two apart: %d; "
                "column-major lines: %d; first pixel GL's: %d of %d\n",
                differing[0], differing[1], differing[2], columnMajor, firstSame, lines);
}

}  // namespace
}  // namespace renderertest
