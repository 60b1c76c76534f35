// The line reference (see line_reference.h), in double precision.
#include "line_reference.h"

#include <algorithm>
#include <cmath>

namespace renderertest {

namespace {

// refLineRecord turns two end points into a class word and a record, and refLine picks a walker by
// set and class to fill a map of pixels. The walkers turn coordinates into pixels through a
// Rounder, which truncates and notes in the shared RefResult how near its argument came to an
// integer. Since the map is keyed by column and row, a pixel written twice keeps the later value.
class Rounder {
 public:
    explicit Rounder(RefResult& r) : r_(r) {}
    // Truncates towards zero: 2.97 gives 2 and a distance of 0.03, while -0.4 gives 0, not -1.
    int operator()(double v) {
        r_.closest = std::min(r_.closest, std::fabs(v - std::round(v)));
        return static_cast<int>(std::trunc(v));
    }

 private:
    RefResult& r_;
};

// One pixel a row. From y0 = 2.25 to y1 = 5.75 the rows are 2 to 6; with x0 = 10 and slope 0.5,
// plain row 3 has t = 0.75, x = 10.375 and column 10.
void plainRows(RefResult& out, const PixelLine& l, bool depth) {
    Rounder T(out);
    const int k0 = T(l.y0 + 0.5), k1 = T(l.y1 + 0.5);
    for (int k = k0; k <= k1; ++k) {
        // The depth line samples half a row higher than the plain one.
        const double t = depth ? k - l.y0 - 0.5 : k - static_cast<double>(l.y0);
        const double x = l.x0 + t * l.slope;
        out.pixels[{T(x + 0.5), k}] = {1, l.z0 + t * l.dzdy};
    }
}

void plainColumns(RefResult& out, const PixelLine& l, bool rising, bool depth) {
    Rounder T(out);
    const int c = T(l.y0 + 0.5);
    // Keeps at least one row: a plain line from y0 = 2.75 to y1 = 2.875 starts at row 3, though y1
    // truncates to 2.
    const int last = std::max(c, depth ? T(l.y1 + 0.5) : T(l.y1));
    for (int k = c; k <= last; ++k) {
        const double t = depth ? k - l.y0 - 0.5 : k - static_cast<double>(l.y0);
        const double top = l.x0 + t * l.slope, bottom = top + l.slope;
        const double from = k == c ? l.x0 : top;
        // Each row runs on to where the next begins, but the last stops at x1.
        const double to = k < last ? bottom : (rising ? std::min(bottom, double(l.x1)) : std::max(bottom, double(l.x1)));
        const int a = T(from + 0.5), b = T(to + 0.5);
        const double z = k == c ? l.z0 : l.z0 + t * l.dzdy;
        if (rising) {
            for (int x = a; x <= b; ++x) out.pixels[{x, k}] = {1, z + (x - a) * double(l.dzdx)};
        } else {
            // A falling record stores dzdx negated, so the steps to the left are counted positive.
            for (int x = a; x >= b; --x) out.pixels[{x, k}] = {1, z + (a - x) * double(l.dzdx)};
        }
    }
}

void smoothRows(RefResult& out, const PixelLine& l) {
    Rounder T(out);
    for (int k = T(l.y0); k <= T(l.y1 - 0.5); ++k) {
        const double x = l.x0 + (k - double(l.y0)) * l.slope;
        const int t = T(x + 0.5);
        // The two weights add up to 1: x = 10.25 gives t = 10 and u = 0.25, so column 10 keeps
        // 0.75 and column 11 keeps 0.25.
        const double u = std::clamp(t - x + 0.5, 0.0, 1.0);
        out.pixels[{t, k}] = {1 - u, 0};
        out.pixels[{t + 1, k}] = {u, 0};
    }
}

void smoothColumns(RefResult& out, const PixelLine& l, bool rising) {
    Rounder T(out);
    const int r0 = T(l.y0);
    const int last = std::max(r0, T(l.y1));
    auto x = [&](double y) { return l.x0 + (y - l.y0) * double(l.slope); };
    for (int k = r0; k <= last; ++k) {
        int a, b;
        if (rising) {
            a = k == r0 ? T(l.x0 + 0.5) : T(x(k - 1) + 0.5);
            b = k == last ? T(std::min(x(last + 1) - 1, l.x1 - 1.0) + 0.5) : T(x(k + 1) - 0.5);
        } else {
            a = k == r0 ? T(l.x0 - 0.5) : T(x(k - 1) - 0.5);
            b = k == last ? T(std::max(x(last + 1), double(l.x1)) + 0.5) : T(x(k + 1) + 0.5);
            // A falling line finds its right end first; the loop below needs a <= b.
            std::swap(a, b);
        }
        for (int col = a; col <= b; ++col) {
            // The weight is the distance in rows from the line, at most 1. With x0 = 10, y0 = 2
            // and step 0.25, column 12 of row 3 gives 1 - 2.5 * 0.25 = 0.375.
            const double d = k - l.y0 - (col - l.x0 + 0.5) * double(l.step);
            out.pixels[{col, k}] = {std::min(std::fabs(d), 1.0), 0};
        }
    }
}

}  // namespace

std::pair<uint32_t, PixelLine> refLineRecord(const RefEnds& e) {
    const bool firstUpper = e.ya <= e.yb;
    double xu = firstUpper ? e.xa : e.xb, yu = firstUpper ? e.ya : e.yb, zu = firstUpper ? e.za : e.zb;
    double xl = firstUpper ? e.xb : e.xa, yl = firstUpper ? e.yb : e.ya, zl = firstUpper ? e.zb : e.za;
    PixelLine l;
    uint32_t cls;
    if (yu == yl) {
        // Horizontal lines use the rising class, so x must ascend, and z is swapped along with it.
        if (xu > xl) {
            std::swap(xu, xl);
            std::swap(zu, zl);
        }
        cls = xu == xl ? LINE_POINT : LINE_COLUMN_RISING;
        const double dx = xl - xu;
        // The height of 1/1024 avoids a division by zero: dx = 8 gives slope 8192.
        l = {float(yu), float(yl + 1.0 / 1024), float(xu), float(dx * 1024), float(xl),
             float(dx != 0 ? (1.0 / 1024) / dx : 0), float(zu), float((zl - zu) * 1024),
             float(dx != 0 ? (zl - zu) / dx : 0)};
        return {cls, l};
    }
    const double slope = (xl - xu) / (yl - yu);
    // Slopes of exactly 1 and -1 count as row-major; (0, 0) to (8, 2) has slope 4 and is rising.
    cls = slope > 1 ? LINE_COLUMN_RISING : slope < -1 ? LINE_COLUMN_FALLING : LINE_ROW_MAJOR;
    const double dzdx = xl != xu ? (zl - zu) / (xl - xu) : 0;
    l = {float(yu), float(yl), float(xu), float(slope), float(xl), float(1 / slope), float(zu),
         float((zl - zu) / (yl - yu)), float(cls == LINE_COLUMN_FALLING ? -dzdx : dzdx)};
    return {cls, l};
}

// A point is written the same way for every set; otherwise a set outside the three handled gives
// an empty result.
RefResult refLine(PixelLineSet set, uint32_t cls, const PixelLine& l) {
    RefResult out;
    const bool depth = set == LINES_DEPTH;
    if (cls == LINE_POINT) {
        Rounder T(out);
        out.pixels[{T(l.x0 + 0.5), T(l.y0 + 0.5)}] = {1, l.z0};
    } else if (set == LINES_ANTIALIASED) {
        if (cls == LINE_ROW_MAJOR) {
            smoothRows(out, l);
        } else {
            smoothColumns(out, l, cls == LINE_COLUMN_RISING);
        }
    } else if (set == LINES_PLAIN || set == LINES_DEPTH) {
        if (cls == LINE_ROW_MAJOR) {
            plainRows(out, l, depth);
        } else {
            plainColumns(out, l, cls == LINE_COLUMN_RISING, depth);
        }
    }
    return out;
}

}  // namespace renderertest
