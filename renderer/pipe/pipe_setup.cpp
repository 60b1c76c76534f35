// Triangle and line set-up messages (see pipe_setup.h).
#include "pipe_setup.h"

#include "pipe_context.h"
#include "pipe_lanes.h"
#include "pipe_message.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace {

constexpr int kMaxPlanes = 9;
// A horizontal line is sent as a steep one 1/1024 pixel high.
constexpr float kFlatHeight = 1.0f / 1024.0f;
// Coordinates a line end may have for its snapping conversion.
constexpr float kSnapLimit = 2147483648.0f;

// The node-wide buffer the set-up messages are sent from.
uint32_t setupWords[kPipeTriangleSetupWords];

// A set-up word stored as a float, or as its bits straight into the
// message buffer (no copy that would wait for the stores just made).
void put(float* out, int i, float v) { out[i] = v; }
void put(uint32_t* out, int i, float v) { out[i] = std::bit_cast<uint32_t>(v); }

template <typename Word>
[[gnu::always_inline]] inline void plane(const float* a, const float* b, const float* k, int word, float g, Word* out) {
    const float e1x = b[0] - a[0], e1y = b[1] - a[1];
    const float e2x = k[0] - b[0], e2y = k[1] - b[1];
    const float dBA = b[word] - a[word], dKB = k[word] - b[word];
    const float dx = (dBA * e2y - dKB * e1y) * g;
    const float dy = (dKB * e1x - dBA * e2x) * g;
    put(out, 0, dx);
    put(out, 1, dy);
    put(out, 2, a[word] - a[0] * dx - a[1] * dy);
}

void send(uint16_t opcode, const float* words, int count) {
    std::memcpy(setupWords, words, static_cast<size_t>(count) * 4);
    pipeMessage_send(opcode, count, setupWords);
}

// A line end's coordinate on the 1/64 grid, without the 1/256 offset.
bool snapLineEnd(float v, float& snapped) {
    if (!(v > -kSnapLimit && v < kSnapLimit)) return false;
    const float whole = static_cast<float>(static_cast<int32_t>(v));
    snapped = whole + static_cast<float>(static_cast<int32_t>((v - whole) * 64.0f + 0.5f)) / 64.0f;
    return true;
}

int lineClass(float s) { return s > 1.0f ? 1 : s < -1.0f ? 2 : 0; }

// The words both line set-ups share (0-6) for ends u and l, ordered here;
// gives the class and leaves u, l ordered.
struct LineEnds {
    const float* u;
    const float* l;
};

LineEnds orderEnds(const float* p, const float* q) {
    if (q[1] < p[1]) return {q, p};
    // Horizontal lines run from the left end.
    if (q[1] == p[1] && q[0] < p[0]) return {q, p};
    return {p, q};
}

int lineHeader(const float* u, const float* l, float* out) {
    out[1] = u[1];
    out[2] = l[1];
    out[3] = u[0];
    out[5] = l[0];
    out[4] = out[6] = 0.0f;
    if (u[0] == l[0] && u[1] == l[1]) {
        out[0] = 3;
        return 3;
    }
    const float dx = l[0] - u[0];
    if (u[1] == l[1]) {
        out[2] = l[1] + kFlatHeight;
        out[4] = dx / kFlatHeight;
        out[6] = kFlatHeight / dx;
        out[0] = 1;
        return 1;
    }
    const float s = dx / (l[1] - u[1]);
    const int c = lineClass(s);
    out[4] = s;
    if (c != 0) out[6] = 1.0f / s;
    out[0] = static_cast<float>(c);
    return c;
}

}  // namespace

bool pipe_triangleHasDepth(uint16_t opcode) {
    switch (opcode) {
        case 324:
        case 336:
        case 340:
        case 344:
            return true;
        default:
            return (pipeNode.modeBits & kPipeModeDepth) != 0;
    }
}

