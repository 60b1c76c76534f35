// Shadow maps of the pixel node: the shadow factor with its filters and
// bounds against a count in the test, map creation with the shadow pass
// and its limits, the read-back in chunks, sharing and writing maps, and
// the host's shadow slots over the whole link.
#include "pixel_shading_fixture.h"

#include "art_state.h"
#include "art_table.h"
#include "node_link.h"
#include "pixel_state.h"
#include "pixel_frame.h"
#include "pixel_shading.h"
#include "pixel_textures.h"
#include "vennadok_test.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace renderertest {
namespace {

class PixelShadowTest : public ShadingFixture {
protected:
    static PixelLight* light(int i) { return pixel_lights(pixel_context()) + i; }
    static void defineLight(int opcode, int index) {
        std::vector<uint32_t> w = {static_cast<uint32_t>(index)};
        const int words = opcode == 580 ? 14 : 7;
        for (int i = 0; i < words; ++i) w.push_back(0);
        pixel(opcode, w);
    }
    static void create(int index, int n) { pixel(688, {static_cast<uint32_t>(index), static_cast<uint32_t>(n)}); }
    static void filter(int n, bool filtered) { pixel(680, {static_cast<uint32_t>(n), filtered ? 1u : 0u}); }
    // A 16 x 16 map of depth 1 on light i with the matrix taking eye
    // space (x, y, z) to (x, y, z, w).
    static PixelLight& mapped(int opcode, int i, float w = 1.0f) {
        defineLight(opcode, i);
        create(i, 16);
        pixel(692, {});
        PixelLight& l = *light(i);
        std::fill(l.shadowMap, l.shadowMap + 256, 1.0f);
        const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, w};
        std::copy(m, m + 16, l.shadowMatrix);
        l.depthScale = 1.0f;
        l.depthOffset = 0.0f;
        return l;
    }
    // The eye point whose map position is (mx, my) at depth t.
    static std::array<float, 3> at(float mx, float my, float t) {
        return {mx / 16.0f * 2.0f - 1.0f, 1.0f - my / 16.0f * 2.0f, t};
    }
};

TEST_F(PixelShadowTest, FactorBehindOutsideAndNotANumber) {
    PixelLight& sun = mapped(580, 0);
    PixelLight& bulb = mapped(584, 1);
    const auto inside = at(8.5f, 8.5f, 0.5f);
    EXPECT_EQ(pixel_shadowFactor(sun, inside.data()), 1.0f);
    // Outside the map a directional light stays, a point light goes.
    for (const auto& p : {at(0.5f, 8.5f, 0.5f), at(8.5f, 15.5f, 0.5f), at(40.0f, 8.0f, 0.5f)}) {
        EXPECT_EQ(pixel_shadowFactor(sun, p.data()), 1.0f);
        EXPECT_EQ(pixel_shadowFactor(bulb, p.data()), 0.0f);
    }
    // Behind the light: w' below 1e-6, or negative; a depth below 0.
    for (float w : {-1.0f, 0.0f, 9e-7f, -std::numeric_limits<float>::infinity()}) {
        sun.shadowMatrix[15] = w;
        EXPECT_EQ(pixel_shadowFactor(sun, inside.data()), 0.0f) << w;
    }
    sun.shadowMatrix[15] = 1.0f;
    const auto negative = at(8.5f, 8.5f, -0.5f);
    EXPECT_EQ(pixel_shadowFactor(sun, negative.data()), 0.0f);
    sun.shadowMatrix[0] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(pixel_shadowFactor(sun, inside.data()), 0.0f);
}

