// Triangle and line set-up messages (see pipe_setup.h).
#include "pipe_setup.h"

#include "pipe_context.h"
#include "pipe_message.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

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
    if (planes < 0 || planes > kPipeMaxPlanes) return 0;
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
