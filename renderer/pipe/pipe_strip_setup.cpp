// The set-ups of a triangle strip's triangles four at a time, in the
// lanes of a vector (see pipe_setup.h).
#include "pipe_lanes.h"
#include "pipe_setup.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace {

// The strip triangles of one block in the lanes of a vector, lane i
// triangle i.  Every lane goes through the operations of
// pipe_setupTriangle in their order (the sort as exchanges under a mask
// instead of pointer swaps), so it gives the same bits; a lane that
// pipe_setupTriangle would refuse gets word count 0.
static_assert(kPipeStripBlock == 4, "a block fills the four lanes of one vector");

LaneMask finiteLanes(Lanes v) { return (v - v) == 0.0f; }

// Words w to w + 3 of the six vertices rows[0-5] by word: lanes[0][w + j]
// holds word w + j of vertices 0-3, lanes[1][w + j] of vertices 4 and 5 in
// its first two lanes.
template <int Count>
[[gnu::always_inline]] inline void transposeWords(const float* const* rows, int w, Lanes (*lanes)[16]) {
    __m128 r0 = pipe_loadWords<Count>(rows[0] + w), r1 = pipe_loadWords<Count>(rows[1] + w);
    __m128 r2 = pipe_loadWords<Count>(rows[2] + w), r3 = pipe_loadWords<Count>(rows[3] + w);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    lanes[0][w] = r0;
    lanes[0][w + 1] = r1;
    lanes[0][w + 2] = r2;
    lanes[0][w + 3] = r3;
    const __m128 r4 = pipe_loadWords<Count>(rows[4] + w), r5 = pipe_loadWords<Count>(rows[5] + w);
    const __m128 low = _mm_unpacklo_ps(r4, r5), high = _mm_unpackhi_ps(r4, r5);
    lanes[1][w] = low;
    lanes[1][w + 1] = _mm_movehl_ps(low, low);
    lanes[1][w + 2] = high;
    lanes[1][w + 3] = _mm_movehl_ps(high, high);
}

