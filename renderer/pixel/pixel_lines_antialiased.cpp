// Antialiased lines: class 0 splits each row's pixel between two columns;
// classes 1 and 2 walk runs two rows deep and weight each pixel by its
// distance from the line.  Distances beyond 1 are reported through the node
// print routine and held at 1.
#include "pixel_lines_antialiased.h"

#include "node_print.h"

#include <algorithm>
#include <cmath>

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

void rowMajor(const RasterAccess& a, const PixelLine& l, const PixelColour& c, int node) {
    if (!pixelraster::finite({l.y0, l.y1, l.x0, l.slope})) return;
    const int32_t first = std::max(trunc(l.y0), 0);
    const int32_t last = std::min(trunc(l.y1 - 0.5f), a.lastRow());
    for (int32_t k = first; k <= last; ++k) {
        const float x = l.x0 + (static_cast<float>(k) - l.y0) * l.slope;
        const int32_t t = trunc(x + 0.5f);
        float u = static_cast<float>(t) - x + 0.5f;
        if (u > 1.0f) {
            report(kRowMajorText, node, u, l);
            u = 1.0f;
        } else if (u < 0.0f) {
            u = 0.0f;
        }
        if (a.inside(t, k)) a.mix(t, k, 1.0f - u, c);
        if (a.inside(t + 1, k)) a.mix(t + 1, k, u, c);
    }
}

void columnMajor(const RasterAccess& a, const PixelLine& l, bool rising, const PixelColour& c, int node) {
    if (!pixelraster::finite({l.y0, l.y1, l.x0, l.slope, l.x1, l.step})) return;
    const int32_t r0 = trunc(l.y0);
    // Row k's run ends where the line is a row below k; the last row is the
    // one above the second end, so the line reaches it.
    const int32_t last = std::max(r0, trunc(l.y1));
    auto xAt = [&](int32_t k) { return l.x0 + (static_cast<float>(k) - l.y0) * l.slope; };
    const int32_t from = std::max(r0, 0);
    const int32_t to = std::min(last, a.lastRow());
    for (int32_t k = from; k <= to; ++k) {
        int32_t start, end;
        if (rising) {
            start = k == r0 ? trunc(l.x0 + 0.5f) : trunc(xAt(k - 1) + 0.5f);
            end = k == last ? trunc(std::min(xAt(last + 1) - 1.0f, l.x1 - 1.0f) + 0.5f)
                            : trunc(xAt(k + 1) - 1.0f + 0.5f);
            if (end < start) continue;
            start = std::max(start, 0);
            end = std::min(end, a.lastColumn());
        } else {
            start = k == r0 ? trunc(l.x0 - 0.5f) : trunc(xAt(k - 1) - 1.0f + 0.5f);
            end = k == last ? trunc(std::max(xAt(last + 1), l.x1) + 0.5f) : trunc(xAt(k + 1) + 0.5f);
            if (end > start) continue;
            start = std::min(start, a.lastColumn());
            end = std::max(end, 0);
        }
        const char* text = rising ? (k == last ? kRisingLastText : kRisingText)
                                  : (k == last ? kFallingLastText : kFallingText);
        const int32_t stepX = rising ? 1 : -1;
        for (int32_t x = start; rising ? x <= end : x >= end; x += stepX) {
            const float d = static_cast<float>(k) - l.y0 - (static_cast<float>(x) - l.x0 + 0.5f) * l.step;
            float keep = std::fabs(d);
            if (keep > 1.0f) {
                report(text, node, keep, l);
                keep = 1.0f;
            }
            a.mix(x, k, keep, c);
        }
    }
}

}  // namespace

void pixelLines_antialiased(const RasterAccess& access, uint32_t cls, const PixelLine& l,
                            const PixelColour& colour) {
    if (cls == LINE_ROW_MAJOR) {
        rowMajor(access, l, colour, access.nodeNumber());
    } else if (cls == LINE_COLUMN_RISING || cls == LINE_COLUMN_FALLING) {
        columnMajor(access, l, cls == LINE_COLUMN_RISING, colour, access.nodeNumber());
    }
}