TEST_F(PixelShadowTest, UnfilteredAndFilteredKernelsAgainstACount) {
    filter(3, false);
    EXPECT_EQ(pixelShading.filterBorder, 1);
    EXPECT_FLOAT_EQ(pixelShading.filterWeight, 1.0f / 9);
    PixelLight& l = mapped(584, 0);
    // Occluders on a checkerboard; the point at (8.25, 8.75) depth 0.5.
    for (int row = 0; row < 16; ++row) {
        for (int col = 0; col < 16; ++col) l.shadowMap[row * 16 + col] = (row + col) % 3 == 0 ? 0.1f : 1.0f;
    }
    const float mx = 8.25f, my = 8.75f;
    const auto p = at(mx, my, 0.5f);
    auto expected = [&](int n, int b, bool filtered) {
        const int ix = static_cast<int>(mx) - b, iy = static_cast<int>(my) - b;
        const double fx = mx - std::trunc(mx), fy = my - std::trunc(my);
        const double w = filtered ? 1.0 / ((n - 1) * (n - 1)) : 1.0 / (n * n);
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                if (!(l.shadowMap[(iy + i) * 16 + ix + j] < 0.5f)) continue;
                const double cx = !filtered ? 1 : j == 0 ? 1 - fx : j == n - 1 ? fx : 1;
                const double cy = !filtered ? 1 : i == 0 ? 1 - fy : i == n - 1 ? fy : 1;
                sum += w * cx * cy;
            }
        }
        return 1.0 - sum;
    };
    EXPECT_NEAR(pixel_shadowFactor(l, p.data()), expected(3, 1, false), 1e-6);
    EXPECT_NEAR(pixel_shadowFactor(l, p.data()), 1.0 - 3.0 / 9, 1e-6) << "three of the nine cells occlude";
    filter(3, true);
    EXPECT_EQ(pixelShading.filterBorder, 0);
    EXPECT_FLOAT_EQ(pixelShading.filterWeight, 0.25f);
    EXPECT_NEAR(pixel_shadowFactor(l, p.data()), expected(3, 0, true), 1e-6);
    filter(5, true);
    EXPECT_EQ(pixelShading.filterBorder, 1);
    EXPECT_NEAR(pixel_shadowFactor(l, p.data()), expected(5, 1, true), 1e-6);
    // Everything occluding: F = 0.
    std::fill(l.shadowMap, l.shadowMap + 256, 0.0f);
    filter(3, true);
    EXPECT_NEAR(pixel_shadowFactor(l, p.data()), 0.0, 1e-6);
    // Kernels without cells or weight keep the previous filter.
    filter(0, false);
    filter(1, true);
    filter(-4, false);
    EXPECT_EQ(pixelShading.filterKernel, 3);
    EXPECT_TRUE(pixelShading.filterFiltered);
}

TEST_F(PixelShadowTest, SelectSetsTheFlagAndTakesTheStagedMatrix) {
    defineLight(584, 2);
    std::vector<float> m(16);
    for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(i);
    pixelFloats(696, m);
    pixel(684, {1u | 2u << 16});
    EXPECT_EQ(light(2)->shadowFlag, 32);
    EXPECT_EQ(light(2)->shadowMatrix[7], 7.0f);
    m[7] = 70;
    pixelFloats(696, m);
    pixel(684, {0u | 2u << 16});
    EXPECT_EQ(light(2)->shadowFlag, 0);
    EXPECT_EQ(light(2)->shadowMatrix[7], 7.0f) << "a value of 0 keeps the matrix";
    pixel(684, {1u | 100u << 16});  // beyond the table: nothing
}

