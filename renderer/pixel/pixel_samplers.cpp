// Texture coordinate preparation and the samplers of a binding: nearest
// and bilinear in four- and two-channel forms, the mip-mapped sampler over
// a chain built on first use, and the choice of sampler by shading flags.
#include "pixel_samplers.h"

#include "mipmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A texel index from a scaled coordinate, held inside 0-last.
int32_t texelIndex(float scaled, int32_t last) {
    // The negated test also catches NaN, which would otherwise reach the integer conversion below.
    if (!(scaled > 0.0f)) return 0;
    // Comparing as float before converting keeps huge coordinates out of the cast, where they
    // would overflow.
    if (scaled >= static_cast<float>(last)) return last;
    return static_cast<int32_t>(scaled);
}

// Rows are stepped in bytes, so padding after a row is allowed; widening to intptr_t keeps the
// product from overflowing 32 bits.
uint32_t texel(const TextureBinding* b, int32_t row, int32_t column) {
    const auto* base = reinterpret_cast<const uint8_t*>(b->texels);
    uint32_t word;
    std::memcpy(&word, base + static_cast<intptr_t>(row) * b->rowBytes + 4 * static_cast<intptr_t>(column), 4);
    return word;
}

// Adds to out rather than setting it, so callers zero it first and may blend several texels; byte
// 0 goes to out[0].
void channels(uint32_t word, float* out, int n, float weight) {
    for (int c = 0; c < n; ++c) out[c] += weight * static_cast<float>((word >> (8 * c)) & 0xff);
}

int nearest(float* out, TextureBinding* b, const SamplePosition& at, int n) {
    for (int c = 0; c < n; ++c) out[c] = 0.0f;
    // A routine binding counts as usable even without texels, hence the second test; out stays
    // zero.
    if (!binding_usable(b) || b->texels == nullptr) return 0;
    // Adding 0.5 before truncation rounds to the nearest texel: widthLess1 255 and u 0.5 give 128.
    const int32_t row = texelIndex(b->heightLess1 * at.v + 0.5f, b->height - 1);
    const int32_t column = texelIndex(b->widthLess1 * at.u + 0.5f, b->width - 1);
    channels(texel(b, row, column), out, n, 1.0f);
    return 0;
}

// The right and lower neighbours repeat the last column and row.
int bilinear(float* out, TextureBinding* b, const SamplePosition& at, int n) {
    for (int c = 0; c < n; ++c) out[c] = 0.0f;
    if (!binding_usable(b) || b->texels == nullptr) return 0;
    const float y = b->heightLess1 * at.v, x = b->widthLess1 * at.u;
    const int32_t r = texelIndex(y, b->height - 1), c = texelIndex(x, b->width - 1);
    // Where texelIndex held the index at an edge, the difference can leave 0-1; clamping keeps the
    // four weights summing to 1. At y 1.5, x 2.25 they are 0.375, 0.125, 0.375 and 0.125.
    const float fy = std::clamp(y - static_cast<float>(r), 0.0f, 1.0f);
    const float fx = std::clamp(x - static_cast<float>(c), 0.0f, 1.0f);
    const int32_t r1 = std::min(r + 1, b->height - 1), c1 = std::min(c + 1, b->width - 1);
    channels(texel(b, r, c), out, n, (1 - fy) * (1 - fx));
    channels(texel(b, r, c1), out, n, (1 - fy) * fx);
    channels(texel(b, r1, c), out, n, fy * (1 - fx));
    channels(texel(b, r1, c1), out, n, fy * fx);
    return 0;
}

}  // namespace

float texture_prepare(float s) {
    if (!std::isfinite(s)) return 0.0f;
    float u = s - std::trunc(s);
    // Wraps negatives so the texture repeats: -0.25 becomes 0.75. A tiny negative can round to
    // exactly 1.
    if (u < 0.0f) u += 1.0f;
    return std::clamp(u, 0.0f, 1.0f);
}

int sampler_nearest4(float* out, TextureBinding* b, const SamplePosition& at) { return nearest(out, b, at, 4); }
int sampler_nearest2(float* out, TextureBinding* b, const SamplePosition& at) { return nearest(out, b, at, 2); }
int sampler_bilinear4(float* out, TextureBinding* b, const SamplePosition& at) { return bilinear(out, b, at, 4); }
int sampler_bilinear2(float* out, TextureBinding* b, const SamplePosition& at) { return bilinear(out, b, at, 2); }

int sampler_mipmapped(float* out, TextureBinding* b, const SamplePosition& at) {
    for (int c = 0; c < 4; ++c) out[c] = 0.0f;
    if (!binding_usable(b) || b->texels == nullptr) return 0;
    // The chain stays in the binding and later calls reuse it, so changed texels show only once
    // mipChain is null again.
    if (b->mipChain == nullptr) {
        // The chain is built from the bound area's rows laid end to end.
        std::vector<uint32_t> area(static_cast<size_t>(b->width) * b->height);
        for (int32_t y = 0; y < b->height; ++y) {
            for (int32_t x = 0; x < b->width; ++x) area[static_cast<size_t>(y) * b->width + x] = texel(b, y, x);
        }
        const int error = mipmap_build(area.data(), &b->mipChain, b->widthLess1, b->heightLess1);
        // On failure the caller gets the code and four zero channels.
        if (error != 0) return error;
    }
    mipmap_sample(at.u, at.v, at.d, b->mipChain, std::trunc(b->widthLess1), std::trunc(b->heightLess1),
                  std::trunc(std::max(b->widthLess1, b->heightLess1)), out);
    return 0;
}

// The mip-map bit counts only together with the bilinear bit: 0x2000400 picks the mip-mapped
// sampler, 0x2000000 alone the nearest.
Sampler sampler_diffuseFor(uint32_t flags) {
    if ((flags & kShadeBilinearDiffuse) == 0) return sampler_nearest4;
    return (flags & kShadeMipmapped) != 0 ? sampler_mipmapped : sampler_bilinear4;
}

// The mip-mapped choice writes four floats, not two, so out needs room for four here too.
Sampler sampler_bumpFor(uint32_t flags) {
    if ((flags & kShadeBilinearBump) == 0) return sampler_nearest2;
    return (flags & kShadeMipmapped) != 0 ? sampler_mipmapped : sampler_bilinear2;
}
