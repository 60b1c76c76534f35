// Mip-map chains of textures: the resampling weight tables, the build of
// the chain from a texture's words, and the trilinear sample.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One source sample's share of the destination: weights in 1/512.
struct ResampleWeight {
    int32_t first, firstWeight, second, secondWeight;
};

// The table from n source samples to m destination samples: one entry a
// source sample when reducing, one a destination sample when enlarging;
// empty when m equals n (copy).
std::vector<ResampleWeight> resample_weights(int n, int m);

// Resamples one planar component line of n bytes (stride apart) to m.
void resample_line(const uint8_t* src, int n, size_t srcStride, uint8_t* dst, int m, size_t dstStride,
                   const std::vector<ResampleWeight>& weights);

// The chain: a table of level pointers (levels + 1 entries, the last null)
// followed by the levels, each row planar (width reds, greens, blues,
// alphas).
struct MipLevel {
    int width, height;
};
// The level sizes of a w x h texture, down to 1 x 1.
std::vector<MipLevel> mipmap_levels(int width, int height);

// Builds the chain of a texture of (widthLess1 + 1) x (heightLess1 + 1)
// words into a "Drux" block: 0, or 0x8000 when memory fails.
int mipmap_build(const uint32_t* texels, uint8_t** chain, float widthLess1, float heightLess1);
// Releases a chain.
void mipmap_free(uint8_t* chain);

// Trilinear sample at (u, v) with the given footprint: red, green, blue,
// alpha as floats 0-255.
void mipmap_sample(float u, float v, float footprint, const uint8_t* chain, float widthLess1, float heightLess1,
                   float size, float out[4]);
