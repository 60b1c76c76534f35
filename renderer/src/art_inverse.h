// The 4 x 4 inverse of the command layer's inverse queries.
#pragma once

#include <cstdint>

// out = the inverse of m (both 4 x 4, row by row) by cofactors: 0; 6 when
// the determinant is exactly 0 (out unchanged).
int32_t art_invert4x4(const float* m, float* out);
