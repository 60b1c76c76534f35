// The span routines of the triangle modes: the trapezoid walk shared by
// all of them (rows and runs cut to the frame store, planes stepped per
// row and per pixel, the host output of each routine), and what each
// routine writes per pixel.
#include "pixel_triangles.h"

#include "art_glue.h"
#include "pixel_state.h"
#include "pixel_raster.h"
#include "pixel_samplers.h"
#include "pixel_shading.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// How a routine hands its pixels to the host.
enum class Output {
    EVERY_ROW,        // the run after every non-empty row
    PASSED_ROW_FAST,  // the run after a row where a pixel passed; in single-row mode each pixel
    PASSED_ROW,       // the run after a row where a pixel passed
    EACH_PIXEL,       // each written pixel at once
};

// Rows and columns from window values: conversion toward zero for the
// values the frame store holds, held far outside it for the rest (the
// cut below treats everything under 0 alike).
int32_t toIndex(float v) {
    constexpr float kLimit = 1073741824.0f;
    if (!(v > -kLimit)) return -1073741824;
    if (!(v < kLimit)) return 1073741824;
    return v < 0.0f ? static_cast<int32_t>(std::floor(v)) : static_cast<int32_t>(v);
}

uint32_t channel(float c) {
    const float r = c + 0.5f;
    if (!(r >= 0.0f)) return 0;
    if (r >= 255.0f) return 255;
    return static_cast<uint32_t>(r);
}

uint32_t pack(uint32_t r, uint32_t g, uint32_t b, uint32_t fourth) { return r | (g << 8) | (b << 16) | fourth; }

float byteOf(uint32_t word, int i) { return static_cast<float>((word >> (8 * i)) & 0xff); }

// old x f + new x (1 - f), rounded; the old pixel's fourth byte.
uint32_t blendWith(uint32_t old, float r, float g, float b) {
    const float f = drawingState.blend, keep = drawingState.oneMinusBlend;
    return pack(channel(byteOf(old, 0) * f + r * keep), channel(byteOf(old, 1) * f + g * keep),
                channel(byteOf(old, 2) * f + b * keep), old & 0xff000000u);
}

// The frame as the walk writes it.
struct Frame {
    PixelRaster r = pixel_frameRaster();
    bool singleRow() const { return r.rowStride == 0; }
    uint32_t* row(int32_t k) const { return reinterpret_cast<uint32_t*>(r.frame + k * r.rowStride); }
    float* depthRow(int32_t k) const {
        return r.depth == nullptr ? nullptr : reinterpret_cast<float*>(r.depth + k * r.depthStride);
    }
    int32_t screenRow(int32_t k) const { return k * r.nodeCount + r.nodeNumber; }
    void pixel(int32_t x, int32_t k, uint32_t word) const {
        if (r.putPixel != nullptr) r.putPixel(r.frameNumber, x, screenRow(k), word);
    }
    void run(int32_t x, int32_t k, int32_t count, const uint32_t* words) const {
        if (r.putPixel != nullptr) art_putRow(r.frameNumber, x, screenRow(k), count, words);
    }
};

// The depth test: passes when the stored depth is at least z (the depth
// is then written when write says so).  No depth buffer: every pixel
// passes and no depth memory is touched.
bool depthTest(float* depthRow, int32_t x, float z, bool write) {
    if (depthRow == nullptr) return true;
    if (!(depthRow[x] >= z)) return false;
    if (write) depthRow[x] = z;
    return true;
}

