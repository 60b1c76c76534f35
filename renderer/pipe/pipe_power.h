// The power functions of specular and beam terms, shared by the pipe node's
// lighting and the pixel node's shading (inline: they run per light and
// vertex, and per pixel).
#pragma once

#include <cmath>

// n = trunc(e + 0.5) for the power functions; exponents that are not
// numbers count as 0, huge ones stop at 2^30 (past that every square of a
// value below 1 is cut off and every value above 1 is infinite anyway).
inline int pipe_powerCount(float e) {
    const float rounded = e + 0.5f;
    if (!(rounded >= 0.0f)) return 0;
    return rounded >= 1073741824.0f ? 1073741824 : static_cast<int>(rounded);
}

// x to the power n = trunc(e + 0.5) by squaring; x itself for n <= 1; 0 as
// soon as a square falls below 1e-6.
inline float pipe_intPower(float x, float e) {
    constexpr float kCutOff = 1e-6f;
    int n = pipe_powerCount(e);
    if (n <= 1) return x;
    float result = 1.0f;
    while (n > 1) {
        if (n % 2 != 0) result *= x;
        x *= x;
        if (x < kCutOff) return 0.0f;
        n /= 2;
    }
    return result * x;
}

// intPower with the sign of x (0 for x = 0 and for NaN).  Without a branch
// on the sign, which is as often one as the other in specular terms.
inline float pipe_signedPower(float x, float e) {
    const float magnitude = std::copysign(pipe_intPower(std::fabs(x), e), x);
    return x == x ? magnitude : 0.0f;
}
