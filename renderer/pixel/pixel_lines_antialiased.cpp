// Antialiased lines: class 0 splits each row's pixel between two columns;
// classes 1 and 2 walk runs two rows deep and weight each pixel by its
// distance from the line.  Distances beyond 1 are reported through the node
// print routine and held at 1.
//
// The loops work on a copy of the frame store's fields and of the line
// record, so that a store into the frame (bytes, which may alias anything)
// never makes them be read again; every weight is the same float
// expression the rules give, evaluated per pixel, so the pixels are the
// same bit for bit as a pixel-by-pixel evaluation of the rules.
#include "pixel_lines_antialiased.h"

#include "node_print.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using pixelraster::RasterAccess;
using pixelraster::trunc;

namespace {

const char kRowMajorText[] = "%d: distance (%f) out of range 1\n\tI    y %.3f:%.3f x %.3f:%.3f slope %f step %f\n";
const char kRisingText[] =
    "%d: distance (%f) out of range 1\n\tJPOS y %.5f:%.5f x %.5f:%.5f slope %.3f step %.3f\n";
const char kRisingLastText[] =
    "%d: JPOS distance (%f) out of range 2\n\tJPOS y %.3f:%.3f x %.3f:%.3f slope %f step %f\n";
const char kFallingText[] =
    "%d: distance (%f) out of range 1\n\tJNEG y %.3f:%.3f x %.3f:%.3f slope %f step %f\n";
const char kFallingLastText[] =
    "%d: JNEG distance (%f) out of range 2\n\tJNEG y %.3f:%.3f x %.3f:%.3f slope %f step %f\n";

void report(const char* text, int node, float distance, const PixelLine& l) {
    nodePrint_printf(text, node, distance, l.y0, l.y1, l.x0, l.x1, l.slope, l.step);
}

// The frame store as one line's loops see it.
struct LineTarget {
    uint8_t* frame;
    intptr_t rowStride;
    int32_t lastColumn, lastRow;
    PixelPutFn putPixel;
    int32_t frameNumber, nodeCount, nodeNumber;
    __m128 colour;

    LineTarget(const PixelRaster& r, const PixelColour& c)
        : frame(r.frame), rowStride(r.rowStride), lastColumn(r.lastColumn), lastRow(r.lastRow),
          putPixel(r.putPixel), frameNumber(r.frameNumber), nodeCount(r.nodeCount), nodeNumber(r.nodeNumber),
          colour(pixelraster::blendColour(c)) {}