namespace {

template <typename Word>
int setupTriangle(const float* a, const float* b, const float* k, Word* out, int planes, bool depth) {
    if (planes < 0 || planes > kMaxPlanes) return 0;
    for (const float* v : {a, b, k}) {
        if (!std::isfinite(v[0]) || !std::isfinite(v[1])) return 0;
    }
    // Sorted by y, highest first, without branches: the order is as good
    // as random in a strip.
    auto order = [](const float*& high, const float*& low) {
        const bool swap = low[1] > high[1];
        const float* h = swap ? low : high;
        low = swap ? high : low;
        high = h;
    };
    order(b, k);
    order(a, b);
    order(b, k);
    const float d1x = b[0] - a[0], d1y = b[1] - a[1];
    const float d2x = k[0] - a[0], d2y = k[1] - a[1];
    const float area = d2y * d1x - d2x * d1y;
    if (area == 0.0f) return 0;
    const float e1x = d1x, e1y = d1y, e2x = k[0] - b[0], e2y = k[1] - b[1];
    // The three edge slopes and g in one vector division: each lane is the
    // same correctly rounded quotient as a scalar division.
    using Lanes = float __attribute__((vector_size(16)));
    const Lanes dx = {k[0] - a[0], b[0] - a[0], k[0] - b[0], 1.0f};
    const Lanes dy = {k[1] - a[1], b[1] - a[1], k[1] - b[1], e2y * e1x - e2x * e1y};
    const Lanes quotients = dx / dy;
    const float g = quotients[3];
    if (!std::isfinite(g)) return 0;

    // dx/dy along an edge; 0 for a flat one.
    const float sAK = k[1] == a[1] ? 0.0f : quotients[0];
    const float sAB = b[1] == a[1] ? 0.0f : quotients[1];
    const float sBK = k[1] == b[1] ? 0.0f : quotients[2];
    const float xL = a[0] - (a[1] - b[1]) * sAK;
    put(out, 0, a[0]);
    put(out, 3, a[1]);
    put(out, 4, b[1]);
    put(out, 5, k[1]);
    // Words 1, 2 and 6-9 by the side the middle vertex lies on, picked
    // rather than branched to.
    const float sides[2][6] = {{b[0] - 1.0f, xL, sAB, sAK, sBK, sAK}, {xL - 1.0f, b[0], sAK, sAB, sAK, sBK}};
    const float* side = sides[area > 0.0f ? 1 : 0];
    put(out, 1, side[0]);
    put(out, 2, side[1]);
    for (int i = 0; i < 4; ++i) put(out, 6 + i, side[2 + i]);
    int words = 10;
    if (depth) {
        plane(a, b, k, 2, g, out + words);
        words += 3;
    }
    for (int i = 0; i < planes; ++i, words += 3) plane(a, b, k, 3 + i, g, out + words);
    return words;
}

// The strip triangles of one block in the lanes of a vector, lane i
// triangle i.  Every lane goes through the operations of setupTriangle in
// their order (the sort as exchanges under a mask instead of pointer
// swaps), so it gives the same bits; a lane that setupTriangle would
// refuse gets word count 0.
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

constexpr std::array<StripSetup, kMaxPlanes + 1> kStripSetups[2] = {
    stripSetupsOf<false>(std::make_index_sequence<kMaxPlanes + 1>()),
    stripSetupsOf<true>(std::make_index_sequence<kMaxPlanes + 1>())};

}  // namespace

int pipe_setupTriangle(const float* a, const float* b, const float* k, float* out, int planes, bool depth) {
    return setupTriangle(a, b, k, out, planes, depth);
}

int pipe_sendFan(const float* vertices, uint16_t opcode, int planes) {
    const int n = pipeNode.vertexCount;
    const int stride = pipeNode.vertexSize / 4;
    if (n < 3 || planes < 0 || 3 + planes > stride) return 0;
    const bool depth = pipe_triangleHasDepth(opcode);
    int sent = 0;
    for (int i = 1; i + 1 < n; ++i) {
        const int words =
            setupTriangle(vertices, vertices + i * stride, vertices + (i + 1) * stride, setupWords, planes, depth);
        if (words == 0) continue;
        pipeMessage_send(opcode, words, setupWords);
        ++sent;
    }
    return sent;
}

void pipe_setupStripTriangles(const float* vertices, int stride, int count, int planes, bool depth,
                              uint32_t (*out)[kPipeTriangleSetupWords], int* words) {
    if (count < 1 || count > kPipeStripBlock) return;
    if (planes < 0 || planes > kMaxPlanes) {
        std::fill(words, words + count, 0);
        return;
    }
    kStripSetups[depth ? 1 : 0][planes](vertices, stride, count, out, words);
}

int pipe_setupLine(const float* p, const float* q, float* out) {
    float sp[2], sq[2];
    if (!snapLineEnd(p[0], sp[0]) || !snapLineEnd(p[1], sp[1]) || !snapLineEnd(q[0], sq[0]) ||
        !snapLineEnd(q[1], sq[1])) {
        return 0;
    }
    const LineEnds e = orderEnds(sp, sq);
    const int c = lineHeader(e.u, e.l, out);
    return c == 3 ? 4 : c == 0 ? 5 : 7;
}

int pipe_setupLineZ(const float* p, const float* q, float* out) {
    for (const float* v : {p, q}) {
        if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) return 0;
    }
    const LineEnds e = orderEnds(p, q);
    const int c = lineHeader(e.u, e.l, out);
    const float dx = e.l[0] - e.u[0], dy = e.l[1] - e.u[1], dz = e.l[2] - e.u[2];
    out[7] = e.u[2];
    out[10] = e.l[2];
    out[8] = out[9] = 0.0f;
    if (c == 3) return 8;
    if (dy == 0.0f) {
        out[8] = dz / kFlatHeight;
        out[9] = dz / dx;
        return 10;
    }
    out[8] = dz / dy;
    if (c == 0) return 9;
    out[9] = c == 1 ? dz / dx : -(dz / dx);
    return 10;
}

void pipe_sendLine(const float* p, const float* q) {
    float out[kPipeLineSetupZWords];
    if (const int words = pipe_setupLine(p, q, out)) send(kPipeLineOpcode, out, words);
}

void pipe_sendLineZ(const float* p, const float* q) {
    float out[kPipeLineSetupZWords];
    if (const int words = pipe_setupLineZ(p, q, out)) send(kPipeLineOpcode, out, words);
}
