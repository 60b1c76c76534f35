// An independent reference for the line and point scan converters: the
// pixels and weights each routine must produce, worked out in double
// precision from the end points, with the line record made here from the
// ends as the pipe node's set-up would (sorted by y, classed by slope).
// Every rounding step notes how close its argument came to an integer, so
// a test can refuse cases where float and double could round apart.
#pragma once

#include "pixel_raster.h"

#include <cstdint>
#include <map>
#include <utility>

namespace renderertest {

struct RefEnds {
    double xa, ya, za, xb, yb, zb;
};

// The class word and record the set-up gives for ends e (snapped to 1/64
// by the caller); horizontal lines as class 1 with y1 + 1/1024.
std::pair<uint32_t, PixelLine> refLineRecord(const RefEnds& e);

// What a routine does to one pixel: the stored weight of the old value
// (1 for a plain write), and the depth written.
struct RefPixel {
    double keep = 0;
    double z = 0;
};
using RefPixels = std::map<std::pair<int, int>, RefPixel>;  // (column, row)

struct RefResult {
    RefPixels pixels;
    // The smallest distance of any rounded value from an integer.
    double closest = 1;
};

// Pixels of set (plain, depth or antialiased) for class cls and record l,
// uncut (the caller cuts to its frame store).
RefResult refLine(PixelLineSet set, uint32_t cls, const PixelLine& l);

}  // namespace renderertest
