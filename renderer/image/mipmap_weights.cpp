// The resampling weight tables of the mip-map build and the resampling of
// one component line through them.
#include "mipmap.h"

#include <algorithm>
#include <cmath>

std::vector<ResampleWeight> resample_weights(int n, int m) {
    std::vector<ResampleWeight> table;
    if (n <= 0 || m <= 0 || m == n) return table;
    if (m < n) {
        // Box filter: each source sample falls into one destination sample
        // or straddles two; a position of exactly 1 does not yet cross.
        const double s = static_cast<double>(m) / n;
        double d = 0;
        int k = 0;
        table.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            d += s;
            if (d > 1) {
                const int w2 = static_cast<int>((d - 1) * 512 + 0.5);
                const int w1 = static_cast<int>((s - (d - 1)) * 512 + 0.5);
                table.push_back({k, w1, k + 1, w2});
                ++k;
                d -= 1;
            } else {
                table.push_back({k, static_cast<int>(s * 512 + 0.5), k + 1, 0});
            }
        }
        return table;
    }
    // Linear enlargement; one source sample is replicated.
    table.reserve(static_cast<size_t>(m));
    if (n == 1) {
        table.assign(static_cast<size_t>(m), ResampleWeight{0, 512, 0, 0});
        return table;
    }
    const double s = static_cast<double>(n - 1) / m;
    for (int j = 0; j < m - 1; ++j) {
        const double position = j * s;
        const int base = static_cast<int>(std::floor(position));
        const int f = static_cast<int>((position - base) * 512);
        table.push_back({base, 512 - f, base + 1, f});
    }
    table.push_back({n - 2, 0, n - 1, 512});
    return table;
}

void resample_line(const uint8_t* src, int n, size_t srcStride, uint8_t* dst, int m, size_t dstStride,
                   const std::vector<ResampleWeight>& weights) {
    if (m == n || weights.empty()) {
        for (int i = 0; i < m && i < n; ++i) dst[i * dstStride] = src[i * srcStride];
        return;
    }
    auto store = [&](int j, int32_t acc) {
        dst[static_cast<size_t>(j) * dstStride] = static_cast<uint8_t>(std::clamp((acc + 256) >> 9, 0, 255));
    };
    if (m < n) {
        // Integers accumulate each destination; an index one past the last
        // (weight 0 or a rounding rest) is never touched.
        int32_t acc[2] = {0, 0};
        int current = 0;
        for (int i = 0; i < n; ++i) {
            const ResampleWeight& w = weights[static_cast<size_t>(i)];
            const int32_t value = src[static_cast<size_t>(i) * srcStride];
            while (w.first > current) {
                store(current, acc[0]);
                acc[0] = acc[1];
                acc[1] = 0;
                ++current;
            }
            acc[0] += value * w.firstWeight;
            if (w.second < m) acc[1] += value * w.secondWeight;
        }
        while (current < m) {
            store(current, acc[0]);
            acc[0] = acc[1];
            acc[1] = 0;
            ++current;
        }
        return;
    }
    for (int j = 0; j < m; ++j) {
        const ResampleWeight& w = weights[static_cast<size_t>(j)];
        const int a = std::clamp(w.first, 0, n - 1), b = std::clamp(w.second, 0, n - 1);
        store(j, src[static_cast<size_t>(a) * srcStride] * w.firstWeight +
                     src[static_cast<size_t>(b) * srcStride] * w.secondWeight);
    }
}