template <int Planes, bool Depth>
void setupStripLanes(const float* vertices, int stride, int count, uint32_t (*out)[kPipeTriangleSetupWords],
                     int* words) {
    constexpr int kWords = 3 + Planes;
    constexpr int kTotal = 10 + 3 * (Planes + (Depth ? 1 : 0));
    // The count + 2 vertices by word, lane i vertex i; lanes past them
    // repeat the last vertex.
    const float* rows[6];
    for (int j = 0; j < 6; ++j) rows[j] = vertices + std::min(j, count + 1) * stride;
    Lanes byWord[2][16];
    [&]<size_t... G>(std::index_sequence<G...>) {
        (transposeWords<kWords - 4 * static_cast<int>(G)>(rows, 4 * static_cast<int>(G), byWord), ...);
    }(std::make_index_sequence<(kWords + 3) / 4>());
    // Corner c of triangle i is vertex i + c.
    Lanes corner[3][kWords];
    for (int w = 0; w < kWords; ++w) {
        corner[0][w] = byWord[0][w];
        corner[1][w] = __builtin_shuffle(byWord[0][w], byWord[1][w], LaneMask{1, 2, 3, 4});
        corner[2][w] = __builtin_shuffle(byWord[0][w], byWord[1][w], LaneMask{2, 3, 4, 5});
    }
    Lanes* a = corner[0];
    Lanes* b = corner[1];
    Lanes* k = corner[2];
    LaneMask ok = finiteLanes(a[0]) & finiteLanes(a[1]) & finiteLanes(b[0]) & finiteLanes(b[1]) &
                  finiteLanes(k[0]) & finiteLanes(k[1]);
    auto order = [](Lanes* high, Lanes* low) {
        const __m128 swap = reinterpret_cast<__m128>(low[1] > high[1]);
        for (int w = 0; w < kWords; ++w) {
            const __m128 change = _mm_and_ps(_mm_xor_ps(high[w], low[w]), swap);
            high[w] = _mm_xor_ps(high[w], change);
            low[w] = _mm_xor_ps(low[w], change);
        }
    };
    order(b, k);
    order(a, b);
    order(b, k);
    const Lanes d1x = b[0] - a[0], d1y = b[1] - a[1];
    const Lanes d2x = k[0] - a[0], d2y = k[1] - a[1];
    const Lanes area = d2y * d1x - d2x * d1y;
    const Lanes e1x = d1x, e1y = d1y, e2x = k[0] - b[0], e2y = k[1] - b[1];
    const Lanes g = 1.0f / (e2y * e1x - e2x * e1y);
    ok &= (area != 0.0f) & finiteLanes(g);
    const Lanes zero = {};
    const Lanes sAK = k[1] == a[1] ? zero : d2x / d2y;
    const Lanes sAB = b[1] == a[1] ? zero : d1x / d1y;
    const Lanes sBK = k[1] == b[1] ? zero : e2x / e2y;
    const Lanes xL = a[0] - (a[1] - b[1]) * sAK;
    const LaneMask right = area > 0.0f;
    // The words by lane, up to a whole number of vectors.
    Lanes r[(kTotal + 3) / 4 * 4];
    for (int w = kTotal; w < (kTotal + 3) / 4 * 4; ++w) r[w] = zero;
    r[0] = a[0];
    r[1] = right ? xL - 1.0f : b[0] - 1.0f;
    r[2] = right ? b[0] : xL;
    r[3] = a[1];
    r[4] = b[1];
    r[5] = k[1];
    r[6] = right ? sAK : sAB;
    r[7] = right ? sAB : sAK;
    r[8] = right ? sAK : sBK;
    r[9] = right ? sBK : sAK;
    int at = 10;
    auto plane = [&](int word) {
        const Lanes dBA = b[word] - a[word], dKB = k[word] - b[word];
        const Lanes dx = (dBA * e2y - dKB * e1y) * g;
        const Lanes dy = (dKB * e1x - dBA * e2x) * g;
        r[at] = dx;
        r[at + 1] = dy;
        r[at + 2] = a[word] - a[0] * dx - a[1] * dy;
        at += 3;
    };
    if (Depth) plane(2);
    for (int p = 0; p < Planes; ++p) plane(3 + p);
    for (int i = 0; i < count; ++i) words[i] = ok[i] ? kTotal : 0;
    // Four words of the four lanes at a time, turned into four words of
    // each triangle.
    for (int w = 0; w < kTotal; w += 4) {
        __m128 t0 = r[w], t1 = r[w + 1], t2 = r[w + 2], t3 = r[w + 3];
        _MM_TRANSPOSE4_PS(t0, t1, t2, t3);
        const __m128 rows[4] = {t0, t1, t2, t3};
        for (int i = 0; i < count; ++i) std::memcpy(out[i] + w, &rows[i], 16);
    }
}

using StripSetup = void (*)(const float*, int, int, uint32_t (*)[kPipeTriangleSetupWords], int*);

template <bool Depth, size_t... P>
constexpr std::array<StripSetup, sizeof...(P)> stripSetupsOf(std::index_sequence<P...>) {
    return {&setupStripLanes<static_cast<int>(P), Depth>...};
}

constexpr std::array<StripSetup, kPipeMaxPlanes + 1> kStripSetups[2] = {
    stripSetupsOf<false>(std::make_index_sequence<kPipeMaxPlanes + 1>()),
    stripSetupsOf<true>(std::make_index_sequence<kPipeMaxPlanes + 1>())};

}  // namespace

void pipe_setupStripTriangles(const float* vertices, int stride, int count, int planes, bool depth,
                              uint32_t (*out)[kPipeTriangleSetupWords], int* words) {
    if (count < 1 || count > kPipeStripBlock) return;
    if (planes < 0 || planes > kPipeMaxPlanes) {
        std::fill(words, words + count, 0);
        return;
    }
    kStripSetups[depth ? 1 : 0][planes](vertices, stride, count, out, words);
}