    uint8_t* row(int32_t k) const { return frame + k * rowStride; }
    // Asks for the frame store's words near the line on rows first to last
    // ahead of the loops that blend them (the rows of a short line lie
    // far apart in memory).
    void prefetchRows(int32_t first, int32_t last, float x0, float y0, float slope) const {
        for (int32_t k = first; k <= last; ++k) {
            const int32_t x = std::clamp(trunc(x0 + (static_cast<float>(k) - y0) * slope), 0, lastColumn);
            __builtin_prefetch(row(k) + 4 * static_cast<intptr_t>(x), 1);
        }
    }
    // Blends the pixel at column x of row k (at p); unless kQuiet (host
    // output known to be off) hands it to the host.
    template <bool kQuiet>
    void mix(uint8_t* p, int32_t x, int32_t k, float keep) const {
        uint32_t word;
        std::memcpy(&word, p, 4);
        word = pixelraster::blendWord(word, keep, colour);
        std::memcpy(p, &word, 4);
        if constexpr (!kQuiet) {
            if (putPixel != nullptr) putPixel(frameNumber, x, k * nodeCount + nodeNumber, word);
        }
    }
};

// The loops come in two forms: kQuiet ones, taken while host output is off,
// call nothing and stop before the first weight that must be reported;
// the others take over from there, report and hand pixels to the host.

// Rows k to last of class 0; gives the row where a kQuiet loop stopped.
template <bool kQuiet>
int32_t splitRows(const LineTarget& a, const PixelLine& l, int32_t k, int32_t last, int node) {
    const float y0 = l.y0, x0 = l.x0, slope = l.slope;
    const int32_t lastColumn = a.lastColumn;
    for (; k <= last; ++k) {
        const float x = x0 + (static_cast<float>(k) - y0) * slope;
        const int32_t t = trunc(x + 0.5f);
        float u = static_cast<float>(t) - x + 0.5f;
        if (u > 1.0f) {
            if constexpr (kQuiet) return k;
            report(kRowMajorText, node, u, l);
            u = 1.0f;
        } else if (u < 0.0f) {
            u = 0.0f;
        }
        uint8_t* row = a.row(k);
        if (t >= 0 && t <= lastColumn) a.mix<kQuiet>(row + 4 * static_cast<intptr_t>(t), t, k, 1.0f - u);
        if (t + 1 >= 0 && t + 1 <= lastColumn) a.mix<kQuiet>(row + 4 * static_cast<intptr_t>(t + 1), t + 1, k, u);
    }
    return k;
}

void rowMajor(const LineTarget& a, const PixelLine& l, int node) {
    if (!pixelraster::finite({l.y0, l.y1, l.x0, l.slope})) return;
    const int32_t first = std::max(trunc(l.y0), 0);
    const int32_t last = std::min(trunc(l.y1 - 0.5f), a.lastRow);
    a.prefetchRows(first, last, l.x0, l.y0, l.slope);
    int32_t k = first;
    if (a.putPixel == nullptr) k = splitRows<true>(a, l, k, last, node);
    splitRows<false>(a, l, k, last, node);
}

// Pixels i to count - 1 of the run of row k that starts at column start
// and walks by dx (both ends inside the frame store): each pixel keeps
// |k - y0 - (column - x0 + 0.5) x step| of its old value.  Gives the pixel
// where a kQuiet loop stopped.
template <bool kQuiet>
int32_t weightedRun(const LineTarget& a, const PixelLine& l, int32_t k, int32_t start, int32_t dx, int32_t i,
                    int32_t count, const char* text, int node) {
    const float dy = static_cast<float>(k) - l.y0;
    const float x0 = l.x0, step = l.step;
    const float fdx = static_cast<float>(dx);
    int32_t x = start + i * dx;
    // Columns are far below 2^24, so stepping the float column is exact.
    float column = static_cast<float>(x);
    uint8_t* row = a.row(k);
    for (; i < count; ++i, x += dx, column += fdx) {
        float keep = std::fabs(dy - (column - x0 + 0.5f) * step);
        if (keep > 1.0f) {
            if constexpr (kQuiet) return i;
            report(text, node, keep, l);
            keep = 1.0f;
        }
        a.mix<kQuiet>(row + 4 * static_cast<intptr_t>(x), x, k, keep);
    }
    return i;
}

void columnMajor(const LineTarget& a, const PixelLine& l, bool rising, int node) {
    if (!pixelraster::finite({l.y0, l.y1, l.x0, l.slope, l.x1, l.step})) return;
    const int32_t r0 = trunc(l.y0);
    // Row k's run ends where the line is a row below k; the last row is the
    // one above the second end, so the line reaches it.
    const int32_t last = std::max(r0, trunc(l.y1));
    const float y0 = l.y0, x0 = l.x0, slope = l.slope, x1 = l.x1;
    auto xAt = [&](int32_t k) { return x0 + (static_cast<float>(k) - y0) * slope; };
    const int32_t from = std::max(r0, 0);
    const int32_t to = std::min(last, a.lastRow);
    a.prefetchRows(from, to, x0, y0, slope);
    for (int32_t k = from; k <= to; ++k) {
        int32_t start, end;
        if (rising) {
            start = k == r0 ? trunc(x0 + 0.5f) : trunc(xAt(k - 1) + 0.5f);
            end = k == last ? trunc(std::min(xAt(last + 1) - 1.0f, x1 - 1.0f) + 0.5f)
                            : trunc(xAt(k + 1) - 1.0f + 0.5f);
            if (end < start) continue;
            start = std::max(start, 0);
            end = std::min(end, a.lastColumn);
            if (end < start) continue;
        } else {
            start = k == r0 ? trunc(x0 - 0.5f) : trunc(xAt(k - 1) - 1.0f + 0.5f);
            end = k == last ? trunc(std::max(xAt(last + 1), x1) + 0.5f) : trunc(xAt(k + 1) + 0.5f);
            if (end > start) continue;
            start = std::min(start, a.lastColumn);
            end = std::max(end, 0);
            if (end > start) continue;
        }
        const char* text = rising ? (k == last ? kRisingLastText : kRisingText)
                                  : (k == last ? kFallingLastText : kFallingText);
        const int32_t count = rising ? end - start + 1 : start - end + 1;
        const int32_t dx = rising ? 1 : -1;
        int32_t i = 0;
        if (a.putPixel == nullptr) i = weightedRun<true>(a, l, k, start, dx, i, count, text, node);
        weightedRun<false>(a, l, k, start, dx, i, count, text, node);
    }
}

}  // namespace

void pixelLines_antialiased(const RasterAccess& access, uint32_t cls, const PixelLine& line,
                            const PixelColour& colour) {
    const LineTarget target(access.raster(), colour);
    const PixelLine l = line;
    if (cls == LINE_ROW_MAJOR) {
        rowMajor(target, l, access.nodeNumber());
    } else if (cls == LINE_COLUMN_RISING || cls == LINE_COLUMN_FALLING) {
        columnMajor(target, l, cls == LINE_COLUMN_RISING, access.nodeNumber());
    }
}