// One part of the trapezoid walk: rows first down to last, the right and
// left edges from r and l with their slopes, dy the distance from the
// part's top to the first row's centre; values are the planes at the
// current row (at column xs) and continue into the next part.  put(x, k,
// v, row, depthRow) writes one pixel and says whether it did.
template <class Put>
void walkPart(const Frame& f, const TriangleSpans& t, float* values, int32_t first, int32_t last, float r, float l,
              float slopeR, float slopeL, float dy, Output output, Put& put) {
    if (first < last) return;
    const int n = t.planeCount;
    // Rows above the frame store are passed in one step.
    if (first > f.r.lastRow) {
        const int64_t steps = std::min<int64_t>(int64_t{first} - f.r.lastRow, int64_t{first} - last + 1);
        for (int i = 0; i < n; ++i) values[i] -= static_cast<float>(steps) * t.planes[3 * i + 1];
        dy += static_cast<float>(steps);
        first = static_cast<int32_t>(first - steps);
    }
    float v[kMaxTrianglePlanes];
    for (int32_t k = first; k >= last; --k) {
        if (k < 0) {
            // Rows below the frame store: only the plane values go on.
            const int64_t steps = int64_t{k} - last + 1;
            for (int i = 0; i < n; ++i) values[i] -= static_cast<float>(steps) * t.planes[3 * i + 1];
            return;
        }
        int32_t xr = toIndex(r - dy * slopeR + 0.5f);
        int32_t xl = toIndex(l - dy * slopeL + 0.5f);
        xr = std::min(xr, static_cast<int32_t>(f.r.lastColumn));
        xl = std::max(xl, 0);
        if (xr >= xl) {
            uint32_t* row = f.row(k);
            float* depthRow = f.depthRow(k);
            const float back = t.xs - static_cast<float>(xr);
            for (int i = 0; i < n; ++i) v[i] = values[i] - back * t.planes[3 * i];
            bool passed = false;
            for (int32_t x = xr; x >= xl; --x) {
                if (put(x, k, v, row, depthRow)) {
                    passed = true;
                    if (output == Output::EACH_PIXEL || (output == Output::PASSED_ROW_FAST && f.singleRow())) {
                        f.pixel(x, k, row[x]);
                    }
                }
                for (int i = 0; i < n; ++i) v[i] -= t.planes[3 * i];
            }
            const bool runAfter = output == Output::EVERY_ROW ||
                                  (passed && (output == Output::PASSED_ROW ||
                                              (output == Output::PASSED_ROW_FAST && !f.singleRow())));
            if (runAfter) f.run(xl, k, xr - xl + 1, row + xl);
        }
        for (int i = 0; i < n; ++i) values[i] -= t.planes[3 * i + 1];
        dy += 1.0f;
    }
}

// Both parts of a triangle with one pixel routine.
template <class Put>
void walk(const TriangleSpans& t, Output output, Put put) {
    const Frame f;
    if (f.r.frame == nullptr) return;
    const float* w = t.header;
    float values[kMaxTrianglePlanes];
    std::copy(t.values, t.values + t.planeCount, values);
    const int32_t k0 = w[3] - 0.5f >= 0.0f ? toIndex(w[3] - 0.5f) : -1;
    const int32_t kB = toIndex(w[4] + 0.5f);
    walkPart(f, t, values, k0, kB, w[0] - 1.0f, w[0], w[6], w[7], w[3] - 0.5f - static_cast<float>(k0), output, put);
    const int32_t k1 = kB - 1;
    walkPart(f, t, values, k1, toIndex(w[5] + 0.5f), w[1], w[2], w[8], w[9], w[4] - static_cast<float>(k1) - 0.5f,
             output, put);
}

const ColourRecord& flatColour() {
    return drawingState.colourSource == 0 ? drawingState.current : drawingState.flat;
}

// Planes from the first colour plane on: red, green, blue.
int colourPlane(const TriangleSpans& t) { return t.depth ? 1 : 0; }

// The textured families: planes z, red, green, blue, s/w, t/w, 1/w; the
// texel (or the routine's colour) mixed as c x k + plane x (1 - k).
template <bool kRoutine, bool kBlend>
void textured(const TriangleSpans& t) {
    TextureBinding* binding = pixel_diffuseBinding();
    const bool usable = binding_usable(binding) && (binding->routine != nullptr) == kRoutine;
    const TextureBlend& tb = pixel_textureBlend();
    const Frame f;
    walk(t, kBlend ? Output::PASSED_ROW : Output::EACH_PIXEL,
         [&](int32_t x, int32_t k, const float* v, uint32_t* row, float* depthRow) {
             if (!depthTest(depthRow, x, v[0], false)) return false;
             float c[3] = {v[1], v[2], v[3]};
             if (usable) {
                 const float sw = v[4], tw = v[5], iw = v[6];
                 const float s = sw / iw, tt = tw / iw;
                 float texel[4];
                 if (kRoutine) {
                     TextureSample sample;
                     std::memcpy(sample.origin, drawingState.textureOrigin, sizeof sample.origin);
                     sample.column = static_cast<float>(x);
                     sample.row = static_cast<float>(f.screenRow(k));
                     sample.depth = v[0];
                     sample.invW = iw;
                     sample.s = s;
                     sample.t = tt;
                     for (float& o : texel) o = 0.0f;
                     binding->routine(texel, &sample);
                 } else {
                     SamplePosition at;
                     at.u = texture_prepare(s);
                     at.v = texture_prepare(tt);
                     sampler_nearest4(texel, binding, at);
                 }
                 if (drawingState.alphaTest != 0 && texel[3] != 0.0f) return false;
                 for (int i = 0; i < 3; ++i) c[i] = texel[i] * tb.k + c[i] * tb.keep;
             }
             if (depthRow != nullptr) depthRow[x] = v[0];
             row[x] = kBlend ? blendWith(row[x], c[0], c[1], c[2]) : pack(channel(c[0]), channel(c[1]), channel(c[2]), 0);
             return true;
         });
}

}  // namespace

