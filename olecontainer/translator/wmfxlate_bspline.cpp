// wmfxlate_bezierToBspline: a run of Bezier segments as one B-spline of the
// same order whose interior knots i / n each repeat order - 1 times, so
// that the curve is the same piecewise Bezier curve.
#include "wmfxlate_output.h"

namespace wmfxlate {

int bezierToBspline(ZelElmdscr** out, const ZelElmdscr* templ, const std::vector<ZelDPoint3d>& points, int32_t order) {
    const int32_t count = int32_t(points.size());
    if (out == nullptr || count < 2 || order < 2 || (count - 1) % (order - 1) != 0) return 0x8000;
    const int32_t segments = (count - 1) / (order - 1);
    ZelBsplineCurve* curve = nullptr;
    if (zelBspline_allocateCurve(&curve, count, order) != 0) return 0x8000;
    for (int32_t i = 0; i < count; ++i) curve->poles[i] = points[size_t(i)];
    int32_t k = 0;
    for (int32_t i = 0; i < order; ++i) curve->knots[k++] = 0.0;
    for (int32_t i = 1; i < segments; ++i) {
        for (int32_t j = 0; j < order - 1; ++j) curve->knots[k++] = double(i) / segments;
    }
    for (int32_t i = 0; i < order; ++i) curve->knots[k++] = 1.0;
    const int rc = zelBspline_createCurve(out, templ, curve);
    zelBspline_freeCurve(&curve);
    return rc == 0 ? 0 : 0x8000;
}

}  // namespace wmfxlate