TEST_F(PixelShadowTest, CreationRedirectsTheDepthBufferUntilThePassEnds) {
    screen(64, 48, 5.0f);
    float* depth = frameStore.depth;
    const int32_t stride = frameStore.depthStride;
    pixelFloats(108, {0.0f, 3.0f});
    artState.shadowDepthScale = 2.0f;
    artState.shadowDepthOffset = 0.5f;
    defineLight(584, 0);
    defineLight(584, 1);
    create(0, 32);
    EXPECT_EQ(pixel_status(), 0);
    ASSERT_TRUE(pixelShading.passActive);
    ASSERT_NE(light(0)->shadowMap, nullptr);
    EXPECT_EQ(frameStore.depth, light(0)->shadowMap);
    EXPECT_EQ(frameStore.depthStride, 32 * 4);
    EXPECT_EQ(light(0)->shadowMap[32 * 32 - 1], 3.0f);
    EXPECT_EQ(light(0)->depthScale, 2.0f);
    EXPECT_EQ(light(0)->depthOffset, 0.5f);
    EXPECT_EQ(light(0)->shadowMapId, pixelShading.mapIds[0]);
    // A second creation ends the first pass, then starts its own.
    create(1, 8);
    EXPECT_EQ(frameStore.depth, light(1)->shadowMap);
    pixel(692, {});
    EXPECT_EQ(frameStore.depth, depth);
    EXPECT_EQ(frameStore.depthStride, stride);
    EXPECT_FALSE(pixelShading.passActive);
    pixel(692, {});  // no pass: nothing
    EXPECT_EQ(frameStore.depth, depth);

    // A screen change during a pass restores the depth buffer first.
    create(0, 16);
    screen(32, 32, 1.0f);
    EXPECT_FALSE(pixelShading.passActive);
    EXPECT_NE(frameStore.depth, light(0)->shadowMap);

    // n = 0: one light's map, or every map.
    create(0, 0);
    EXPECT_EQ(light(0)->shadowMap, nullptr);
    EXPECT_NE(light(0)->shadowMapId, 0) << "the id stays";
    create(-1, 0);
    EXPECT_EQ(light(1)->shadowMap, nullptr);
    EXPECT_EQ(pixelShading.mapsInUse, 0);
}

TEST_F(PixelShadowTest, RefusedCreations) {
    defineLight(584, 0);
    const struct {
        int index, n;
    } refused[] = {{0, -1}, {0, 8193}, {10, 4}, {-1, 4}, {5000, 4}};
    for (const auto& c : refused) {
        create(c.index, c.n);
        EXPECT_EQ(pixel_status(), 11) << c.index << " " << c.n;
        EXPECT_FALSE(pixelShading.passActive);
    }
    vennadokTest_failAllocation(1);
    create(0, 64);
    EXPECT_EQ(pixel_status(), 11);
    EXPECT_EQ(printedCount("PAcreate_shadow_map: cannot allocate shadow map\n"), 1);
    EXPECT_EQ(light(0)->shadowMapId, 0);
    EXPECT_EQ(pixelShading.mapsInUse, 0);
    EXPECT_FALSE(pixelShading.passActive);

    // 32 maps, then the 33rd is refused.
    defineLight(584, 40);
    for (int i = 0; i < 33; ++i) {
        create(i, 4);
        EXPECT_EQ(pixel_status(), i < 32 ? 0 : 11) << i;
    }
    EXPECT_EQ(printedCount("PAcreate_shadow_map: No more shadow maps available\n"), 1);
    EXPECT_FALSE(pixelShading.passActive);
}

TEST_F(PixelShadowTest, ReadBackInChunks) {
    defineLight(584, 0);
    create(0, 64);
    pixel(692, {});
    for (int i = 0; i < 64 * 64; ++i) light(0)->shadowMap[i] = static_cast<float>(i);
    pixel(736, {0, 255});
    EXPECT_EQ(reply(736), (std::vector<uint32_t>{64}));
    std::vector<int> sizes;
    std::vector<float> read;
    for (int i = 0; i < 18; ++i) {
        pixel(736, {});
        const auto words = reply(736);
        ASSERT_TRUE(words.has_value());
        sizes.push_back(static_cast<int>(words->size()));
        for (uint32_t w : *words) read.push_back(value(w));
    }
    std::vector<int> expected(16, 255);
    expected.push_back(16);
    expected.push_back(0);
    EXPECT_EQ(sizes, expected);
    ASSERT_EQ(read.size(), 4096u);
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(read[i], static_cast<float>(i)) << i;

    // Without a map, and outside the table: an empty reply (status 1).
    defineLight(584, 1);
    pixel(736, {1, 255});
    EXPECT_EQ(reply(736), std::vector<uint32_t>{});
    pixel(736, {77, 255});
    EXPECT_EQ(reply(736), std::vector<uint32_t>{});
    EXPECT_EQ(pixel_status(), 1);
    // A map freed during a read ends it.
    pixel(736, {0, 100});
    reply(736);
    create(0, 0);
    pixel(736, {});
    EXPECT_EQ(reply(736), std::vector<uint32_t>{});
}

