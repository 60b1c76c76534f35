// The mip-map chain of a texture: its levels, the build by separable
// resampling (rows, then columns) and the trilinear sample.
#include "mipmap.h"

#include "drux_memory.h"
#include "vennadok.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

constexpr int kMemoryFailure = 0x8000;

int levelDimension(float less1) { return static_cast<int>(less1) + 1; }

uint8_t* const* levelTable(const uint8_t* chain) { return reinterpret_cast<uint8_t* const*>(chain); }

constexpr uint64_t kLowBytes = 0x00FF00FF00FF00FFull;
constexpr uint64_t kOnes = 0x0001000100010001ull;

// Bytes in little-endian order (one move on little-endian hosts).
uint64_t load64(const uint8_t* p) {
    uint64_t v = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, p, 8);
    } else {
        for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
    }
    return v;
}

void out32(uint8_t* p, uint32_t v) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &v, 4);
    } else {
        for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// Four output bytes from eight top and eight bottom bytes: each pair
// averaged rounding up, then the two averages the same way.
uint32_t pairsAverage(uint64_t top, uint64_t bottom) {
    const uint64_t a = (((top & kLowBytes) + ((top >> 8) & kLowBytes) + kOnes) >> 1) & kLowBytes;
    const uint64_t b = (((bottom & kLowBytes) + ((bottom >> 8) & kLowBytes) + kOnes) >> 1) & kLowBytes;
    uint64_t v = ((a + b + kOnes) >> 1) & kLowBytes;
    v = (v | v >> 8) & 0x0000FFFF0000FFFFull;
    return static_cast<uint32_t>(v | v >> 16);
}

// Even sizes: every weight is 256, so the two passes are averages of
// pairs rounded up, the same as the tables give, done row by row.
void halveEven(const uint8_t* src, int w, uint8_t* dst, int w2, int h2) {
    const size_t srcRow = static_cast<size_t>(w) * 4, dstRow = static_cast<size_t>(w2) * 4;
    for (int y = 0; y < h2; ++y) {
        const uint8_t* top = src + static_cast<size_t>(2 * y) * srcRow;
        const uint8_t* bottom = top + srcRow;
        uint8_t* out = dst + static_cast<size_t>(y) * dstRow;
        // The four planar components of a row lie one after the other, so
        // the whole row halves as one line of 4 w2 pairs, four pairs a step
        // in 16-bit lanes of a 64-bit word.
        size_t x = 0;
        for (; x + 4 <= dstRow; x += 4) {
            out32(out + x, pairsAverage(load64(top + 2 * x), load64(bottom + 2 * x)));
        }
        for (; x < dstRow; ++x) {
            const unsigned a = (top[2 * x] + top[2 * x + 1] + 1u) >> 1;
            const unsigned b = (bottom[2 * x] + bottom[2 * x + 1] + 1u) >> 1;
            out[x] = static_cast<uint8_t>((a + b + 1u) >> 1);
        }
    }
}

// Halves src (w x h, planar rows) into dst (w2 x h2) through work
// (w2 x h planar rows).
void halve(const uint8_t* src, int w, int h, uint8_t* work, uint8_t* dst, int w2, int h2) {
    if (w == 2 * w2 && h == 2 * h2) {
        halveEven(src, w, dst, w2, h2);
        return;
    }
    const auto across = resample_weights(w, w2);
    for (int y = 0; y < h; ++y) {
        for (int c = 0; c < 4; ++c) {
            resample_line(src + (static_cast<size_t>(y) * 4 + c) * w, w, 1, work + (static_cast<size_t>(y) * 4 + c) * w2,
                          w2, 1, across);
        }
    }
    const auto down = resample_weights(h, h2);
    const size_t rowBytes = static_cast<size_t>(w2) * 4;
    for (int c = 0; c < 4; ++c) {
        for (int x = 0; x < w2; ++x) {
            const size_t column = static_cast<size_t>(c) * w2 + x;
            resample_line(work + column, h, rowBytes, dst + column, h2, rowBytes, down);
        }
    }
}

// The bilinear sample of one level, with wrapping indices.
void bilinear(const uint8_t* level, int w, int h, float u, float v, float out[4]) {
    auto axis = [](float t, int n, int& i0, int& i1, float& frac) {
        if (n <= 1) {
            i0 = i1 = 0;
            frac = 0;
            return;
        }
        const float p = t * static_cast<float>(n - 1);
        const float base = std::floor(p);
        frac = p - base;
        long i = static_cast<long>(base) % (n - 1);
        if (i < 0) i += n - 1;
        i0 = static_cast<int>(i);
        i1 = i0 + 1;
    };
    int x0, x1, y0, y1;
    float fx, fy;
    axis(u, w, x0, x1, fx);
    axis(v, h, y0, y1, fy);
    const size_t row0 = static_cast<size_t>(y0) * w * 4, row1 = static_cast<size_t>(y1) * w * 4;
    for (int c = 0; c < 4; ++c) {
        const size_t off = static_cast<size_t>(c) * w;
        const float a = level[row0 + off + x0], b = level[row0 + off + x1];
        const float d = level[row1 + off + x0], e = level[row1 + off + x1];
        const float top = a + fx * (b - a), bottom = d + fx * (e - d);
        out[c] = top + fy * (bottom - top);
    }
}

}  // namespace

