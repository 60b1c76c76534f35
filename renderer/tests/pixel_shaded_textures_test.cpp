// The textures of triangle mode 15's shaded spans: a diffuse texture mixed
// into the ambient and diffuse colours against a double-precision
// reference written here, a bump texture that tilts the normal (a constant
// middle value leaves it as it was), the texel alpha test with its two
// thresholds, and the mip-mapped sampler fed by the neighbour estimate.
#include "pixel_shading_fixture.h"

#include "pipe_context.h"
#include "pipe_setup.h"
#include "pixel_frame.h"
#include "pixel_samplers.h"
#include "pixel_shading.h"
#include "pixel_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace renderertest {
namespace {

constexpr int kSize = 64;
constexpr uint32_t kUnwritten = 0xAB000000u;
constexpr uint32_t kLit = SHADE_LIGHTING;

uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }

class ShadedTextures : public ShadingFixture {
protected:
    void SetUp() override {
        ShadingFixture::SetUp();
        send(8, {});
        ASSERT_NE(pipeNode.current, nullptr);
        pipeNode.current->projectionKind = PIPE_PROJECTION_PERSPECTIVE;
        pipeNode.directWeight = 1.0f;
        screen(kSize, kSize, 2.0f);
        clear();
        pixelFloats(600, {0.3f, 0.35f, 0.4f});
        // Ambient 0.2, diffuse 0.6, no specular.
        pixelFloats(604, {0.2f, 0.2f, 0.2f, 0.6f, 0.6f, 0.6f, 0, 0, 0, 0, 0, 0});
        pixelFloats(716, {1, 0, 0, 0, 1, 0});
    }
    void TearDown() override {
        drawingState.alphaTest = 0;
        ShadingFixture::TearDown();
    }

    static void clear() {
        std::fill(frameStore.frame, frameStore.frame + kSize * kSize, kUnwritten);
        std::fill(frameStore.depth, frameStore.depth + kSize * kSize, 2.0f);
    }
    static void directional(int index, float x, float y, float z) {
        std::vector<uint32_t> w = {static_cast<uint32_t>(index)};
        for (float v : {x, y, z, 1.0f, 0.9f, 0.8f}) w.push_back(bits(v));
        w.resize(w.size() + 8, 0);
        pixel(580, w);
        pixel(596, {1, static_cast<uint32_t>(index), 1});
    }
    // A caller-memory binding of w x h texels as binding number, in role.
    static void bind(const std::vector<uint32_t>& texels, int w, int h, int role) {
        const auto id = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(texels.data()));
        pixel(152, {static_cast<uint32_t>(id), static_cast<uint32_t>(id >> 32), static_cast<uint32_t>(w), 0,
                    static_cast<uint32_t>(h), 0});
        pixel(160, {static_cast<uint32_t>(pixel_bindingCount()) | static_cast<uint32_t>(role) << 16});
    }
    // The square (4, 4)-(60, 60) as two mode-15 triangles: depth 0.5,
    // normal (0, 0, 1), eye position (0, 0, -5), w = 1, and s, t running
    // from s0, t0 at the lower left corner by ds, dt a window unit.
    static void square(float s0, float t0, float ds, float dt) {
        auto vertex = [&](float x, float y) {
            const float s = s0 + ds * (x - 4), t = t0 + dt * (y - 4);
            return std::vector<float>{x, y, 0.5f, 0, 0, 1, s, t, 0, 0, -5, 1};
        };
        const std::vector<float> a = vertex(4, 4), b = vertex(60, 4), c = vertex(60, 60), d = vertex(4, 60);
        for (const auto& tri : {std::array{&a, &b, &c}, std::array{&a, &c, &d}}) {
            float out[kPipeTriangleSetupWords];
            const int count = pipe_setupTriangle(tri[0]->data(), tri[1]->data(), tri[2]->data(), out, 9, true);
            ASSERT_EQ(count, kPipeTriangleSetupWords);
            std::vector<uint32_t> words(count);
            for (int i = 0; i < count; ++i) words[i] = bits(out[i]);
            pixel(340, words);
        }
    }
    static int channel(uint32_t pixel, int c) { return static_cast<int>((pixel >> (8 * c)) & 0xFF); }
    static std::vector<uint32_t> image() { return {frameStore.frame, frameStore.frame + kSize * kSize}; }
    static int written() {
        return static_cast<int>(std::count_if(frameStore.frame, frameStore.frame + kSize * kSize,
                                              [](uint32_t p) { return p != kUnwritten; }));
    }
};

int rounded(double c) { return static_cast<int>(std::clamp(std::trunc(c + 0.5), 0.0, 255.0)); }

