// The mip-map chain of a texture: its levels, the build by separable
// resampling (rows, then columns) and the trilinear sample.
#include "mipmap.h"

#include "drux_memory.h"
#include "vennadok.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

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

#if defined(__x86_64__) || defined(__i386__)
// Sixteen texels a step: each word's bytes gathered per component, then the
// four groups of four transposed, so each plane gets one 16-byte store.
// Returns the texels done.
__attribute__((target("ssse3"))) int planarShuffled(const uint32_t* words, int w, uint8_t* row) {
    const __m128i gather = _mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    const size_t plane = static_cast<size_t>(w);
    int x = 0;
    for (; x + 16 <= w; x += 16) {
        const auto* q = reinterpret_cast<const __m128i*>(words + x);
        const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(q), gather);
        const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(q + 1), gather);
        const __m128i c = _mm_shuffle_epi8(_mm_loadu_si128(q + 2), gather);
        const __m128i d = _mm_shuffle_epi8(_mm_loadu_si128(q + 3), gather);
        const __m128i abLow = _mm_unpacklo_epi32(a, b), abHigh = _mm_unpackhi_epi32(a, b);
        const __m128i cdLow = _mm_unpacklo_epi32(c, d), cdHigh = _mm_unpackhi_epi32(c, d);
        uint8_t* at = row + x;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_unpacklo_epi64(abLow, cdLow));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + plane), _mm_unpackhi_epi64(abLow, cdLow));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 2 * plane), _mm_unpacklo_epi64(abHigh, cdHigh));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 3 * plane), _mm_unpackhi_epi64(abHigh, cdHigh));
    }
    return x;
}

bool canShuffle() {
    static const bool yes = __builtin_cpu_supports("ssse3");
    return yes;
}

// Sixteen output bytes a step: the pairs of 32 top and 32 bottom bytes
// averaged in 16-bit lanes, rounding up as the word form does.
size_t pairsAverageWide(const uint8_t* top, const uint8_t* bottom, uint8_t* out, size_t n) {
    const __m128i low = _mm_set1_epi16(0x00FF);
    auto pairs = [&](const uint8_t* p) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        return _mm_avg_epu16(_mm_and_si128(v, low), _mm_srli_epi16(v, 8));
    };
    size_t x = 0;
    for (; x + 16 <= n; x += 16) {
        const __m128i first = _mm_avg_epu16(pairs(top + 2 * x), pairs(bottom + 2 * x));
        const __m128i second = _mm_avg_epu16(pairs(top + 2 * x + 16), pairs(bottom + 2 * x + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(first, second));
    }
    return x;
}
#else
int planarShuffled(const uint32_t*, int, uint8_t*) { return 0; }
bool canShuffle() { return false; }
size_t pairsAverageWide(const uint8_t*, const uint8_t*, uint8_t*, size_t) { return 0; }
#endif

// One texture row of w words as the four component planes side by side.
void planarRow(const uint32_t* words, int w, uint8_t* row) {
    int x = canShuffle() ? planarShuffled(words, w, row) : 0;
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
        for (int c = 0; c < 4; ++c) row[static_cast<size_t>(c) * w + x] = static_cast<uint8_t>(v >> (8 * c));
    }
}

// One row of an even halving from its two source rows.  Every weight is
// 256, so the two passes are averages of pairs rounded up, the same as the
// tables give.  The four planes of a row lie one after the other, so the
// row halves as one line of n pairs.
void halveRow(const uint8_t* top, const uint8_t* bottom, uint8_t* out, size_t n) {
    size_t x = pairsAverageWide(top, bottom, out, n);
    for (; x + 4 <= n; x += 4) out32(out + x, pairsAverage(load64(top + 2 * x), load64(bottom + 2 * x)));
    for (; x < n; ++x) {
        const unsigned a = (top[2 * x] + top[2 * x + 1] + 1u) >> 1;
        const unsigned b = (bottom[2 * x] + bottom[2 * x + 1] + 1u) >> 1;
        out[x] = static_cast<uint8_t>((a + b + 1u) >> 1);
    }
}

// Halves src (w x h, planar rows) into dst (w2 x h2) through work
// (w2 x h planar rows) by the weight tables.
void halve(const uint8_t* src, int w, int h, uint8_t* work, uint8_t* dst, int w2, int h2) {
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

bool halvesExactly(const MipLevel& from, const MipLevel& to) {
    return from.width == 2 * to.width && from.height == 2 * to.height;
}

// After row `row` of level 0: while the row is a second one, it and the
// row before halve into the next level, whose new row may again be a
// second one, down to level evenTo.
void halveDown(uint8_t* const* table, const std::vector<MipLevel>& levels, size_t evenTo, int row) {
    for (size_t level = 0; level < evenTo && (row & 1) == 1; ++level, row /= 2) {
        const size_t srcRow = static_cast<size_t>(levels[level].width) * 4;
        const size_t dstRow = static_cast<size_t>(levels[level + 1].width) * 4;
        const uint8_t* bottom = table[level] + static_cast<size_t>(row) * srcRow;
        halveRow(bottom - srcRow, bottom, table[level + 1] + static_cast<size_t>(row / 2) * dstRow, dstRow);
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

    // Levels 1 to evenTo halve the one before exactly.
    size_t evenTo = 0;
    while (evenTo + 1 < levels.size() && halvesExactly(levels[evenTo], levels[evenTo + 1])) ++evenTo;
    // Each texture row becomes a level-0 row; each second row of a level
    // halves with the one before into the next even level at once, while
    // both are still in cache.
    for (int y = 0; y < h; ++y) {
        planarRow(texels + static_cast<size_t>(y) * w, w, table[0] + static_cast<size_t>(y) * w * 4);
        halveDown(table, levels, evenTo, y);
    }
    for (size_t i = evenTo + 1; i < levels.size(); ++i) {
        const MipLevel& from = levels[i - 1];
        const MipLevel& to = levels[i];
        if (halvesExactly(from, to)) {
            const size_t srcRow = static_cast<size_t>(from.width) * 4, dstRow = static_cast<size_t>(to.width) * 4;
            for (int y = 0; y < to.height; ++y) {
                const uint8_t* top = table[i - 1] + static_cast<size_t>(2 * y) * srcRow;
                halveRow(top, top + srcRow, table[i] + static_cast<size_t>(y) * dstRow, dstRow);
            }
            continue;
        }
        auto* work = static_cast<uint8_t*>(dlmSystem_zelMallocWithDescr(static_cast<size_t>(to.width) * from.height * 4, 0));
        if (work == nullptr) {
            druxFree(block);
            return kMemoryFailure;
        }
        halve(table[i - 1], from.width, from.height, work, table[i], to.width, to.height);
        dlmSystem_zelFree(work);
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
