// Matrix operations of the pipe node: 4x4 single-precision matrices row by
// row, points as column vectors, every modelling operation post-multiplied.
#pragma once

#include <cmath>

// out = B x A; out may not alias A or B.
void pipe_multiply4x4(const float* a, const float* b, float* out);
void pipe_loadIdentity(float* m);
// m := m x a and m := a x m (m is copied first).
void pipe_postMultiply(float* m, const float* a);
void pipe_preMultiply(float* m, const float* a);
// m := m x R for a rotation by degrees about one axis.
void pipe_rotateX(float* m, float degrees);
void pipe_rotateY(float* m, float degrees);
void pipe_rotateZ(float* m, float degrees);
// Rotates columns p and q of every row with the old values on the right:
// p := c p + s q, q := c q - s p.
void pipe_rotateColumns(float* m, int p, int q, float s, float c);
// The rotations with a given sine and cosine.
void pipe_rotateXSinCos(float* m, float s, float c);
void pipe_rotateYSinCos(float* m, float s, float c);
void pipe_rotateZSinCos(float* m, float s, float c);
// m := m x T for a translation.
void pipe_translate(float* m, float x, float y, float z);
void pipe_translateZ(float* m, float z);
// Multiplies column `column` of m by factor.
void pipe_scaleColumn(float* m, int column, float factor);
// The determinant of the upper 3x3 of m (pipe_updateNormalMatrix inverts
// by it).
inline float pipe_upperDeterminant(const float* m) {
    const float a = m[0], b = m[1], c = m[2];
    const float d = m[4], e = m[5], f = m[6];
    const float g = m[8], h = m[9], i = m[10];
    return a * (e * i - f * h) + b * (f * g - d * i) + c * (d * h - e * g);
}
// N := inverse transpose of the upper 3x3 of m; a singular m leaves N and
// says so through the node print routine.
void pipe_updateNormalMatrix(const float* m, float* n);
// Normalises v in place; gives the reciprocal length (0 for a zero vector,
// which stays zero).
inline float pipe_normalize(float* v) {
    const float length2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (length2 == 0.0f) return 0.0f;
    const float reciprocal = 1.0f / std::sqrt(length2);
    for (int k = 0; k < 3; ++k) v[k] *= reciprocal;
    return reciprocal;
}
