// How the line and point routines touch the frame store: conversion toward
// zero that never leaves the int range, pixel and depth addresses, the
// depth test, weighted channel mixing (all three channels at once), and the
// host output of each pixel.
#pragma once

#include "pixel_raster.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#include <initializer_list>

namespace pixelraster {

// Conversion toward zero of a value already known not to be NaN-producing
// garbage; values beyond +-2^30 (and NaN) are held inside the int range, far
// outside any frame store, so nothing past the conversion overflows.
inline int32_t trunc(float v) {
    constexpr float kLimit = 1073741824.0f;
    if (!(v > -kLimit)) return -1073741824;
    if (!(v < kLimit)) return 1073741824;
    return static_cast<int32_t>(v);
}

inline bool finite(std::initializer_list<float> values) {
    for (float v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

inline int32_t clampTo(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The colour's float components as four lanes (red, green, blue, 0).
inline __m128 blendColour(const PixelColour& c) { return _mm_setr_ps(c.red, c.green, c.blue, 0.0f); }

// old x keep + c x (1 - keep) for each of the word's three channels, each
// limited to 0-255 and converted toward zero (NaN gives 0); byte 3 stays.
// The channels go through the lanes of one SSE2 register (the x86-64 base
// set); each lane's sum is formed as the scalar expression would form it,
// so the words are the same bit for bit.
inline uint32_t blendWord(uint32_t old, float keep, __m128 colour) {
    const __m128i none = _mm_setzero_si128();
    const __m128i bytes = _mm_cvtsi32_si128(static_cast<int32_t>(old & 0x00ffffffu));
    const __m128i lanes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, none), none);
    const __m128 v = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(lanes), _mm_set1_ps(keep)),
                                _mm_mul_ps(colour, _mm_set1_ps(1.0f - keep)));
    // max(v, 0) gives its second operand for NaN.
    const __m128 held = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    const __m128i words = _mm_cvttps_epi32(held);
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(words, words), none);
    return (old & 0xff000000u) | static_cast<uint32_t>(_mm_cvtsi128_si32(packed));
}

class RasterAccess {
 public:
    explicit RasterAccess(const PixelRaster& raster) : r_(raster) {}

    bool rowInside(int32_t k) const { return k >= 0 && k <= r_.lastRow; }
    bool inside(int32_t x, int32_t k) const { return x >= 0 && x <= r_.lastColumn && rowInside(k); }
    int32_t lastRow() const { return r_.lastRow; }
    int32_t lastColumn() const { return r_.lastColumn; }
    bool hasDepth() const { return r_.depth != nullptr; }
    int32_t nodeNumber() const { return r_.nodeNumber; }

    uint32_t read(int32_t x, int32_t k) const {
        uint32_t w;
        std::memcpy(&w, pixelAddress(x, k), 4);
        return w;
    }
    // Whether host output is off.
    bool quiet() const { return r_.putPixel == nullptr; }
    // Stores the word only (for routines that know host output is off).
    void store(int32_t x, int32_t k, uint32_t word) const { std::memcpy(pixelAddress(x, k), &word, 4); }
    // Stores the word and hands it to the host at once.
    void write(int32_t x, int32_t k, uint32_t word) const {
        store(x, k, word);
        if (r_.putPixel != nullptr) r_.putPixel(r_.frameNumber, x, k * r_.nodeCount + r_.nodeNumber, word);
    }
    // The depth test (stored >= z passes; the depth is then written).
    // Without a depth buffer every pixel passes.
    bool depthPasses(int32_t x, int32_t k, float z) const {
        if (r_.depth == nullptr) return true;
        uint8_t* at = r_.depth + k * r_.depthStride + 4 * static_cast<intptr_t>(x);
        float stored;
        std::memcpy(&stored, at, 4);
        if (!(stored >= z)) return false;
        std::memcpy(at, &z, 4);
        return true;
    }
    // old x keep + c x (1 - keep) per channel; byte 3 stays.
    void mix(int32_t x, int32_t k, float keep, const PixelColour& c) const {
        write(x, k, blendWord(read(x, k), keep, blendColour(c)));
    }
    // The frame store fields it works on.
    const PixelRaster& raster() const { return r_; }

 private:
    uint8_t* pixelAddress(int32_t x, int32_t k) const {
        return r_.frame + k * r_.rowStride + 4 * static_cast<intptr_t>(x);
    }
    // A copy: a store into the frame (bytes, which may alias anything)
    // then never makes the fields be read again.
    const PixelRaster r_;
};

}  // namespace pixelraster
