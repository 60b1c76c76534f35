// The 4 x 4 inverse by cofactors, in single precision.
#include "art_inverse.h"

namespace {

// The 3 x 3 determinant of m without row r and column c.
float minor3(const float* m, int r, int c) {
    float a[9];
    int k = 0;
    for (int i = 0; i < 4; ++i) {
        if (i == r) continue;
        for (int j = 0; j < 4; ++j) {
            if (j != c) a[k++] = m[i * 4 + j];
        }
    }
    return a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) +
           a[2] * (a[3] * a[7] - a[4] * a[6]);
}

}  // namespace

int32_t art_invert4x4(const float* m, float* out) {
    float adjugate[16];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const float cofactor = minor3(m, i, j) * ((i + j) % 2 == 0 ? 1.0f : -1.0f);
            adjugate[j * 4 + i] = cofactor;  // the transposed cofactor matrix
        }
    }
    // Expansion along the first row: m[0][j] times cofactor (0, j).
    float determinant = 0;
    for (int j = 0; j < 4; ++j) determinant += m[j] * adjugate[j * 4];
    if (determinant == 0.0f) return 6;
    for (int k = 0; k < 16; ++k) out[k] = adjugate[k] / determinant;
    return 0;
}
