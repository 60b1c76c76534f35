// The antialiased line oracle (see smooth_line_words.h): every bound and
// weight recomputed from the record for each pixel, each channel blended on
// its own.
#include "smooth_line_words.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace renderertest {

namespace {

// Conversion toward zero held to +-2^30 (NaN to -2^30), far outside any
// frame.
int32_t toward(float v) {
    // Draws one line record into a word frame pixel by pixel and notes the pixels in drawing
    // order. smoothLineWords picks rows or columns by class; both work out a weight for each pixel
    // and pass it to Painter, which cuts to the frame, blends through smoothWord and records the
    // pixel. The float expressions have to keep their grouping, since another order of operations
    // can change the last bit of a weight.
    if (std::isnan(v)) return -(1 << 30);
    // The clamp comes before the cast because converting a value outside the range of int32_t is
    // undefined. -2.7 gives -2, not -3.
    return static_cast<int32_t>(std::clamp(std::trunc(static_cast<double>(v)), -1073741824.0, 1073741824.0));
}

bool allFinite(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

class Painter {
 public:
    Painter(WordFrame& f, const PixelColour& c, SmoothDrawn& out) : f_(f), c_(c), out_(out) {}
    bool rowInside(int k) const { return k >= 0 && k < f_.height; }
    void paint(int x, int k, float keep) {
        if (x < 0 || x >= f_.width || !rowInside(k)) return;
        f_.at(x, k) = smoothWord(f_.at(x, k), keep, c_);
        out_.order.emplace_back(x, k);
    }
    void report() { ++out_.reports; }

 private:
    WordFrame& f_;
    const PixelColour& c_;
    SmoothDrawn& out_;
};

// Each row shares the line between columns t and t + 1. For x = 4.25, t is 4 and u is 0.25, so
// column 4 keeps 0.75 of its old colour and column 5 keeps 0.25.
void rows(Painter& p, const PixelLine& l) {
    if (!allFinite({l.y0, l.y1, l.x0, l.slope})) return;
    for (int k = std::max(toward(l.y0), 0), last = toward(l.y1 - 0.5f); k <= last && p.rowInside(k); ++k) {
        const float x = l.x0 + (static_cast<float>(k) - l.y0) * l.slope;
        const int t = toward(x + 0.5f);
        float u = static_cast<float>(t) - x + 0.5f;
        // Left of column 0 truncation goes upwards: x = -1.25 gives t = 0 and u = 1.75, which is
        // counted and then held to 1.
        if (u > 1.0f) p.report();
        u = std::clamp(u, 0.0f, 1.0f);
        p.paint(t, k, 1.0f - u);
        p.paint(t + 1, k, u);
    }
}

void columns(Painter& p, const PixelLine& l, bool rising, int width) {
    if (!allFinite({l.y0, l.y1, l.x0, l.slope, l.x1, l.step})) return;
    const int r0 = toward(l.y0);
    // A line that ends above its first row still gets that row.
    const int last = std::max(r0, toward(l.y1));
    auto x = [&](int k) { return l.x0 + (static_cast<float>(k) - l.y0) * l.slope; };
    for (int k = std::max(r0, 0); k <= last && p.rowInside(k); ++k) {
        int from, to;
        if (rising) {
            // A run reaches from the crossing of the row before to that of the row after, so
            // neighbouring rows overlap. Rising with x0 = y0 = 0 and slope 4, an inner row 2 takes
            // columns 4 (4.5) to 11 (11.5). The first and last rows use the line's own ends.
            from = toward(k == r0 ? l.x0 + 0.5f : x(k - 1) + 0.5f);
            to = toward(k == last ? std::min(x(last + 1) - 1.0f, l.x1 - 1.0f) + 0.5f : x(k + 1) - 1.0f + 0.5f);
            // Columns outside the frame go before any weight is worked out, so they add no
            // reports.
            from = std::max(from, 0);
            to = std::min(to, width - 1);
        } else {
            from = toward(k == r0 ? l.x0 - 0.5f : x(k - 1) - 1.0f + 0.5f);
            to = toward(k == last ? std::max(x(last + 1), l.x1) + 0.5f : x(k + 1) + 0.5f);
            from = std::min(from, width - 1);
            to = std::max(to, 0);
        }
        const int walk = rising ? 1 : -1;
        for (int col = from; rising ? col <= to : col >= to; col += walk) {
            // The distance between the row and the line at the column's centre: with x0 = y0 = 0
            // and step 0.25, column 2 of row 0 keeps 2.5 * 0.25 = 0.625 of its old colour.
            float keep = std::fabs(static_cast<float>(k) - l.y0 - (static_cast<float>(col) - l.x0 + 0.5f) * l.step);
            if (keep > 1.0f) {
                p.report();
                keep = 1.0f;
            }
            p.paint(col, k, keep);
        }
    }
}

}  // namespace

uint32_t smoothChannel(uint32_t old, float keep, float c) {
    const float v = static_cast<float>(old) * keep + c * (1.0f - keep);
    // Written as a negation so that NaN ends here as well; v <= 0 would let it through to the
    // cast. Old 100, keep 0.25 and c 200 give 25 + 150 = 175.
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint32_t>(v);
}

uint32_t smoothWord(uint32_t old, float keep, const PixelColour& c) {
    return (old & 0xff000000u) | smoothChannel(old & 0xff, keep, c.red) |
           (smoothChannel((old >> 8) & 0xff, keep, c.green) << 8) |
           (smoothChannel((old >> 16) & 0xff, keep, c.blue) << 16);
}

SmoothDrawn smoothLineWords(WordFrame& frame, uint32_t cls, const PixelLine& l, const PixelColour& c) {
    SmoothDrawn out;
    Painter p(frame, c, out);
    if (cls == LINE_ROW_MAJOR) {
        rows(p, l);
    } else if (cls == LINE_COLUMN_RISING || cls == LINE_COLUMN_FALLING) {
        columns(p, l, cls == LINE_COLUMN_RISING, frame.width);
    }
    return out;
}

}  // namespace renderertest