std::vector<MipLevel> mipmap_levels(int width, int height) {
    std::vector<MipLevel> levels;
    if (width < 1 || height < 1) return levels;
    levels.push_back({width, height});
    while (width > 1 || height > 1) {
        width = (width + 1) / 2;
        height = (height + 1) / 2;
        levels.push_back({width, height});
    }
    return levels;
}

int mipmap_build(const uint32_t* texels, uint8_t** chain, float widthLess1, float heightLess1) {
    *chain = nullptr;
    const int w = levelDimension(widthLess1), h = levelDimension(heightLess1);
    const auto levels = mipmap_levels(w, h);
    if (levels.empty()) return kMemoryFailure;
    const size_t tableBytes = (levels.size() + 1) * sizeof(uint8_t*);
    size_t total = tableBytes;
    for (const MipLevel& l : levels) total += static_cast<size_t>(l.width) * l.height * 4;
    auto* block = static_cast<uint8_t*>(druxAlloc(total));
    if (block == nullptr) return kMemoryFailure;
    auto** table = reinterpret_cast<uint8_t**>(block);
    uint8_t* at = block + tableBytes;
    for (size_t i = 0; i < levels.size(); ++i) {
        table[i] = at;
        at += static_cast<size_t>(levels[i].width) * levels[i].height * 4;
    }
    table[levels.size()] = nullptr;

    uint8_t* level0 = table[0];
    for (int y = 0; y < h; ++y) {
        uint8_t* row = level0 + static_cast<size_t>(y) * w * 4;
        const uint32_t* words = texels + static_cast<size_t>(y) * w;
        // The four component planes of the row, filled side by side.
        uint8_t* red = row;
        uint8_t* green = row + w;
        uint8_t* blue = green + w;
        uint8_t* alpha = blue + w;
        int x = 0;
        // Four texels a step: one 4-byte store a plane.
        for (; x + 4 <= w; x += 4) {
            const uint32_t* q = words + x;
            for (int c = 0; c < 4; ++c) {
                const int shift = 8 * c;
                out32(row + static_cast<size_t>(c) * w + x,
                      (q[0] >> shift & 0xFFu) | (q[1] >> shift & 0xFFu) << 8 | (q[2] >> shift & 0xFFu) << 16 |
                          (q[3] >> shift & 0xFFu) << 24);
            }
        }
        for (; x < w; ++x) {
            const uint32_t v = words[x];
            red[x] = static_cast<uint8_t>(v);
            green[x] = static_cast<uint8_t>(v >> 8);
            blue[x] = static_cast<uint8_t>(v >> 16);
            alpha[x] = static_cast<uint8_t>(v >> 24);
        }
    }
    for (size_t i = 1; i < levels.size(); ++i) {
        const MipLevel& from = levels[i - 1];
        const MipLevel& to = levels[i];
        // Even levels halve in one pass and need no work rows.
        const bool even = from.width == 2 * to.width && from.height == 2 * to.height;
        auto* work = even ? nullptr
                          : static_cast<uint8_t*>(
                                dlmSystem_zelMallocWithDescr(static_cast<size_t>(to.width) * from.height * 4, 0));
        if (!even && work == nullptr) {
            druxFree(block);
            return kMemoryFailure;
        }
        halve(table[i - 1], from.width, from.height, work, table[i], to.width, to.height);
        if (work != nullptr) dlmSystem_zelFree(work);
    }
    *chain = block;
    return 0;
}

void mipmap_free(uint8_t* chain) { druxFree(chain); }

void mipmap_sample(float u, float v, float footprint, const uint8_t* chain, float widthLess1, float heightLess1,
                   float size, float out[4]) {
    const float h = std::clamp(footprint, 0.0f, 1.0f);
    int l = static_cast<int>(size * h);
    const int full = static_cast<int>(size);
    uint8_t* const* table = levelTable(chain);
    int w = levelDimension(widthLess1), ht = levelDimension(heightLess1);
    size_t level = 0;
    int steps = l;
    while (steps >= 2 && table[level + 1] != nullptr) {
        w = (w + 1) / 2;
        ht = (ht + 1) / 2;
        steps /= 2;
        ++level;
    }
    bilinear(table[level], w, ht, u, v, out);
    if (l == 0 || l == full) return;
    const float t = h * static_cast<float>(std::max(w, ht)) - 1.0f;
    if (t > 0.001f && table[level + 1] != nullptr) {
        float next[4];
        bilinear(table[level + 1], (w + 1) / 2, (ht + 1) / 2, u, v, next);
        for (int c = 0; c < 4; ++c) out[c] = out[c] + t * (next[c] - out[c]);
    }
}
