// The shadow factor of a light at an eye-space point: the point projected
// into the light's shadow map and compared with the filter's cells.
#include "pixel_shading.h"

#include <cmath>
#include <cstring>

float pixel_shadowFactor(const PixelLight& light, const float* p) {
    const float* m = light.shadowMatrix;
    const float* map = light.shadowMap;
    if (map == nullptr) return 1.0f;  // nothing to compare with
    const float x = m[0] * p[0] + m[1] * p[1] + m[2] * p[2] + m[3];
    const float y = m[4] * p[0] + m[5] * p[1] + m[6] * p[2] + m[7];
    const float z = m[8] * p[0] + m[9] * p[1] + m[10] * p[2] + m[11];
    const float w = m[12] * p[0] + m[13] * p[1] + m[14] * p[2] + m[15];
    // Behind the light: w below 1e-6, compared as signed integers so that
    // every negative w counts as below.
    int32_t wBits;
    std::memcpy(&wBits, &w, 4);
    if (wBits < 0x358637BD) return 0.0f;
    const float sx = (x / w + 1.0f) * 0.5f;
    const float sy = (1.0f - y / w) * 0.5f;
    const float t = light.depthScale * z - light.depthOffset;
    if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(t)) return 0.0f;
    if (t < 0.0f) return 0.0f;
    const int width = static_cast<int>(light.mapWidth), height = static_cast<int>(light.mapHeight);
    const int n = pixelShading.filterKernel, b = pixelShading.filterBorder;
    const float outside = light.kind == PIXEL_LIGHT_DIRECTIONAL ? 1.0f : 0.0f;
    const float mx = sx * light.mapWidth, my = sy * light.mapHeight;
    if (!(mx > 0.0f && mx < light.mapWidth && my > 0.0f && my < light.mapHeight)) return outside;
    const float tx = std::trunc(mx), ty = std::trunc(my);
    const int ix = static_cast<int>(tx) - b, iy = static_cast<int>(ty) - b;
    if (ix <= 0 || ix >= width - n || iy <= 0 || iy >= height - n) return outside;
    const float fx = mx - tx, fy = my - ty;
    const float weight = pixelShading.filterWeight;
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float* row = map + static_cast<int64_t>(iy + i) * width + ix;
        const float cy = !pixelShading.filterFiltered ? 1.0f : i == 0 ? 1.0f - fy : i == n - 1 ? fy : 1.0f;
        for (int j = 0; j < n; ++j) {
            if (!(row[j] < t)) continue;
            const float cx = !pixelShading.filterFiltered ? 1.0f : j == 0 ? 1.0f - fx : j == n - 1 ? fx : 1.0f;
            sum += weight * cx * cy;
        }
    }
    return 1.0f - sum;
}