TEST_F(ShadedTextures, DiffuseTextureMixesIntoAmbientAndDiffuseColours) {
    std::vector<uint32_t> texels(16);
    for (int i = 0; i < 16; ++i) texels[i] = rgba(16 * i, 255 - 15 * i, (40 * i) % 256, 0);
    bind(texels, 4, 4, 0);
    const double k = 0.75;
    pixelFloats(168, {static_cast<float>(k), 0.0f});
    directional(0, 0, 0, 1);
    const double ds = 1.0 / 56, dt = 1.0 / 64;
    for (uint32_t flags : {kLit | SHADE_DIFFUSE_NEAREST, kLit | SHADE_DIFFUSE_NEAREST | SHADE_BUMP_NEAREST}) {
        SCOPED_TRACE(flags);
        clear();
        pixel(720, {flags});
        square(0.0f, 0.1f, static_cast<float>(ds), static_cast<float>(dt));
        int compared = 0;
        for (int y = 5; y < 59; ++y) {
            for (int x = 5; x < 59; ++x) {
                const double s = ds * (x + 0.5 - 4), t = 0.1 + dt * (y + 0.5 - 4);
                const double cs = 3 * (s - std::floor(s)) + 0.5, ct = 3 * (t - std::floor(t)) + 0.5;
                // Texel edges: a float rounding may pick the neighbour.
                if (std::fabs(cs - std::round(cs)) < 1e-3 || std::fabs(ct - std::round(ct)) < 1e-3) continue;
                const uint32_t texel = texels[std::min(3, static_cast<int>(ct)) * 4 + std::min(3, static_cast<int>(cs))];
                const double ambient[3] = {0.3, 0.35, 0.4}, light[3] = {1.0, 0.9, 0.8};
                const uint32_t got = frameRow(y)[x];
                for (int c = 0; c < 3; ++c) {
                    const double tc = channel(texel, c);
                    const double a = tc * ambient[c] * 0.2 * k + ambient[c] * 0.2 * 255 * (1 - k);
                    const double cd = tc * k + 0.6 * 255 * (1 - k);
                    EXPECT_NEAR(channel(got, c), rounded(a + light[c] * cd), 1) << x << ", " << y << " channel " << c;
                }
                ++compared;
            }
        }
        EXPECT_GT(compared, 2000);
    }
    // Mode 14 leaves the texture bits out: the material's diffuse colour.
    clear();
    pixel(720, {kLit | SHADE_DIFFUSE_NEAREST});
    std::vector<uint32_t> words(34);
    pixel(336, words);
    EXPECT_EQ(written(), 0) << "an empty set-up draws nothing";
}

TEST_F(ShadedTextures, BumpTextureTiltsTheNormalAndAMiddleValueKeepsIt) {
    // A point light near the surface so the plain normal shades unevenly.
    pixel(584, {0, bits(10.0f), bits(20.0f), bits(-4.0f), bits(1.0f), bits(1.0f), bits(1.0f), 0});
    pixel(596, {2, 0, 1});
    pixelFloats(168, {0.0f, 4.0f});
    pixel(720, {kLit});
    square(0, 0, 1.0f / 56, 1.0f / 56);
    const std::vector<uint32_t> plain = image();
    clear();
    std::vector<uint32_t> middle(4, rgba(128, 128, 0, 255));
    bind(middle, 2, 2, 1);
    pixel(720, {kLit | SHADE_BUMP_NEAREST});
    square(0, 0, 1.0f / 56, 1.0f / 56);
    EXPECT_EQ(image(), plain) << "a bump of 128, 128 leaves every normal unchanged";

    // (192, 128): du = 0.25, dv = 0, N = unit((0, 0, 1) + 4 x 0.25 x (Ts x N)) = unit(0, -1, 1).
    pixel(596, {static_cast<uint32_t>(-1), static_cast<uint32_t>(-1), static_cast<uint32_t>(-1)});
    const double r = std::sqrt(0.5);
    directional(1, 0, static_cast<float>(-r), static_cast<float>(r));
    std::vector<uint32_t> tilted(4, rgba(192, 128, 0, 255));
    bind(tilted, 2, 2, 1);
    clear();
    square(0, 0, 1.0f / 56, 1.0f / 56);
    const double ambient[3] = {0.3, 0.35, 0.4}, light[3] = {1.0, 0.9, 0.8};
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(channel(frameRow(30)[30], c), rounded(ambient[c] * 0.2 * 255 + light[c] * 0.6 * 255), 1) << c;
    }
    // The same light on the untilted normal gives cos 45 degrees.
    pixel(720, {kLit});
    clear();
    square(0, 0, 1.0f / 56, 1.0f / 56);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(channel(frameRow(30)[30], c), rounded(ambient[c] * 0.2 * 255 + r * light[c] * 0.6 * 255), 1) << c;
    }
}

