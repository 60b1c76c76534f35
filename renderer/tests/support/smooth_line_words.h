// The antialiased line rules worked out pixel by pixel in single
// precision, one channel at a time, as the words they must leave in a frame
// store: the exact oracle for the antialiased routines, whose weights and
// blends are float expressions that must come out the same bit for bit.
#pragma once

#include "pixel_raster.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace renderertest {

// A frame store of width x height words, row after row.
struct WordFrame {
    int width = 0, height = 0;
    std::vector<uint32_t> words;
    uint32_t& at(int x, int k) { return words[static_cast<std::size_t>(k) * width + x]; }
};

// One channel: old x keep + c x (1 - keep), limited to 0-255 and converted
// toward zero; NaN gives 0.
uint32_t smoothChannel(uint32_t old, float keep, float c);
// The three low bytes of old blended so; byte 3 stays.
uint32_t smoothWord(uint32_t old, float keep, const PixelColour& c);

struct SmoothDrawn {
    std::vector<std::pair<int, int>> order;  // (column, row) in drawing order
    int reports = 0;                         // weights beyond 1
};

// Draws class cls (0-2) of record l into frame as the antialiased rules
// say, every pixel cut to the frame.
SmoothDrawn smoothLineWords(WordFrame& frame, uint32_t cls, const PixelLine& l, const PixelColour& c);

}  // namespace renderertest