TEST_F(PixelShadowTest, WritingStopsAtTheEndOfTheMap) {
    defineLight(584, 0);
    create(0, 4);
    pixel(692, {});
    pixel(740, {0, 5});
    EXPECT_EQ(pixel_status(), 1) << "the size must be the map's";
    pixel(740, {0, 4});
    EXPECT_EQ(pixel_status(), 0);
    std::vector<uint32_t> data;
    for (int i = 0; i < 10; ++i) data.push_back(bits(static_cast<float>(i)));
    pixel(740, data);
    // Three words: data while a write is under way.
    pixel(740, {bits(10), bits(11), bits(12)});
    data.assign(20, bits(99));  // longer than the six left
    pixel(740, data);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(light(0)->shadowMap[i], static_cast<float>(i)) << i;
    for (int i = 13; i < 16; ++i) EXPECT_EQ(light(0)->shadowMap[i], 99.0f) << i;
    pixel(740, {1, 4});
    EXPECT_EQ(pixel_status(), 1);
}

TEST_F(PixelShadowTest, SharingAnotherContextsMap) {
    defineLight(584, 0);
    create(0, 8);
    pixel(692, {});
    float* theirs = light(0)->shadowMap;
    pixel_selectContext(2);
    defineLight(584, 0);
    pixel(740, {0, 8, 0});
    EXPECT_EQ(pixel_status(), 1) << "the current light has no map";
    create(0, 8);
    pixel(692, {});
    ASSERT_EQ(pixelShading.mapsInUse, 2);
    pixel(740, {0, 4, 0});
    EXPECT_EQ(pixel_status(), 1) << "sizes differ";
    pixel(740, {0, 8, 0});
    EXPECT_EQ(pixel_status(), 0);
    EXPECT_EQ(light(0)->shadowMap, theirs);
    EXPECT_EQ(light(0)->shadowMapId, 0);
    EXPECT_EQ(pixelShading.mapsInUse, 1);
    EXPECT_EQ(pixel_context(), pixel_contextAt(2));
    pixel(740, {2, 8, 0});  // its own context: nothing changes
    EXPECT_EQ(pixel_status(), 0);
    EXPECT_EQ(light(0)->shadowMap, theirs);
    pixel(740, {40, 8, 0});
    EXPECT_EQ(pixel_status(), 1);
    // When the owner frees the map the sharer drops it too.
    pixel_selectContext(0);
    create(0, 0);
    EXPECT_EQ(pixel_lights(pixel_contextAt(2))[0].shadowMap, nullptr);
}

using HostShadowSlots = BoardFixture;

TEST_F(HostShadowSlots, CreateWriteAndReadAMapThroughTheLink) {
    artState = ArtState{};
    ASSERT_EQ(artCall<1>(0), 0);
    std::vector<uint32_t> light = {3, 0, 0, 0, 0, 0, 0, 0};
    NodeMessage m{8, 584, light.data()};
    pixelOpcodeTable[584 / 4](&m);
    EXPECT_EQ(artCall<18>(3, 32), 0);
    EXPECT_EQ(artCall<18>(3, -2), 11);
    EXPECT_EQ(artCall<18>(3, 32), 0);
    artCall<20>();
    std::vector<float> map(32 * 32);
    for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<float>(i) * 0.5f;
    EXPECT_EQ(artCall<21>(3, 32, map.data()), 0);
    EXPECT_EQ(artCall<21>(3, 16, map.data()), 1);
    uint32_t* out = nullptr;
    EXPECT_EQ(artCall<22>(3, &out), 32 * 32);
    ASSERT_NE(out, nullptr);
    for (size_t i = 0; i < map.size(); ++i) {
        float v;
        std::memcpy(&v, &out[i], 4);
        ASSERT_EQ(v, map[i]) << i;
    }
    EXPECT_EQ(artCall<22>(-1, &out), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(artCall<22>(7, &out), 0) << "no such light";
    // The exit ends the shading layer: the time report, the maps freed.
    artCall<0>();
    EXPECT_EQ(printedCount("elapsed time"), 1);
}

}  // namespace
}  // namespace renderertest
