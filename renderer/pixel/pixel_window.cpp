// Whole-window operations of the pixel node: clears of the frame, alpha and
// depth buffers, the gradient background, the blended fill, the rectangle
// fill, the bitmap message, and the antialiasing accumulator (PAaasample).
// Every area is clipped to the frame store.
#include "pixel_window.h"

#include "art_glue.h"
#include "art_send.h"
#include "drux_memory.h"
#include "node_link.h"
#include "node_print.h"
#include "pixel_frame.h"
#include "pixel_state.h"
#include "pixel_textures.h"

#include <algorithm>
#include <cstring>

namespace {

// Reads word i of the message, or 0 when the message is too short, so that a handler sees absent
// trailing words as zeros and does not read past the end.
uint32_t word(const NodeMessage* m, int i) { return i < m->wordCount ? m->words[i] : 0; }
float wordFloat(const NodeMessage* m, int i) { return i < m->wordCount ? artWordFloat(m->words[i]) : 0.0f; }

// A channel value written into a pixel: toward zero, within 0-255.
uint32_t channel(float v) {
    // The range tests come before the cast because converting a float outside the range of the
    // integer type is undefined in C++. The fraction is dropped, so 254.9 gives 254.
    if (v > 255.0f) return 255;
    if (v < 0.0f) return 0;
    return static_cast<uint32_t>(v);
}

// Sends count pixels of local row k to the host, when host output is on. The nodes hold
// interleaved screen rows, so with 4 nodes, local row 10 of node 1 is screen row 10 * 4 + 1 = 41.
void pushRow(int32_t k, int32_t x0, int32_t count) {
    if (!nodeLink.hostOutput || count <= 0) return;
    art_putRow(frameStore.frameNumber, x0, k * nodeLink.nodeCount + nodeLink.nodeNumber, count, frameRow(k) + x0);
}

// Address of one alpha byte, or null without an alpha buffer. Stride and step are byte distances,
// widened to 64 bits so that the products cannot overflow 32 bits.
uint8_t* alphaAt(int32_t k, int32_t x) {
    const FrameStore& f = frameStore;
    if (f.alpha == nullptr) return nullptr;
    return f.alpha + f.alphaNodeOffset + static_cast<int64_t>(k) * f.alphaStride + static_cast<int64_t>(x) * f.alphaStep;
}

// Start of local row k in the depth buffer. Offset and stride count bytes, hence the detour
// through a byte pointer. The caller must have checked that the buffer exists.
float* depthRow(int32_t k) {
    const FrameStore& f = frameStore;
    return reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(f.depth) + f.depthNodeOffset +
                                    static_cast<int64_t>(k) * f.depthStride);
}

// Fills the window's rows with p: the first row word by word, the others
// copied from it.
void fillRows(uint32_t p) {
    const WindowArea a = window_area();
    if (frameStore.frame == nullptr || a.empty()) return;
    const uint32_t* first = frameRow(a.firstRow) + a.x0;
    for (int32_t k = a.firstRow; k <= a.lastRow; ++k) {
        uint32_t* row = frameRow(k) + a.x0;
        if (k == a.firstRow) {
            // Later rows are copied from this one, so it must be filled before them.
            std::fill_n(row, a.width(), p);
        } else if (row != first) {
            // Reached only for a row at another address. One that shares the first row's storage
            // already holds p, and memcpy must not be given overlapping areas.
            std::memcpy(row, first, static_cast<size_t>(a.width()) * 4);
        }
        pushRow(k, a.x0, a.width());
    }
}

void clearWindow(NodeMessage* /*m*/) { fillRows(drawingState.current.packed); }

// The alpha value is the top byte of the packed colour: 0x80FFFFFF clears to 0x80. Bytes are
// written one at a time because neighbouring pixels lie alphaStep bytes apart.
void clearAlpha(NodeMessage* /*m*/) {
    const WindowArea a = window_area();
    if (frameStore.alpha == nullptr || a.empty()) return;
    const auto value = static_cast<uint8_t>(drawingState.current.packed >> 24);
    for (int32_t k = a.firstRow; k <= a.lastRow; ++k) {
        for (int32_t x = a.x0; x <= a.x1; ++x) *alphaAt(k, x) = value;
    }
}