TEST_F(ShadedTextures, TexelAlphaTestUsesThresholdZeroOr129WithMipMaps) {
    pixelFloats(168, {1.0f, 0.0f});
    pixel(720, {0});
    drawingState.alphaTest = 1;
    struct Case {
        uint32_t alpha, flags;
        bool drawn;
    };
    const Case cases[] = {
        {100, SHADE_DIFFUSE_NEAREST, false},
        {0, SHADE_DIFFUSE_NEAREST, true},
        {100, SHADE_DIFFUSE_FILTERED, false},
        {100, SHADE_DIFFUSE_FILTERED | SHADE_MIP_MAPS, true},
        {129, SHADE_DIFFUSE_FILTERED | SHADE_MIP_MAPS, true},
        {130, SHADE_DIFFUSE_FILTERED | SHADE_MIP_MAPS, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha << " flags " << c.flags);
        pixel(8, {});
        std::vector<uint32_t> texels(16, rgba(10, 20, 30, c.alpha));
        bind(texels, 4, 4, 0);
        pixel(720, {c.flags});
        clear();
        square(0, 0, 1.0f / 64, 1.0f / 64);
        if (c.drawn) {
            EXPECT_EQ(written(), 56 * 56);
            EXPECT_EQ(frameRow(20)[20], rgba(10, 20, 30, 0));
        } else {
            EXPECT_EQ(written(), 0);
            EXPECT_EQ(frameStore.depth[20 * kSize + 20], 2.0f) << "depth left as it was";
        }
    }
    // Without the alpha test every texel draws.
    drawingState.alphaTest = 0;
    clear();
    square(0, 0, 1.0f / 64, 1.0f / 64);
    EXPECT_EQ(written(), 56 * 56);
}

// Routine bindings: the diffuse routine's colour replaces the texel, the
// bump routine is called with the bump flag and its middle value keeps the
// normal.
int32_t routineFlags[2] = {-1, -1};
float routineS = -1;
void diffuseRoutine(float* out, const TextureSample* sample) {
    routineFlags[0] = sample->flags;
    routineS = sample->s;
    out[0] = 40;
    out[1] = 80;
    out[2] = 120;
}
void bumpRoutine(float* out, const TextureSample* sample) {
    routineFlags[1] = sample->flags;
    out[0] = out[1] = 128;
}

TEST_F(ShadedTextures, RoutineBindingsGetThePixelsRecordWithTheBumpFlag) {
    for (auto routine : {&diffuseRoutine, &bumpRoutine}) {
        const auto id = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(routine));
        pixel(152, {static_cast<uint32_t>(id), static_cast<uint32_t>(id >> 32), 0, 0, 0, 0});
    }
    pixel(160, {1u | 0u << 16});
    pixel(160, {2u | 1u << 16});
    pixelFloats(168, {1.0f, 4.0f});
    pixel(720, {SHADE_DIFFUSE_NEAREST | SHADE_BUMP_NEAREST});
    square(0.125f, 0, 1.0f / 64, 1.0f / 64);
    EXPECT_EQ(routineFlags[0], 0);
    EXPECT_EQ(routineFlags[1], kSampleBump);
    EXPECT_GT(routineS, 0.125f);
    EXPECT_EQ(written(), 56 * 56);
    EXPECT_EQ(frameRow(30)[30], rgba(40, 80, 120, 0));
}

TEST_F(ShadedTextures, MipMapsFollowTheNeighbourEstimate) {
    // A checkerboard of single black and white texels: every mip level
    // above the first is its mean grey.
    std::vector<uint32_t> texels(16 * 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) texels[y * 16 + x] = (x + y) % 2 != 0 ? rgba(255, 255, 255, 255) : rgba(0, 0, 0, 255);
    }
    bind(texels, 16, 16, 0);
    pixelFloats(168, {1.0f, 0.0f});
    auto spread = [&](uint32_t flags, float step) {
        pixel(720, {flags});
        clear();
        square(0.01f, 0.02f, step, step * 0.5f);
        int low = 255, high = 0;
        for (int y = 6; y < 58; ++y) {
            for (int x = 6; x < 58; ++x) {
                low = std::min(low, channel(frameRow(y)[x], 0));
                high = std::max(high, channel(frameRow(y)[x], 0));
            }
        }
        return std::pair{low, high};
    };
    const uint32_t mip = SHADE_DIFFUSE_FILTERED | SHADE_MIP_MAPS;
    // Half a texture a pixel: an estimate of 0.375 reads the grey levels.
    const auto [mipLow, mipHigh] = spread(mip, 0.5f);
    EXPECT_GE(mipLow, 124);
    EXPECT_LE(mipHigh, 131);
    // Bilinear alone aliases over the checkerboard.
    const auto [plainLow, plainHigh] = spread(SHADE_DIFFUSE_FILTERED, 0.5f);
    EXPECT_GT(plainHigh - plainLow, 100);
    // A sixteenth of a texel a pixel keeps the first level's contrast.
    const auto [fineLow, fineHigh] = spread(mip, 1.0f / 256);
    EXPECT_GT(fineHigh - fineLow, 200);
}

}  // namespace
}  // namespace renderertest
