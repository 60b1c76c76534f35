// Texture bindings and samplers of the pixel node: definitions of loaded
// textures (origin, limits cut to the texture), caller memory and routine
// bindings, failures that keep the numbering, the table's growth, roles,
// the bump form, release, the texture blend; coordinate preparation, the
// nearest, bilinear and mip-mapped samplers in both forms against the
// formulas written out here, and the sampler choice by shading flags.
#include "pixel_fixture.h"
#include "image_files.h"

#include "art_table.h"
#include "mipmap.h"
#include "pixel_node.h"
#include "pixel_samplers.h"
#include "pixel_textures.h"
#include "pixel_triangles.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace renderertest {
namespace {

uint32_t f(float v) { return std::bit_cast<uint32_t>(v); }
uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }

void sampleRoutine(float* out, const TextureSample*) { out[0] = 1; }

class Bindings : public PixelNode {
protected:
    static void define(uint64_t id, int w, int ox, int h, int oy) {
        send(152, {static_cast<uint32_t>(id), static_cast<uint32_t>(id >> 32), static_cast<uint32_t>(w),
                   static_cast<uint32_t>(ox), static_cast<uint32_t>(h), static_cast<uint32_t>(oy)});
    }
    static void defineMemory(const uint32_t* texels, int w, int h) {
        define(reinterpret_cast<uintptr_t>(texels), w, 0, h, 0);
    }
    // A loaded texture of w x h whose texel (x, y) is (x, y, x + y, 255).
    int32_t loadTexture(int w, int h) {
        std::string bytes;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) bytes += {static_cast<char>(x), static_cast<char>(y), static_cast<char>(x + y), '\xff'};
        }
        writeBytes("texture.img", boardImage(1, w, h, bytes));
        int32_t width = w, height = h;
        return artCall<76>("texture.img", 0, 0, &width, &height);
    }
    static SamplePosition at(float u, float v, float d = 0) {
        SamplePosition p;
        p.u = u;
        p.v = v;
        p.d = d;
        return p;
    }
};

TEST_F(Bindings, LoadedTexturesWithOriginAndLimits) {
    const int32_t number = loadTexture(256, 256);
    ASSERT_GE(number, 1);
    const TextureEntry& t = pixel_textureTable()[number];
    define(number, 64, 10, 32, 20);
    define(number, 1000, 0, 1000, 0);
    define(number, 1000, 10, 1000, 20);
    ASSERT_EQ(pixel_bindingCount(), 3);
    const TextureBinding* b = pixel_binding(1);
    EXPECT_EQ(b->widthLess1, 63.0f);
    EXPECT_EQ(b->heightLess1, 31.0f);
    EXPECT_EQ(b->texels, t.texels + 20 * 256 + 10);
    EXPECT_EQ(b->rowBytes, 1024);
    EXPECT_EQ(b->originX, 10.0f);
    EXPECT_EQ(b->originY, 20.0f);
    EXPECT_EQ(b->texelBytes, 4);
    EXPECT_EQ(b->mipChain, nullptr);
    EXPECT_EQ(pixel_binding(2)->width, 256) << "limits cut to the texture";
    EXPECT_EQ(pixel_binding(2)->height, 256);
    // From an origin the bound area ends at the texture's edge.
    EXPECT_EQ(pixel_binding(3)->width, 246);
    EXPECT_EQ(pixel_binding(3)->height, 236);
    float out[4];
    sampler_nearest4(out, pixel_binding(3), at(1, 1));
    EXPECT_EQ(out[0], 255.0f);
    EXPECT_EQ(out[1], 255.0f);
    EXPECT_EQ(pixel_binding(0), nullptr);
    EXPECT_EQ(pixel_binding(4), nullptr);
}

TEST_F(Bindings, DefinitionsThatNameNoTextureKeepTheNumbering) {
    const int32_t number = loadTexture(4, 4);
    const struct {
        const char* what;
        uint64_t id;
        int w, ox, h, oy;
    } bad[] = {
        {"texture not loaded", 77, 4, 0, 4, 0},
        {"beyond the table", 4000, 4, 0, 4, 0},
        {"origin outside", static_cast<uint64_t>(number), 4, 4, 4, 0},
        {"negative origin", static_cast<uint64_t>(number), 4, -1, 4, 0},
        {"negative limit", static_cast<uint64_t>(number), -4, 0, 4, 0},
        {"routine at null", 0, 0, 0, 0, 0},
    };
    int count = 0;
    for (const auto& c : bad) {
        pixel_setStatus(0);
        define(c.id, c.w, c.ox, c.h, c.oy);
        ++count;
        EXPECT_EQ(pixel_bindingCount(), count) << c.what;
        EXPECT_EQ(pixel_status(), kStatusFailed) << c.what;
        EXPECT_FALSE(binding_usable(pixel_binding(count))) << c.what;
    }
    pixel_setStatus(0);
    define(number, 4, 0, 4, 0);
    EXPECT_TRUE(binding_usable(pixel_binding(count + 1)));
    EXPECT_EQ(pixel_status(), 0);
    // Short definitions append nothing.
    send(152, {1, 0, 4});
    EXPECT_EQ(pixel_bindingCount(), count + 1);
}