void clearDepth(NodeMessage* /*m*/) {
    const WindowArea a = window_area();
    if (frameStore.depth == nullptr || a.empty()) return;
    for (int32_t k = a.firstRow; k <= a.lastRow; ++k) std::fill_n(depthRow(k) + a.x0, a.width(), drawingState.depthClear);
}

// Each clear tests its own buffer, so a missing depth buffer does not stop the window from being
// cleared.
void clearDepthAndWindow(NodeMessage* m) {
    clearDepth(m);
    clearWindow(m);
}

// Draws a vertical gradient in two bands. Words 0-8 are three colours and word 9 is the fraction
// of the window at which the second colour starts.
void gradient(NodeMessage* m) {
    const PixelContext& c = *pixel_context();
    float colours[3][3];
    for (int i = 0; i < 9; ++i) colours[i / 3][i % 3] = wordFloat(m, i);
    const float s = wordFloat(m, 9);
    // This is the index of the last row, one less than the row count, taken from the unclipped
    // window.
    const int32_t rows = c.lastRow - c.firstRow;
    if (rows < 0 || frameStore.frame == nullptr) return;
    // Last row of band 1. With 10 rows and s = 0.5, rows is 9 and r1 is 4: band 1 covers rows 0-4
    // in steps of a fifth of the colour difference, and band 2 covers rows 5-9.
    const int32_t r1 = static_cast<int32_t>(s * static_cast<float>(rows));
    const WindowArea a = window_area();
    float value[3], step[3];
    for (int i = 0; i < 3; ++i) {
        value[i] = colours[0][i] * 255.0f;
        step[i] = (colours[1][i] - colours[0][i]) * 255.0f / static_cast<float>(r1 + 1);
    }
    // The loop runs over the whole window, including rows that are clipped away, so that the
    // colour of a row depends on its place in the window and not on the clipping.
    for (int32_t r = 0; r <= rows; ++r) {
        if (r == r1 + 1) {
            // Band 2 starts from colour 2 (no rows left: no step needed).
            for (int i = 0; i < 3; ++i) {
                value[i] = colours[1][i] * 255.0f;
                step[i] = rows > r1 ? (colours[2][i] - colours[1][i]) * 255.0f / static_cast<float>(rows - r1) : 0.0f;
            }
        }
        const int32_t k = c.firstRow + r;
        if (!a.empty() && k >= a.firstRow && k <= a.lastRow) {
            // The first component goes in the low byte, and the top byte is left 0.
            const uint32_t p = channel(value[0]) | channel(value[1]) << 8 | channel(value[2]) << 16;
            std::fill_n(frameRow(k) + a.x0, a.width(), p);
            pushRow(k, a.x0, a.width());
        }
        for (int i = 0; i < 3; ++i) value[i] += step[i];
    }
}

// Each channel becomes colour * 255 + old * factor, with the colour in words 0-3 and the factors
// in words 4-7. For colour 0.5, factor 0.5 and an old value of 100, the sum 127.5 + 50 = 177.5 is
// stored as 177.
void blendedFill(NodeMessage* m) {
    const WindowArea a = window_area();
    if (frameStore.frame == nullptr || a.empty()) return;
    float colour[4], factor[4];
    for (int i = 0; i < 4; ++i) {
        colour[i] = wordFloat(m, i) * 255.0f;
        factor[i] = wordFloat(m, 4 + i);
    }
    for (int32_t k = a.firstRow; k <= a.lastRow; ++k) {
        uint32_t* row = frameRow(k);
        for (int32_t x = a.x0; x <= a.x1; ++x) {
            uint8_t* alpha = alphaAt(k, x);
            const uint32_t old = row[x];
            // The alpha buffer, where there is one, takes precedence over the top byte of the
            // pixel. The result is written to both, which keeps them equal.
            const uint32_t oldAlpha = alpha != nullptr ? *alpha : old >> 24;
            uint32_t p = 0;
            for (int i = 0; i < 3; ++i) {
                p |= channel(colour[i] + static_cast<float>((old >> (8 * i)) & 0xFF) * factor[i]) << (8 * i);
            }
            const uint32_t newAlpha = channel(colour[3] + static_cast<float>(oldAlpha) * factor[3]);
            row[x] = p | newAlpha << 24;
            if (alpha != nullptr) *alpha = static_cast<uint8_t>(newAlpha);
        }
        pushRow(k, a.x0, a.width());
    }
}

