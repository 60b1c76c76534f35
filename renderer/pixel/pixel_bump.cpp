// The bump map made from a texture's intensity, in place (slot 199).
#include "pixel_textures.h"

#include "drux_memory.h"
#include "node_print.h"

#include <memory>

namespace {

float intensity(uint32_t t) {
    return 0.3f * static_cast<float>(t & 0xFF) + 0.59f * static_cast<float>((t >> 8) & 0xFF) +
           0.11f * static_cast<float>((t >> 16) & 0xFF);
}

// One intensity row, extended by its last value on the left and its first
// on the right (the texture repeats).
void intensityRow(const uint32_t* texels, int width, float* row) {
    for (int x = 0; x < width; ++x) row[x + 1] = intensity(texels[x]);
    row[0] = row[width];
    row[width + 1] = row[1];
}

uint8_t slope(float ahead, float behind) {
    const int difference = static_cast<int>(ahead - behind);
    return static_cast<uint8_t>((difference >> 1) - 128);
}

}  // namespace

void PNmake_bump(void* entryAddress) {
    auto* entry = static_cast<TextureEntry*>(entryAddress);
    if (entry == nullptr || entry->texels == nullptr || entry->width == 0 || entry->height == 0) return;
    const int w = entry->width, h = entry->height;
    const size_t stride = static_cast<size_t>(w) + 2;
    // Rows above, at and below the current one, and the first row's own
    // intensities, which the last row needs after the first is rewritten.
    auto* work = static_cast<float*>(druxAlloc(stride * 4 * sizeof(float)));
    if (work == nullptr) {
        nodePrint_printf("PNmake_bump: error: could not allocate intensity map\n");
        return;
    }
    float* above = work;
    float* here = above + stride;
    float* below = here + stride;
    float* firstRow = below + stride;
    uint32_t* texels = entry->texels;
    intensityRow(texels, w, firstRow);
    intensityRow(texels + static_cast<size_t>(h - 1) * w, w, above);
    intensityRow(texels, w, here);
    for (int y = 0; y < h; ++y) {
        if (y + 1 < h) {
            intensityRow(texels + static_cast<size_t>(y + 1) * w, w, below);
        } else {
            for (size_t i = 0; i < stride; ++i) below[i] = firstRow[i];
        }
        uint32_t* row = texels + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const uint32_t b0 = slope(here[x + 2], here[x]);
            const uint32_t b1 = slope(below[x + 1], above[x + 1]);
            row[x] = (row[x] & 0xFFFF0000u) | b0 | (b1 << 8);
        }
        float* spare = above;
        above = here;
        here = below;
        below = spare;
    }
    druxFree(work);
}
