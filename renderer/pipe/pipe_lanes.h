// Four single-precision lanes of one SSE vector, for the loops that work
// on four vertices or triangles at once, and the loads and stores of a few
// words of a vertex that fill or empty the first lanes.
#pragma once

#include <xmmintrin.h>
#include <emmintrin.h>

#include <cstring>

using Lanes = float __attribute__((vector_size(16)));
using LaneMask = int __attribute__((vector_size(16)));

// Count (1-4) words from p into the first lanes, the rest 0; p needs no
// alignment.  Fewer than four are read one by one: words stored one by
// one just before would not reach a wider load from the store buffer.
template <int Count>
[[gnu::always_inline]] inline __m128 pipe_loadWords(const float* p) {
    if constexpr (Count >= 4) {
        return _mm_loadu_ps(p);
    } else if constexpr (Count == 1) {
        return _mm_load_ss(p);
    } else {
        const __m128 low = _mm_unpacklo_ps(_mm_load_ss(p), _mm_load_ss(p + 1));
        return Count == 2 ? low : _mm_movelh_ps(low, _mm_load_ss(p + 2));
    }
}

// The first three lanes of v to p.
[[gnu::always_inline]] inline void pipe_storeThree(float* p, __m128 v) {
    const double two = _mm_cvtsd_f64(_mm_castps_pd(v));
    std::memcpy(p, &two, 8);
    _mm_store_ss(p + 2, _mm_movehl_ps(v, v));
}
