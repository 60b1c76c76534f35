// The vertex-array transforms (see pipe_transform.h).
#include "pipe_transform.h"

#include "pipe_context.h"
#include "pipe_matrix.h"
#include "pipe_normal_matrix.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr float kSnapOffset = 1.0f / 256.0f;
// The snapped value must stay inside the 32-bit range of the conversion.
constexpr float kSnapLimit = 2147483648.0f;

int words() { return pipeNode.vertexSize / 4; }

// A vertex carries few words: copied in place, not by a library call per
// vertex.
[[gnu::always_inline]] inline void copyWords(float* out, const float* in, int count) {
    int k = 0;
    for (; k + 4 <= count; k += 4) std::memcpy(out + k, in + k, 16);
    if (k + 2 <= count) {
        std::memcpy(out + k, in + k, 8);
        k += 2;
    }
    if (k < count) out[k] = in[k];
}

// A matrix copied out of the context before a vertex loop: the loop's
// stores cannot touch the copy, so it stays in registers instead of being
// loaded again for every vertex.
template <int Count>
struct LocalMatrix {
    float m[Count];
    explicit LocalMatrix(const float* from) { std::memcpy(m, from, sizeof m); }
};

// The products below read their vertex before writing, for the same
// reason, and are inlined into the vertex loops, which run once per vertex
// of every strip.
//
// p' = rows 0-2 of m (x y z 1), m a 4x4 matrix.
[[gnu::always_inline]] inline void affine(const float* m, const float* p, float* out) {
    const float x = p[0], y = p[1], z = p[2];
    for (int r = 0; r < 3; ++r) out[r] = m[r * 4] * x + m[r * 4 + 1] * y + m[r * 4 + 2] * z + m[r * 4 + 3];
}

// x y z w = p (x y z 1), p a 4x4 matrix.
[[gnu::always_inline]] inline void project(const float* p, const float* v, float* out) {
    const float x = v[0], y = v[1], z = v[2];
    for (int r = 0; r < 4; ++r) out[r] = p[r * 4] * x + p[r * 4 + 1] * y + p[r * 4 + 2] * z + p[r * 4 + 3];
}

[[gnu::always_inline]] inline void linear3(const float* n, const float* v, float* out) {
    const float x = v[0], y = v[1], z = v[2];
    for (int r = 0; r < 3; ++r) out[r] = n[r * 3] * x + n[r * 3 + 1] * y + n[r * 3 + 2] * z;
}

// Window x, y, z of clip position (x y z w); false with x, y NaN when the
// vertex has no window position.
template <bool Snap>
bool windowPosition(const PipeContext& c, const float* in, float* out) {
    const ViewportRecord& v = c.viewport;
    const float q = 1.0f / in[3];
    float x = q * in[0] * v.sX + v.cX;
    float y = v.cY - q * in[1] * v.sY;
    out[2] = q * in[2] * v.sZ + v.cZ;
    bool ok = std::isfinite(x) && std::isfinite(y);
    if (Snap && ok) ok = pipe_snap(x, x) && pipe_snap(y, y);
    if (!ok) x = y = std::numeric_limits<float>::quiet_NaN();
    out[0] = x;
    out[1] = y;
    return ok;
}

template <bool Snap>
int mapPlain(const float* in, float* out) {
    const PipeContext& c = *pipeNode.current;
    const int n = words();
    int unmapped = 0;
    for (int i = 0; i < pipeNode.vertexCount; ++i, in += n, out += n - 1) {
        if (!windowPosition<Snap>(c, in, out)) ++unmapped;
        copyWords(out + 3, in + 4, n - 4);
    }
    pipeNode.vertexSize -= 4;
    return unmapped;
}

}  // namespace

bool pipe_snap(float v, float& snapped) {
    const PipeContext& c = *pipeNode.current;
    const float t = v * static_cast<float>(c.subPixelSteps) + 0.5f;
    if (!(t > -kSnapLimit && t < kSnapLimit)) return false;
    snapped = static_cast<float>(static_cast<int32_t>(t)) * c.subPixelUnit + kSnapOffset;
    return true;
}

void pipe_transformPositions(const float* in, float* out) {
    const LocalMatrix<12> local(pipeNode.current->M);
    const float* m = local.m;
    const int n = words();
    const int count = pipeNode.vertexCount;
    if (n == 3) {
        // Positions only: nothing to copy.
        for (int i = 0; i < count; ++i) affine(m, in + i * 3, out + i * 3);
        return;
    }
    for (int i = 0; i < count; ++i, in += n, out += n) {
        affine(m, in, out);
        copyWords(out + 3, in + 3, n - 3);
    }
}

void pipe_transformPositionsNormals(const float* in, float* out) {
    PipeContext& c = *pipeNode.current;
    const LocalMatrix<12> m(c.M);
    const LocalMatrix<9> normal(pipe_normalMatrix(c));
    const int n = words();
    const int count = pipeNode.vertexCount;
    for (int i = 0; i < count; ++i, in += n, out += n) {
        affine(m.m, in, out);
        linear3(normal.m, in + 3, out + 3);
        copyWords(out + 6, in + 6, n - 6);
    }
}

void pipe_transformDirections(const float* in, float* out) {
    const LocalMatrix<9> normal(pipe_normalMatrix(*pipeNode.current));
    const int n = words();
    const int count = pipeNode.vertexCount;
    for (int i = 0; i < count; ++i, in += n, out += n) {
        linear3(normal.m, in, out);
        pipe_normalize(out);
        copyWords(out + 3, in + 3, n - 3);
    }
}

void pipe_applyProjection(const float* in, float* out) {
    const LocalMatrix<16> local(pipeNode.current->P);
    const float* p = local.m;
    const int n = words();
    const int count = pipeNode.vertexCount;
    if (n == 3) {
        // Positions only: nothing to copy.
        for (int i = 0; i < count; ++i) project(p, in + i * 3, out + i * 4);
    } else {
        for (int i = 0; i < count; ++i, in += n, out += n + 1) {
            project(p, in, out);
            copyWords(out + 4, in + 3, n - 3);
        }
    }
    pipeNode.vertexSize += 4;
}

int pipe_mapToWindow(const float* in, float* out) { return mapPlain<false>(in, out); }

int pipe_mapToWindowSnapped(const float* in, float* out) { return mapPlain<true>(in, out); }

int pipe_mapToWindowPerspective(const float* in, float* out, int k) {
    const PipeContext& c = *pipeNode.current;
    const int n = words();
    const int kept = k < 0 ? 0 : k > n - 4 ? n - 4 : k;
    int unmapped = 0;
    for (int i = 0; i < pipeNode.vertexCount; ++i, in += n, out += n) {
        if (!windowPosition<true>(c, in, out)) ++unmapped;
        const float q = 1.0f / in[3];
        copyWords(out + 3, in + 4, kept);
        for (int j = 4 + kept; j < n; ++j) out[j - 1] = in[j] * q;
        out[n - 1] = q;
    }
    return unmapped;
}
