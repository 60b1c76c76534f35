// The pixel node's whole-window operations (clears, gradient, blended and
// rectangle fills, bitmaps) and its antialiasing accumulator.
#pragma once

#include "board_message.h"

#include <cstdint>

// The current context's window clipped to the frame store (local rows).
struct WindowArea {
    int32_t x0 = 0, x1 = -1, firstRow = 0, lastRow = -1;
    bool empty() const { return x1 < x0 || lastRow < firstRow; }
    int32_t width() const { return x1 - x0 + 1; }
};
WindowArea window_area();

void pixel_installWindowOperations(PixelHandler* table);
// Frees the accumulator (release message, frame start, node exit).
void window_releaseAccumulator();
bool window_accumulatorInUse();
