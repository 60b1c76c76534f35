// The pipe node's matrix operations (see pipe_matrix.h).
#include "pipe_matrix.h"

#include "node_print.h"

#include <cmath>
#include <cstring>

namespace {

// Works in place on row-major 4x4 arrays, so column k is m[k], m[4 + k], m[8 + k], m[12 + k].
// Multiplying on the right by a rotation, translation or scale mixes columns, so those routines
// update columns directly instead of forming a full product. The normal matrix routine reads the
// upper 3x3 of such an array and writes nine packed floats.
constexpr float kRadiansPerDegree = 0.017453292f;

}  // namespace

void pipe_multiply4x4(const float* a, const float* b, float* out) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            out[i * 4 + j] = b[i * 4] * a[j] + b[i * 4 + 1] * a[4 + j] + b[i * 4 + 2] * a[8 + j] +
                             b[i * 4 + 3] * a[12 + j];
        }
    }
}

void pipe_postMultiply(float* m, const float* a) {
    float old[16];
    // The copy is required because the product reads its inputs while writing m.
    std::memcpy(old, m, sizeof old);
    pipe_multiply4x4(a, old, m);
}

void pipe_preMultiply(float* m, const float* a) {
    float old[16];
    std::memcpy(old, m, sizeof old);
    pipe_multiply4x4(old, a, m);
}

void pipe_loadIdentity(float* m) {
    for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

// The right factor has c at (p,p) and (q,q), s at (q,p) and -s at (p,q). About z by 90 degrees (s
// = 1, c = 0) the identity's column 0 becomes (0,1,0,0) and column 1 (-1,0,0,0), so the point
// (1,0,0) goes to (0,1,0).
void pipe_rotateColumns(float* m, int p, int q, float s, float c) {
    for (int i = 0; i < 4; ++i) {
        const float mp = m[i * 4 + p];
        const float mq = m[i * 4 + q];
        m[i * 4 + p] = c * mp + s * mq;
        m[i * 4 + q] = c * mq - s * mp;
    }
}

void pipe_rotateXSinCos(float* m, float s, float c) { pipe_rotateColumns(m, 1, 2, s, c); }
// The sine is negated because the pair is given as (0,2), not in the cyclic order (2,0).
void pipe_rotateYSinCos(float* m, float s, float c) { pipe_rotateColumns(m, 0, 2, -s, c); }
void pipe_rotateZSinCos(float* m, float s, float c) { pipe_rotateColumns(m, 0, 1, s, c); }

void pipe_rotateX(float* m, float degrees) {
    const float a = degrees * kRadiansPerDegree;
    pipe_rotateXSinCos(m, std::sin(a), std::cos(a));
}

void pipe_rotateY(float* m, float degrees) {
    const float a = degrees * kRadiansPerDegree;
    pipe_rotateYSinCos(m, std::sin(a), std::cos(a));
}

void pipe_rotateZ(float* m, float degrees) {
    const float a = degrees * kRadiansPerDegree;
    pipe_rotateZSinCos(m, std::sin(a), std::cos(a));
}

void pipe_translate(float* m, float x, float y, float z) {
    // Only column 3 is written, so the upper 3x3 and its normal matrix stay valid.
    for (int i = 0; i < 4; ++i) m[i * 4 + 3] += x * m[i * 4] + y * m[i * 4 + 1] + z * m[i * 4 + 2];
}

void pipe_translateZ(float* m, float z) {
    for (int i = 0; i < 4; ++i) m[i * 4 + 3] += z * m[i * 4 + 2];
}

void pipe_scaleColumn(float* m, int column, float factor) {
    for (int i = 0; i < 4; ++i) m[i * 4 + column] *= factor;
}

void pipe_updateNormalMatrix(const float* m, float* n) {
    const float a = m[0], b = m[1], c = m[2];
    const float d = m[4], e = m[5], f = m[6];
    const float g = m[8], h = m[9], i = m[10];
    // Cofactors in row order, not transposed: divided by the determinant they give the inverse
    // transpose directly. For diag(2,4,5) the diagonal is 20, 10, 8 and det is 40, giving 0.5,
    // 0.25, 0.2.
    const float cof[9] = {e * i - f * h, f * g - d * i, d * h - e * g,
                          c * h - b * i, a * i - c * g, b * g - a * h,
                          b * f - c * e, c * d - a * f, a * e - b * d};
    const float det = pipe_upperDeterminant(m);
    if (det == 0.0f) {
        nodePrint_fprintf(stderr, "Failed to invert 3x3 matrix.");
        return;
    }
    // Eight of the nine quotients in two vector divisions: each lane is the
    // same correctly rounded quotient as a scalar division.
    using Lanes = float __attribute__((vector_size(16)));
    Lanes low, high;
    std::memcpy(&low, cof, sizeof low);
    std::memcpy(&high, cof + 4, sizeof high);
    low /= det;
    high /= det;
    std::memcpy(n, &low, sizeof low);
    std::memcpy(n + 4, &high, sizeof high);
    n[8] = cof[8] / det;
}
