// Points: plain and depth-tested points at the nearest pixel, antialiased
// points shared between a pixel and its right-hand neighbour, opcode 200's
// and opcode 204's words.
#include "pixel_raster.h"
#include "pixel_raster_access.h"

#include <algorithm>
#include <bit>
#include <cmath>

using pixelraster::RasterAccess;
using pixelraster::trunc;

namespace {

void nearest(const RasterAccess& a, float x, float y, bool depth, float z, uint32_t word) {
    const int32_t k = trunc(y + 0.5f);
    const int32_t column = trunc(x + 0.5f);
    if (!a.inside(column, k)) return;
    if (!depth || a.depthPasses(column, k, z)) a.write(column, k, word);
}

// Weight (1 - g) x o to pixel d = trunc(x) (at least 0) of row
// trunc(y - 0.5), g x o to pixel d + 1 when x lies past d; with depth the
// test at pixel d decides for both.
void antialiased(const RasterAccess& a, float x, float y, bool depth, float z, const PixelColour& c) {
    const int32_t k = trunc(y - 0.5f);
    const int32_t d = std::max(trunc(x), 0);
    if (!a.rowInside(k)) return;
    const float g = std::fabs(x - static_cast<float>(d + 1));
    const float o = 1.0f - 1.0f * std::fabs(y - (static_cast<float>(k) + 0.5f));
    if (depth && a.inside(d, k) && !a.depthPasses(d, k, z)) return;
    const float r = (1.0f - g) * o;
    if (a.inside(d, k)) a.mix(d, k, 1.0f - r, c);
    if (x - static_cast<float>(d) > 0.0f && a.inside(d + 1, k)) {
        const float r1 = g * o;
        a.mix(d + 1, k, 1.0f - r1, c);
    }
}

float wordFloat(const uint32_t* words, int i) { return std::bit_cast<float>(words[i]); }

}  // namespace

void pixelPoints_draw(const PixelRaster& raster, PixelPointKind kind, float x, float y, float z,
                      const PixelColour& colour) {
    if (raster.frame == nullptr) return;
    const bool depth = kind == POINT_DEPTH || kind == POINT_ANTIALIASED_DEPTH;
    if (!pixelraster::finite({x, y}) || (depth && !std::isfinite(z))) return;
    const RasterAccess a(raster);
    if (kind == POINT_PLAIN || kind == POINT_DEPTH) {
        nearest(a, x, y, depth, z, colour.packed);
    } else {
        antialiased(a, x, y, depth, z, colour);
    }
}

void pixelPoints_drawMessage(const PixelRaster& raster, PixelPointKind kind, const uint32_t* words,
                             int wordCount, const PixelColour& colour) {
    if (wordCount < 2) return;
    if (wordCount < 3) {
        // No z word: the point is drawn, but not tested.
        if (kind == POINT_DEPTH) kind = POINT_PLAIN;
        if (kind == POINT_ANTIALIASED_DEPTH) kind = POINT_ANTIALIASED;
    }
    pixelPoints_draw(raster, kind, wordFloat(words, 0), wordFloat(words, 1), wordCount >= 3 ? wordFloat(words, 2) : 0.0f,
                     colour);
}

void pixelPoints_drawColoured(const PixelRaster& raster, const uint32_t* words, int wordCount) {
    if (wordCount < 3) return;
    PixelColour c;
    c.packed = words[2];
    pixelPoints_draw(raster, POINT_PLAIN, wordFloat(words, 0), wordFloat(words, 1), 0.0f, c);
}