int32_t localRow(float y) { return static_cast<int32_t>(y * 1.0f + 0.0f); }

// Fills between two corners, words 0-1 and 2-3, both inclusive and in either order. It is clipped
// to the frame store only, not to the context's window.
void rectangleFill(NodeMessage* m) {
    const FrameStore& f = frameStore;
    if (f.frame == nullptr) return;
    const auto x0 = static_cast<int32_t>(wordFloat(m, 0)), x1 = static_cast<int32_t>(wordFloat(m, 2));
    const int32_t r0 = localRow(static_cast<float>(static_cast<int32_t>(wordFloat(m, 1))));
    const int32_t r1 = localRow(static_cast<float>(static_cast<int32_t>(wordFloat(m, 3))));
    // Sorting and then clipping turns x values 30 and 10 into columns 10 to 30. A rectangle wholly
    // outside ends with its start above its end, so the loops do not run.
    const int32_t c0 = std::max(std::min(x0, x1), 0), c1 = std::min<int32_t>(std::max(x0, x1), f.lastColumn);
    const int32_t k0 = std::max(std::min(r0, r1), 0), k1 = std::min<int32_t>(std::max(r0, r1), f.lastRow);
    const uint32_t p = drawingState.current.packed;
    for (int32_t k = k0; k <= k1; ++k) {
        uint32_t* row = frameRow(k);
        for (int32_t x = c0; x <= c1; ++x) {
            row[x] = p;
            if (nodeLink.hostOutput) art_putPixel(f.frameNumber, x, k * nodeLink.nodeCount + nodeLink.nodeNumber, p);
        }
    }
}

void bitmap(NodeMessage* m) {
    // All four words are required here, since zeros in place of missing ones would form a null
    // address.
    if (m->wordCount < 4) return;
    const uint32_t w0 = word(m, 0), w1 = word(m, 1);
    // The address travels as a 64-bit value, low word first.
    const uint64_t address = static_cast<uint64_t>(word(m, 2)) | static_cast<uint64_t>(word(m, 3)) << 32;
    // The pointer is used as it stands, so the sender must share this address space and keep the
    // bitmap alive until the message is handled.
    const auto* bits = reinterpret_cast<const uint32_t*>(static_cast<uintptr_t>(address));
    // The halves are signed 16-bit values, so positions may be negative: w0 = 0xFFFE0005 passes 5
    // and -2.0.
    pixel_drawBitmap(static_cast<int16_t>(w0 & 0xFFFF), static_cast<float>(static_cast<int16_t>(w0 >> 16)),
                     static_cast<int16_t>(w1 & 0xFFFF), static_cast<int16_t>(w1 >> 16), bits, drawingState.current.packed);
}

// The antialiasing accumulator: three floats a window pixel.
struct Accumulator {
    // Owned here: allocated by accumulate and freed by window_releaseAccumulator.
    float* sums = nullptr;
    bool inUse = false;
    // Window size at allocation, compared on each pass because it fixes the layout of sums.
    int32_t width = 0, height = 0;
} accumulator;

