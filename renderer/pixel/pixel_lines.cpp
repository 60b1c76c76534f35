// Plain and depth-tested lines of the three slope classes, the choice of a
// routine by set and class, and opcode 228's words taken apart.
#include "pixel_lines_antialiased.h"
#include "pixel_raster.h"
#include "pixel_raster_access.h"

#include <algorithm>
#include <bit>

using pixelraster::RasterAccess;
using pixelraster::trunc;

namespace {

// Class 0: one pixel per row at the line's x on the row (kQuiet: host
// output is off, the pixels are only stored).
template <bool kQuiet>
void plainRows(const RasterAccess& a, const PixelLine& l, uint32_t word) {
    const int32_t first = std::max(trunc(l.y0 + 0.5f), 0);
    const int32_t last = std::min(trunc(l.y1 + 0.5f), a.lastRow());
    const float y0 = l.y0, x0 = l.x0, slope = l.slope;
    const int32_t lastColumn = a.lastColumn();
    for (int32_t k = first; k <= last; ++k) {
        const float x = x0 + (static_cast<float>(k) - y0) * slope;
        const int32_t column = trunc(x + 0.5f);
        if (column < 0 || column > lastColumn) continue;
        if constexpr (kQuiet) {
            a.store(column, k, word);
        } else {
            a.write(column, k, word);
        }
    }
}

void plainRowMajor(const RasterAccess& a, const PixelLine& l, uint32_t word) {
    if (!pixelraster::finite({l.y0, l.y1, l.x0, l.slope})) return;
    if (a.quiet()) {
        plainRows<true>(a, l, word);
    } else {
        plainRows<false>(a, l, word);
    }
}

// Class 0 with depth: x and z start half a row above the first row's
// centre and step by slope and dz/dy per row.
void depthRowMajor(const RasterAccess& a, const PixelLine& l, uint32_t word) {
    if (!pixelraster::finite({l.y0, l.y1, l.x0, l.slope, l.z0, l.dzdy})) return;
    const int32_t k0 = trunc(l.y0 + 0.5f);
    const int32_t first = std::max(k0, 0);
    const int32_t last = std::min(trunc(l.y1 + 0.5f), a.lastRow());
    const float e = static_cast<float>(k0) - l.y0 - 0.5f;
    float x = l.x0 + e * l.slope;
    float z = l.z0 + e * l.dzdy;
    if (first != k0) {
        // Rows above the frame store are skipped in one step.
        const float t = e + static_cast<float>(first - k0);
        x = l.x0 + t * l.slope;
        z = l.z0 + t * l.dzdy;
    }
    for (int32_t k = first; k <= last; ++k) {
        const int32_t column = trunc(x + 0.5f);
        if (a.inside(column, k) && a.depthPasses(column, k, z)) a.write(column, k, word);
        x += l.slope;
        z += l.dzdy;
    }
}

// One run of a column-major row from column start to column end in the
// class's direction (toward larger x for class 1, smaller for class 2);
// a run whose end lies behind its start draws nothing.  With depth, z is
// the depth at start and changes by dzdx per pixel walked.
void run(const RasterAccess& a, bool rising, int32_t k, int32_t start, int32_t end, uint32_t word,
         bool depth, float z, float dzdx) {
    if (!a.rowInside(k)) return;
    if (!depth && a.quiet()) {
        // Nothing sees the order: the run's columns are stored left to right.
        const int32_t from = std::max(rising ? start : end, 0);
        const int32_t to = std::min(rising ? end : start, a.lastColumn());
        for (int32_t x = from; x <= to; ++x) a.store(x, k, word);
        return;
    }
    if (rising) {
        if (end < start) return;
        if (start < 0) {
            z += static_cast<float>(-start) * dzdx;
            start = 0;
        }
        end = std::min(end, a.lastColumn());
        for (int32_t x = start; x <= end; ++x, z += dzdx) {
            if (!depth || a.depthPasses(x, k, z)) a.write(x, k, word);
        }
    } else {
        if (end > start) return;
        if (start > a.lastColumn()) {
            z += static_cast<float>(start - a.lastColumn()) * dzdx;
            start = a.lastColumn();
        }
        end = std::max(end, 0);
        for (int32_t x = start; x >= end; --x, z += dzdx) {
            if (!depth || a.depthPasses(x, k, z)) a.write(x, k, word);
        }
    }
}

// Classes 1 and 2, plain and depth-tested: a run per row between the x
// values where the line meets the row's bounds; neighbouring rows share
// their boundary column, the last row stops at the second end.
void columnMajor(const RasterAccess& a, const PixelLine& l, bool rising, bool depth, uint32_t word) {
    if (!pixelraster::finite({l.y0, l.y1, l.x0, l.slope, l.x1})) return;
    if (depth && !pixelraster::finite({l.z0, l.dzdy, l.dzdx})) return;
    const int32_t c = trunc(l.y0 + 0.5f);
    // The plain line's row k runs from its x at y = k to its x at k + 1,
    // the depth line's from k - 0.5 to k + 0.5; the last row is the one
    // whose run holds the second end, so the line reaches it.
    const int32_t last = std::max(c, depth ? trunc(l.y1 + 0.5f) : trunc(l.y1));
    const float e = depth ? static_cast<float>(c) - l.y0 - 0.5f : 0.0f;
    const int32_t from = std::max(c, 0);
    const int32_t to = std::min(last, a.lastRow());
    for (int32_t k = from; k <= to; ++k) {
        const float t = depth ? e + static_cast<float>(k - c) : static_cast<float>(k) - l.y0;
        const float xe = l.x0 + t * l.slope;
        const float xn = xe + l.slope;
        const float xs = k == c ? l.x0 : xe;
        const float z = k == c ? l.z0 : l.z0 + t * l.dzdy;
        const float xEnd = k != last ? xn : (rising ? std::min(xn, l.x1) : std::max(xn, l.x1));
        run(a, rising, k, trunc(xs + 0.5f), trunc(xEnd + 0.5f), word, depth, z, l.dzdx);
    }
}

void point(const RasterAccess& a, const PixelLine& l, bool depth, uint32_t word) {
    if (!pixelraster::finite({l.x0, l.y0}) || (depth && !std::isfinite(l.z0))) return;
    const int32_t k = trunc(l.y0 + 0.5f);
    const int32_t column = trunc(l.x0 + 0.5f);
    if (!a.inside(column, k)) return;
    if (!depth || a.depthPasses(column, k, l.z0)) a.write(column, k, word);
}

float wordFloat(const uint32_t* words, int i, int count) {
    return i < count ? std::bit_cast<float>(words[i]) : 0.0f;
}

}  // namespace

