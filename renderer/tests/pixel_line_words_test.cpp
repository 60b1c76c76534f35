// The exact words the line routines leave, over frames of varied old
// pixels: the channel blend against one channel at a time; antialiased
// lines against the pixel-by-pixel single-precision rules, with host
// output on (pixels seen in drawing order) and off; plain and depth lines
// drawn with host output off against the same lines drawn with it on.  The
// records cover steep and shallow lines, lines near 45 degrees, horizontal
// and vertical ones, lines crossing the frame's edges, zero-length ones and
// records whose step does not match their slope.
#include "line_reference.h"
#include "node_print.h"
#include "pixel_raster.h"
#include "pixel_raster_access.h"
#include "smooth_line_words.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace renderertest {
namespace {

constexpr int kWidth = 40, kHeight = 32, kGuard = 2, kStride = kWidth + 2 * kGuard;
constexpr uint32_t kGuardWord = 0x5a5a5a5au;

struct Seen {
    std::vector<std::pair<int, int>> order;
    std::vector<uint32_t> words;
    int printed = 0;
};
Seen seen;

void recordPixel(int32_t, int32_t x, int32_t y, uint32_t word) {
    seen.order.emplace_back(x, y);
    seen.words.push_back(word);
}
void recordText(const char*) { ++seen.printed; }

// A frame store inside a guard band, with its depth companion.
struct GuardedFrame {
    std::vector<uint32_t> store = std::vector<uint32_t>(static_cast<size_t>(kStride) * (kHeight + 2 * kGuard), kGuardWord);
    std::vector<float> depth = std::vector<float>(store.size(), 0.5f);

    PixelRaster raster(bool host) {
        PixelRaster r;
        r.frame = reinterpret_cast<uint8_t*>(&store[kGuard * kStride + kGuard]);
        r.rowStride = kStride * 4;
        r.depth = reinterpret_cast<uint8_t*>(&depth[kGuard * kStride + kGuard]);
        r.depthStride = kStride * 4;
        r.lastColumn = kWidth - 1;
        r.lastRow = kHeight - 1;
        r.putPixel = host ? recordPixel : nullptr;
        return r;
    }
    uint32_t& at(int x, int k) { return store[(k + kGuard) * kStride + x + kGuard]; }
    float& depthAt(int x, int k) { return depth[(k + kGuard) * kStride + x + kGuard]; }
    WordFrame inside() {
        WordFrame f{kWidth, kHeight, {}};
        for (int k = 0; k < kHeight; ++k) {
            for (int x = 0; x < kWidth; ++x) f.words.push_back(at(x, k));
        }
        return f;
    }
    bool guardIntact() const {
        for (int k = 0; k < kHeight + 2 * kGuard; ++k) {
            for (int x = 0; x < kStride; ++x) {
                if (k >= kGuard && k < kGuard + kHeight && x >= kGuard && x < kGuard + kWidth) continue;
                if (store[static_cast<size_t>(k) * kStride + x] != kGuardWord) return false;
            }
        }
        return true;
    }
};

void randomise(GuardedFrame& f, std::mt19937& gen) {
    std::uniform_real_distribution<float> z(0, 1);
    for (int k = 0; k < kHeight; ++k) {
        for (int x = 0; x < kWidth; ++x) {
            f.at(x, k) = static_cast<uint32_t>(gen());
            f.depthAt(x, k) = z(gen);
        }
    }
}

struct Record {
    uint32_t cls;
    PixelLine line;
};

// Records of every kind named at the top, the set-up's own from ends made
// here, and some written out.
std::vector<Record> records() {
    std::vector<Record> out;
    std::mt19937 gen(71);
    std::uniform_real_distribution<double> x(-12, kWidth + 12), y(-12, kHeight + 12), len(0, 30), unit(0, 1);
    auto add = [&](double xa, double ya, double xb, double yb) {
        const double snap = 64;
        const RefEnds e{std::round(xa * snap) / snap, std::round(ya * snap) / snap, unit(gen),
                        std::round(xb * snap) / snap, std::round(yb * snap) / snap, unit(gen)};
        const auto [cls, l] = refLineRecord(e);
        out.push_back({cls, l});
    };
    for (int i = 0; i < 300; ++i) {
        const double xa = x(gen), ya = y(gen), a = unit(gen) * 6.2831853, r = len(gen);
        add(xa, ya, xa + r * std::cos(a), ya + r * std::sin(a));
    }
    for (int i = 0; i < 40; ++i) {
        const double xa = x(gen), ya = y(gen), r = len(gen), tilt = (unit(gen) - 0.5) / 64;
        add(xa, ya, xa + r, ya + r * (1 + tilt));        // near 45 degrees, both classes
        add(xa, ya, xa - r * (1 + tilt), ya + r);
        add(xa, ya, x(gen), ya);                          // horizontal
        add(xa, ya, xa, y(gen));                          // vertical
        add(xa, ya, xa + unit(gen) / 32, ya + unit(gen) / 32);  // almost no length
        add(-30, y(gen), kWidth + 30, y(gen));            // across the whole frame
        add(x(gen), -30, x(gen), kHeight + 30);
    }
    // Written out: zero length in every class, steps that do not match the
    // slope (weights beyond 1), and ends on the frame's last row and column.
    for (uint32_t cls : {0u, 1u, 2u}) {
        out.push_back({cls, {5, 5, 7, 0, 7, 0, 0.5f, 0, 0}});
        out.push_back({cls, {0, 0, 0, cls == 2 ? -2.0f : 2.0f, 0, 0.5f, 0.5f, 0, 0}});
        out.push_back({cls, {4, 9, 3, cls == 2 ? -3.0f : 3.0f, cls == 2 ? -12.0f : 18.0f, 3.0f, 0.5f, 0, 0}});
        out.push_back({cls, {28.5f, 31.9f, 37, cls == 2 ? -2.5f : 2.5f, cls == 2 ? 30.0f : 39.9f,
                             cls == 2 ? -0.4f : 0.4f, 0.5f, 0, 0}});
        out.push_back({cls, {-3.3f, 8, -3.3f, 0, -3.3f, 0, 0.5f, 0, 0}});
    }
    return out;
}

// Channels of every sort a colour may carry, and weights of every sort.
TEST(PixelBlend, ChannelsOfAllThreeLanesAreTheOneChannelBlend) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<PixelColour> colours = {
        {0, 0, 0, 0},       {0, 255, 255, 255},  {0, 64, 128, 192},     {0, 254.99f, 0.01f, 127.5f},
        {0, 300, -5, 255.5f}, {0, inf, -inf, nan}, {0, 1e30f, -1e30f, 0.5f},
    };
    std::vector<float> keeps = {0, 1, 0.5f, 0.25f, 1e-7f, 0.9999999f, 1.0f / 3, 2, -0.5f, nan, inf};
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> unit(0, 1);
    for (int i = 0; i < 200; ++i) keeps.push_back(unit(gen));
    std::vector<uint32_t> olds = {0, 0xffffffffu, 0x80402010u, 0x00ff00ffu, 0xff000000u};
    for (int i = 0; i < 100; ++i) olds.push_back(static_cast<uint32_t>(gen()));
    for (const PixelColour& c : colours) {
        const auto lanes = pixelraster::blendColour(c);
        for (float keep : keeps) {
            for (uint32_t old : olds) {
                ASSERT_EQ(pixelraster::blendWord(old, keep, lanes), smoothWord(old, keep, c))
                    << std::hex << old << std::dec << " keep " << keep << " colour " << c.red << " " << c.green
                    << " " << c.blue;
            }
        }
    }
}