// Word 1 selects the step: 0 stores the weighted frame, 2 adds the last pass and writes the result
// to the frame, and other values add. With weights of 0.5, a channel of 100 and then 200 stores 50
// and ends as 100 + 50 = 150. A message without words abandons the accumulation.
void accumulate(NodeMessage* m) {
    if (m->wordCount == 0) {
        window_releaseAccumulator();
        return;
    }
    const WindowArea a = window_area();
    const PixelContext& c = *pixel_context();
    // The unclipped size is used, so a pixel's index in sums does not depend on the clipping.
    const int32_t width = c.x1 - c.x0 + 1, height = c.lastRow - c.firstRow + 1;
    // An empty window has nothing to accumulate.
    if (width <= 0 || height <= 0) {
        window_releaseAccumulator();
        return;
    }
    // Only pass 1 allocates. A nonzero word 3 reserves four floats a pixel, though the loops below
    // step by three in both cases.
    if (word(m, 0) == 1 && !accumulator.inUse) {
        const int64_t floats = (word(m, 3) != 0 ? 4 : 3) * static_cast<int64_t>(width) * height;
        accumulator.sums = static_cast<float*>(druxAlloc(static_cast<size_t>(floats) * 4));
        if (accumulator.sums == nullptr) {
            nodePrint_printf("PAaasample: error allocating antialiasing memory\n");
            nodePrint_perror("PAaasample");
            pixel_setStatus(kStatusNoMemory);
            return;
        }
        accumulator.inUse = true;
        accumulator.width = width;
        accumulator.height = height;
    }
    // After a failed allocation, or without a first pass, later passes end here and leave the
    // frame as drawn.
    if (!accumulator.inUse) return;
    // A window that changed size since the first pass has no sums to add to.
    if (width != accumulator.width || height != accumulator.height) {
        window_releaseAccumulator();
        return;
    }
    const uint32_t step = word(m, 1);
    const float w = wordFloat(m, 2);
    if (frameStore.frame != nullptr && !a.empty()) {
        for (int32_t k = a.firstRow; k <= a.lastRow; ++k) {
            uint32_t* row = frameRow(k);
            // Clipped columns and rows still take up room. In a window 100 wide starting at x =
            // -2, the first visible pixel of the second row is at float 3 * (100 + 2) = 306.
            float* sums = accumulator.sums + 3 * (static_cast<int64_t>(k - c.firstRow) * width + (a.x0 - c.x0));
            for (int32_t x = a.x0; x <= a.x1; ++x, sums += 3) {
                const uint32_t p = row[x];
                if (step == 2) {
                    // The top byte of the pixel is kept; only the three colour channels are
                    // replaced.
                    uint32_t out = p & 0xFF000000u;
                    for (int i = 0; i < 3; ++i) {
                        out |= channel(static_cast<float>((p >> (8 * i)) & 0xFF) * w + sums[i]) << (8 * i);
                    }
                    row[x] = out;
                } else {
                    for (int i = 0; i < 3; ++i) {
                        const float v = w * static_cast<float>((p >> (8 * i)) & 0xFF);
                        // Storing on step 0 starts the sums afresh, whatever the memory held.
                        sums[i] = step == 0 ? v : sums[i] + v;
                    }
                }
            }
            // The host gets rows only once they hold the final sum, not after the passes in
            // between.
            if (step == 2) pushRow(k, a.x0, a.width());
        }
    }
    if (step == 2) window_releaseAccumulator();
}

}  // namespace

// Bounds are inclusive. A window outside the frame store gives an empty area, so callers test
// empty() before they use width() as a count.
WindowArea window_area() {
    const PixelContext& c = *pixel_context();
    const FrameStore& f = frameStore;
    WindowArea a;
    a.x0 = std::max<int32_t>(c.x0, 0);
    a.x1 = std::min<int32_t>(c.x1, f.lastColumn);
    a.firstRow = std::max<int32_t>(c.firstRow, 0);
    a.lastRow = std::min<int32_t>(c.lastRow, f.lastRow);
    return a;
}

void window_releaseAccumulator() {
    druxFree(accumulator.sums);
    // Resetting the whole record also clears the pointer, so a repeated call cannot free the same
    // block twice.
    accumulator = Accumulator{};
}

bool window_accumulatorInUse() { return accumulator.inUse; }

// Handlers are indexed by opcode divided by 4, so opcode 88 is entry 22. These numbers must match
// the opcodes the senders use, such as 132 for accumulation.
void pixel_installWindowOperations(PixelHandler* table) {
    table[76 / 4] = clearWindow;
    table[80 / 4] = clearAlpha;
    table[84 / 4] = clearDepth;
    table[88 / 4] = clearDepthAndWindow;
    table[92 / 4] = gradient;
    table[44 / 4] = blendedFill;
    table[48 / 4] = rectangleFill;
    table[52 / 4] = bitmap;
    table[132 / 4] = accumulate;
}