void pixelLines_draw(const PixelRaster& raster, PixelLineSet set, uint32_t cls, const PixelLine& line,
                     const PixelColour& colour) {
    if (raster.frame == nullptr || cls >= kPixelLineClasses) return;
    const RasterAccess a(raster);
    const bool depth = set == LINES_DEPTH || set == LINES_ANTIALIASED_DEPTH;
    if (cls == LINE_POINT) {
        point(a, line, depth, colour.packed);
        return;
    }
    switch (set) {
        case LINES_PLAIN:
        case LINES_DEPTH:
            if (cls == LINE_ROW_MAJOR) {
                if (depth) {
                    depthRowMajor(a, line, colour.packed);
                } else {
                    plainRowMajor(a, line, colour.packed);
                }
            } else {
                columnMajor(a, line, cls == LINE_COLUMN_RISING, depth, colour.packed);
            }
            break;
        case LINES_ANTIALIASED:
            pixelLines_antialiased(a, cls, line, colour);
            break;
        case LINES_ANTIALIASED_DEPTH:
            break;  // lines draw nothing in this set
    }
}

void pixelLines_drawMessage(const PixelRaster& raster, PixelLineSet set, const uint32_t* words, int wordCount,
                            const PixelColour& colour) {
    if (wordCount < 1) return;
    // The class word is a float like the rest: 0, 1, 2 or 3 exactly.
    const float classWord = std::bit_cast<float>(words[0]);
    if (!(classWord >= 0.0f && classWord < kPixelLineClasses)) return;
    const auto cls = static_cast<uint32_t>(classWord);
    if (static_cast<float>(cls) != classWord) return;
    const bool depth = set == LINES_DEPTH || set == LINES_ANTIALIASED_DEPTH;
    if (wordCount < (depth ? kLineWordsZ : kLineWords)[cls]) return;
    PixelLine l;
    l.y0 = wordFloat(words, 1, wordCount);
    l.y1 = wordFloat(words, 2, wordCount);
    l.x0 = wordFloat(words, 3, wordCount);
    l.slope = wordFloat(words, 4, wordCount);
    l.x1 = wordFloat(words, 5, wordCount);
    l.step = wordFloat(words, 6, wordCount);
    l.z0 = wordFloat(words, 7, wordCount);
    l.dzdy = wordFloat(words, 8, wordCount);
    l.dzdx = wordFloat(words, 9, wordCount);
    pixelLines_draw(raster, set, cls, l, colour);
}