class PixelLineWords : public ::testing::Test {
 protected:
    void SetUp() override {
        seen = {};
        nodePrint_setHook(recordText);
    }
    void TearDown() override { nodePrint_setHook(nullptr); }
};

TEST_F(PixelLineWords, AntialiasedLinesLeaveTheWordsOfThePixelByPixelRules) {
    std::mt19937 gen(9);
    std::uniform_real_distribution<float> channel(0, 255);
    int index = 0, reported = 0;
    for (const Record& r : records()) {
        ++index;
        if (r.cls == LINE_POINT) continue;  // the set's point is the plain one
        PixelColour c{0, channel(gen), channel(gen), channel(gen)};
        if (index % 5 == 0) c = {0, 255, 255, 255};
        for (bool host : {true, false}) {
            GuardedFrame frame;
            randomise(frame, gen);
            WordFrame expected = frame.inside();
            const SmoothDrawn want = smoothLineWords(expected, r.cls, r.line, c);
            seen = {};
            pixelLines_draw(frame.raster(host), LINES_ANTIALIASED, r.cls, r.line, c);
            const std::string what = "record " + std::to_string(index) + " class " + std::to_string(r.cls) +
                                     (host ? " host on" : " host off");
            ASSERT_TRUE(frame.guardIntact()) << what;
            ASSERT_EQ(frame.inside().words, expected.words) << what;
            ASSERT_EQ(seen.printed, want.reports) << what;
            if (host) {
                ASSERT_EQ(seen.order, want.order) << what;
                for (size_t i = 0; i < seen.order.size(); ++i) {
                    ASSERT_EQ(seen.words[i], expected.at(seen.order[i].first, seen.order[i].second)) << what;
                }
            } else {
                ASSERT_TRUE(seen.order.empty()) << what;
            }
            reported += want.reports;
        }
    }
    EXPECT_GT(reported, 0);  // the mismatched steps were among them
}

TEST_F(PixelLineWords, PlainAndDepthLinesStoreTheSameWithHostOutputOff) {
    std::mt19937 gen(13);
    int index = 0;
    for (const Record& r : records()) {
        ++index;
        for (PixelLineSet set : {LINES_PLAIN, LINES_DEPTH}) {
            for (uint32_t cls : {r.cls, static_cast<uint32_t>(LINE_POINT)}) {
                GuardedFrame loud, quiet;
                randomise(loud, gen);
                quiet = loud;
                const PixelColour c{static_cast<uint32_t>(gen()), 0, 0, 0};
                seen = {};
                pixelLines_draw(loud.raster(true), set, cls, r.line, c);
                const size_t handed = seen.order.size();
                pixelLines_draw(quiet.raster(false), set, cls, r.line, c);
                const std::string what = "record " + std::to_string(index) + " set " + std::to_string(set) +
                                         " class " + std::to_string(cls);
                ASSERT_EQ(seen.order.size(), handed) << what;
                ASSERT_TRUE(quiet.guardIntact()) << what;
                ASSERT_EQ(quiet.store, loud.store) << what;
                ASSERT_EQ(quiet.depth, loud.depth) << what;
            }
        }
    }
}

}  // namespace
}  // namespace renderertest