void span_flat(const TriangleSpans& t) {
    const uint32_t word = flatColour().packed;
    walk(t, Output::EVERY_ROW, [word](int32_t x, int32_t, const float*, uint32_t* row, float*) {
        row[x] = word;
        return true;
    });
}

void span_flatDepth(const TriangleSpans& t) {
    const uint32_t word = flatColour().packed;
    walk(t, Output::PASSED_ROW_FAST, [word](int32_t x, int32_t, const float* v, uint32_t* row, float* depthRow) {
        if (!depthTest(depthRow, x, v[0], true)) return false;
        row[x] = word;
        return true;
    });
}

// Blended from the colour record's packed bytes, whatever the record's
// floats went through since.
void span_flatDepthBlended(const TriangleSpans& t) {
    const uint32_t word = flatColour().packed;
    const float r = byteOf(word, 0), g = byteOf(word, 1), b = byteOf(word, 2);
    walk(t, Output::PASSED_ROW, [=](int32_t x, int32_t, const float* v, uint32_t* row, float* depthRow) {
        if (!depthTest(depthRow, x, v[0], true)) return false;
        row[x] = blendWith(row[x], r, g, b);
        return true;
    });
}

void span_gouraud(const TriangleSpans& t) {
    const int c = colourPlane(t);
    walk(t, Output::EVERY_ROW, [c](int32_t x, int32_t, const float* v, uint32_t* row, float*) {
        row[x] = pack(channel(v[c]), channel(v[c + 1]), channel(v[c + 2]), 0);
        return true;
    });
}

void span_gouraudBlended(const TriangleSpans& t) {
    const int c = colourPlane(t);
    walk(t, Output::EVERY_ROW, [c](int32_t x, int32_t, const float* v, uint32_t* row, float*) {
        row[x] = blendWith(row[x], v[c], v[c + 1], v[c + 2]);
        return true;
    });
}

void span_gouraudDepth(const TriangleSpans& t) {
    walk(t, Output::PASSED_ROW_FAST, [](int32_t x, int32_t, const float* v, uint32_t* row, float* depthRow) {
        if (!depthTest(depthRow, x, v[0], true)) return false;
        row[x] = pack(channel(v[1]), channel(v[2]), channel(v[3]), 0);
        return true;
    });
}

void span_gouraudDepthBlended(const TriangleSpans& t) {
    walk(t, Output::PASSED_ROW, [](int32_t x, int32_t, const float* v, uint32_t* row, float* depthRow) {
        if (!depthTest(depthRow, x, v[0], true)) return false;
        row[x] = blendWith(row[x], v[1], v[2], v[3]);
        return true;
    });
}

void span_texturedImage(const TriangleSpans& t) { textured<false, false>(t); }
void span_texturedImageBlended(const TriangleSpans& t) { textured<false, true>(t); }
void span_texturedRoutine(const TriangleSpans& t) { textured<true, false>(t); }
void span_texturedRoutineBlended(const TriangleSpans& t) { textured<true, true>(t); }

// Planes z and intensity; the colour map entry at the rounded intensity.
void span_index(const TriangleSpans& t) {
    const uint32_t* map = drawingState.colourMap;
    if (map == nullptr) return;
    walk(t, Output::PASSED_ROW_FAST, [map](int32_t x, int32_t, const float* v, uint32_t* row, float* depthRow) {
        if (!depthTest(depthRow, x, v[0], true)) return false;
        row[x] = map[channel(v[1])];
        return true;
    });
}

void span_shaded(const TriangleSpans& t) {
    uint32_t words[kTriangleHeaderWords + 3 * kMaxTrianglePlanes];
    std::memcpy(words, t.header, sizeof t.header);
    std::memcpy(words + kTriangleHeaderWords, t.planes, sizeof(float) * 3 * t.planeCount);
    pixel_shadeTriangle(words, kTriangleHeaderWords + 3 * t.planeCount, t.planeCount == kMaxTrianglePlanes);
}