TEST_F(Bindings, CallerMemoryAndRoutinesAndTheTablesGrowth) {
    std::vector<uint32_t> texels(65);
    for (int i = 0; i < 65; ++i) texels[i] = static_cast<uint32_t>(i);
    for (int i = 0; i < 64; ++i) defineMemory(&texels[i], 1, 1);
    EXPECT_EQ(pixel_bindingCapacity(), 64);
    const uint32_t* first = pixel_binding(1)->texels;
    defineMemory(&texels[64], 1, 1);
    EXPECT_EQ(pixel_bindingCapacity(), 128);
    EXPECT_EQ(pixel_bindingCount(), 65);
    for (int i = 1; i <= 65; ++i) EXPECT_EQ(pixel_binding(i)->texels, &texels[i - 1]) << i;
    EXPECT_EQ(first, &texels[0]);
    EXPECT_EQ(pixel_binding(10)->rowBytes, 4);
    // A routine binding: both limits 0, the id its address.
    define(reinterpret_cast<uintptr_t>(&sampleRoutine), 0, 0, 0, 0);
    const TextureBinding* r = pixel_binding(66);
    EXPECT_EQ(r->routine, &sampleRoutine);
    EXPECT_EQ(r->rowBytes, 0);
    EXPECT_EQ(r->width, 0);
    // 152 without words releases everything.
    send(160, {66});
    EXPECT_EQ(pixel_diffuseBinding(), r);
    send(152, {});
    EXPECT_EQ(pixel_bindingCount(), 0);
    EXPECT_EQ(pixel_bindingCapacity(), 0);
    EXPECT_EQ(pixel_diffuseBinding(), nullptr) << "a role after release names nothing";
}

TEST_F(Bindings, RolesAndTheBumpFormAndTheBlend) {
    const uint32_t texels[4] = {1, 2, 3, 4};
    defineMemory(texels, 2, 2);
    defineMemory(texels + 1, 1, 1);
    const struct {
        uint32_t word;
        int role, number;
    } roles[] = {{1, 0, 1}, {2u | (1u << 16), 1, 2}, {1u | (2u << 16), 2, 1}, {2u | (4u << 16), 4, 2}, {9u, 0, 9}};
    for (const auto& c : roles) {
        send(160, {c.word});
        EXPECT_EQ(pixel_roleBinding(c.role), c.number) << c.word;
    }
    EXPECT_EQ(pixel_diffuseBinding(), nullptr) << "number 9 lies outside the table";
    EXPECT_EQ(pixel_bumpBinding(), pixel_binding(2));
    send(160, {3u << 16});  // role 3: ignored
    EXPECT_EQ(pixel_roleBinding(3), 0);

    send(168, {f(0.25f), f(3.5f)});
    EXPECT_EQ(pixel_textureBlend().k, 0.25f);
    EXPECT_EQ(pixel_textureBlend().keep, 0.75f);
    EXPECT_EQ(pixel_textureBlend().bumpScale, 3.5f);

    // id & 0x1000 turns a constant texture into its bump form: bytes 0 and 1 are 128.
    writeBytes("flat.img", boardImage(1, 4, 4, std::string(64, '\x50')));
    int32_t w = 4, h = 4;
    const int32_t number = artCall<76>("flat.img", 0, 0, &w, &h);
    ASSERT_GE(number, 1);
    define(static_cast<uint64_t>(number) | 0x1000, 4, 0, 4, 0);
    const uint32_t bumped = pixel_textureTable()[number].texels[5];
    EXPECT_EQ(bumped & 0xffff, 0x8080u);
}

