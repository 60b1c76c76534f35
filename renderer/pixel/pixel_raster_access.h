// How the line and point routines touch the frame store: conversion toward
// zero that never leaves the int range, pixel and depth addresses, the
// depth test, weighted channel mixing, and the host output of each pixel.
#pragma once

#include "pixel_raster.h"

#include <cmath>
#include <cstdint>
#include <cstring>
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

// A channel limited to 0-255 and converted toward zero (NaN gives 0).
inline uint32_t channelByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint32_t>(v);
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
    // Stores the word and hands it to the host at once.
    void write(int32_t x, int32_t k, uint32_t word) const {
        std::memcpy(pixelAddress(x, k), &word, 4);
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
        const uint32_t old = read(x, k);
        const float put = 1.0f - keep;
        const uint32_t red = channelByte(static_cast<float>(old & 0xff) * keep + c.red * put);
        const uint32_t green = channelByte(static_cast<float>((old >> 8) & 0xff) * keep + c.green * put);
        const uint32_t blue = channelByte(static_cast<float>((old >> 16) & 0xff) * keep + c.blue * put);
        write(x, k, (old & 0xff000000u) | red | (green << 8) | (blue << 16));
    }

 private:
    uint8_t* pixelAddress(int32_t x, int32_t k) const {
        return r_.frame + k * r_.rowStride + 4 * static_cast<intptr_t>(x);
    }
    const PixelRaster& r_;
};

}  // namespace pixelraster
