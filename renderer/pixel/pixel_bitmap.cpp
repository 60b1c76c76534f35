// The bitmap routine: a 1-bit image drawn in one pixel word into the
// current frame, clipped to the screen.
#include "pixel_state.h"

#include "art_glue.h"
#include "node_link.h"
#include "pixel_frame.h"

namespace {

// Lane masks of four pixels by their four bits, the first pixel highest.
struct NibbleMasks {
    uint32_t lanes[16][4];
    constexpr NibbleMasks() : lanes{} {
        for (int b = 0; b < 16; ++b) {
            for (int l = 0; l < 4; ++l) lanes[b][l] = (b >> (3 - l)) & 1 ? 0xFFFFFFFFu : 0;
        }
    }
};
constexpr NibbleMasks kMasks;
constexpr const uint32_t (&kNibbleMasks)[16][4] = kMasks.lanes;

// Up to 32 bits from bit offset `bit` of the image, most significant first;
// bits past the image's end read as 0.
uint32_t bitsAt(const uint32_t* bits, int64_t words, int64_t bit) {
    const int64_t w = bit >> 5;
    const int shift = static_cast<int>(bit & 31);
    const uint64_t high = w < words ? bits[w] : 0;
    const uint64_t low = w + 1 < words ? bits[w + 1] : 0;
    return static_cast<uint32_t>(((high << 32 | low) << shift) >> 32);
}

}  // namespace

void pixel_drawBitmap(int32_t x, float y, int32_t width, int32_t height, const uint32_t* bits, uint32_t p) {
    const FrameStore& f = frameStore;
    if (f.frame == nullptr || bits == nullptr || width <= 0 || height <= 0) return;
    const int64_t pitch = (static_cast<int64_t>(width) + 7) & ~int64_t{7};
    int32_t k = static_cast<int32_t>(y * 1.0f + 0.0f);
    if (k < 0) k = 0;
    int32_t end = static_cast<int32_t>((y + static_cast<float>(height)) * 1.0f + 0.0f);
    // The end row is excluded, so the last row is one past it.
    if (end > f.lastRow + 1) end = f.lastRow + 1;
    int64_t visible = width;
    int64_t bitOffset = 0;
    int32_t column = x;
    if (x < 0) {
        visible = static_cast<int64_t>(width) + x;
        bitOffset = -static_cast<int64_t>(x);
        column = 0;
    }
    if (visible > static_cast<int64_t>(f.lastColumn) - column + 1) visible = static_cast<int64_t>(f.lastColumn) - column + 1;
    if (visible <= 0) return;
    const int32_t n = nodeLink.nodeNumber, count = nodeLink.nodeCount;
    const int64_t skipped = static_cast<int64_t>(k) * count + n - static_cast<int64_t>(y);
    if (skipped > 0) bitOffset += skipped * pitch;
    const int64_t words = (pitch * height + 31) / 32;
    const bool toHost = nodeLink.hostOutput != 0;
    for (; k < end; ++k, bitOffset += pitch * count) {
        uint32_t* row = frameRow(k) + column;
        const int32_t screenRow = k * count + n;
        for (int64_t i = 0; i < visible; i += 32) {
            const uint32_t chunk = bitsAt(bits, words, bitOffset + i);
            const int n32 = visible - i < 32 ? static_cast<int>(visible - i) : 32;
            uint32_t* out = row + i;
            if (n32 == 32) {
                // Four pixels a step, each nibble's lanes masked at once.
                for (int j = 0; j < 32; j += 4) {
                    const uint32_t* m = kNibbleMasks[(chunk >> (28 - j)) & 0xF];
                    for (int l = 0; l < 4; ++l) out[j + l] = (p & m[l]) | (out[j + l] & ~m[l]);
                }
            } else {
                for (int j = 0; j < n32; ++j) out[j] = (chunk << j) & 0x80000000u ? p : out[j];
            }
            if (!toHost) continue;
            for (int j = 0; j < n32; ++j) {
                if ((chunk << j) & 0x80000000u) art_putPixel(f.frameNumber, column + static_cast<int32_t>(i + j), screenRow, p);
            }
        }
    }
}