TEST_F(Bindings, CoordinatePreparation) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float s, u;
    } cases[] = {{-0.25f, 0.75f}, {3.0f, 0.0f}, {0.3f, 0.3f}, {2.5f, 0.5f}, {-3.75f, 0.25f}, {-1.0f, 0.0f},
                 {1.0f, 0.0f},   {0.0f, 0.0f}, {inf, 0.0f},  {-inf, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(texture_prepare(c.s), c.u) << c.s;
}

TEST_F(Bindings, SamplersAgainstTheirFormulas) {
    // Nearest on width 4 at u = 0.5 reads column trunc(3 x 0.5 + 0.5) = 2.
    const uint32_t row[4] = {rgba(10, 0, 0, 0), rgba(20, 0, 0, 0), rgba(30, 0, 0, 0), rgba(40, 0, 0, 0)};
    defineMemory(row, 4, 1);
    float out[4];
    sampler_nearest4(out, pixel_binding(1), at(0.5f, 0));
    EXPECT_EQ(out[0], 30.0f);
    // Bilinear on 2 x 2 at (0.5, 0.5): the mean of the four texels.
    const uint32_t square[4] = {rgba(0, 10, 100, 4), rgba(40, 30, 200, 8), rgba(80, 50, 0, 12), rgba(120, 70, 100, 16)};
    defineMemory(square, 2, 2);
    TextureBinding* b = pixel_binding(2);
    sampler_bilinear4(out, b, at(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(out[0], 60);
    EXPECT_FLOAT_EQ(out[1], 40);
    EXPECT_FLOAT_EQ(out[2], 100);
    EXPECT_FLOAT_EQ(out[3], 10);
    // A table of positions against the formula in double, with the right
    // and lower neighbours repeating the last column and row.
    const auto channel = [&](int r, int c, int ch) {
        r = std::min(r, 1);
        c = std::min(c, 1);
        return static_cast<double>((square[r * 2 + c] >> (8 * ch)) & 0xff);
    };
    for (const auto& [u, v] : std::vector<std::pair<float, float>>{{0, 0}, {0.25f, 0.75f}, {1, 1}, {1, 0.3f}, {0.9f, 1}}) {
        const double y = v, x = u;
        const int r = static_cast<int>(y), c = static_cast<int>(x);
        const double fy = y - r, fx = x - c;
        float four[4], two[2];
        sampler_bilinear4(four, b, at(u, v));
        sampler_bilinear2(two, b, at(u, v));
        for (int ch = 0; ch < 4; ++ch) {
            const double want = (1 - fy) * (1 - fx) * channel(r, c, ch) + (1 - fy) * fx * channel(r, c + 1, ch) +
                                fy * (1 - fx) * channel(r + 1, c, ch) + fy * fx * channel(r + 1, c + 1, ch);
            EXPECT_NEAR(four[ch], want, 1e-4) << u << "," << v << " channel " << ch;
            if (ch < 2) {
                EXPECT_NEAR(two[ch], want, 1e-4) << u << "," << v;
            }
        }
        // Nearest two-channel: bytes 0 and 1 of the nearest texel.
        sampler_nearest2(two, b, at(u, v));
        const int nr = static_cast<int>(v + 0.5f), nc = static_cast<int>(u + 0.5f);
        EXPECT_EQ(two[0], channel(nr, nc, 0));
        EXPECT_EQ(two[1], channel(nr, nc, 1));
    }
}

TEST_F(Bindings, MipMappedSamplerBuildsItsChainOnFirstUse) {
    // A 4 x 4 area of an 8-wide loaded texture: its rows lie 32 bytes apart.
    const int32_t number = loadTexture(8, 8);
    define(number, 4, 2, 4, 1);
    TextureBinding* b = pixel_binding(1);
    ASSERT_EQ(b->mipChain, nullptr);
    float out[4];
    ASSERT_EQ(sampler_mipmapped(out, b, at(0, 0, 0)), 0);
    uint8_t* chain = b->mipChain;
    ASSERT_NE(chain, nullptr);
    // Level 0 at the first texel: the bound area's (0, 0), texture (2, 1).
    EXPECT_NEAR(out[0], 2, 1e-4);
    EXPECT_NEAR(out[1], 1, 1e-4);
    EXPECT_NEAR(out[2], 3, 1e-4);
    // The same as the chain built from the area's words laid end to end.
    std::vector<uint32_t> area;
    for (int y = 1; y < 5; ++y) {
        for (int x = 2; x < 6; ++x) area.push_back(rgba(x, y, x + y, 255));
    }
    uint8_t* own = nullptr;
    ASSERT_EQ(mipmap_build(area.data(), &own, 3, 3), 0);
    for (float d : {0.0f, 0.3f, 0.6f, 1.0f}) {
        for (float u : {0.1f, 0.5f, 0.9f}) {
            float want[4];
            mipmap_sample(u, 1 - u, d, own, 3, 3, 3, want);
            sampler_mipmapped(out, b, at(u, 1 - u, d));
            for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(out[c], want[c]) << d << " " << u;
        }
    }
    mipmap_free(own);
    EXPECT_EQ(b->mipChain, chain) << "built once";
    // The released table frees the chain (the leak check at the end).
    send(152, {});
}

TEST_F(Bindings, SamplerChoiceByShadingFlags) {
    const struct {
        uint32_t flags;
        Sampler diffuse, bump;
    } cases[] = {
        {0, sampler_nearest4, sampler_nearest2},
        {kShadeBilinearDiffuse, sampler_bilinear4, sampler_nearest2},
        {kShadeBilinearBump, sampler_nearest4, sampler_bilinear2},
        {kShadeBilinearDiffuse | kShadeMipmapped, sampler_mipmapped, sampler_nearest2},
        {kShadeBilinearDiffuse | kShadeBilinearBump | kShadeMipmapped, sampler_mipmapped, sampler_mipmapped},
        {kShadeMipmapped, sampler_nearest4, sampler_nearest2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sampler_diffuseFor(c.flags), c.diffuse) << c.flags;
        EXPECT_EQ(sampler_bumpFor(c.flags), c.bump) << c.flags;
    }
    // No usable binding: zeros, nothing read.
    float out[4] = {1, 1, 1, 1};
    TextureBinding empty;
    EXPECT_EQ(sampler_bilinear4(out, &empty, at(0.5f, 0.5f)), 0);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(sampler_mipmapped(out, nullptr, at(0.5f, 0.5f)), 0);
}

}  // namespace
}  // namespace renderertest
