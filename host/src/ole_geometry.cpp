// The host's geometry calls for the OLE container: scan-format ranges,
// rotations about z and of ranges, transforms of points and elements,
// vectors, rectangle overlap, and the chain accessors a module walks a
// chain with.
#include "call_log.h"
#include "ole_element_record.h"
#include "vennadok.h"

#include <algorithm>
#include <cmath>

extern "C" {

const ZelElmdscr* zelElmdscr_next(const ZelElmdscr* element) { return element != nullptr ? element->next : nullptr; }

const ZelElmdscr* zelElmdscr_firstComponent(const ZelElmdscr* element) {
    return element != nullptr ? element->components : nullptr;
}

void zelCnv_fromScanFormat(ZelIPoint3d* out, const uint32_t* words, int32_t count) {
    vennadok::logWords("zelCnv_fromScanFormat", {count});
    if (out == nullptr || words == nullptr) return;
    auto value = [](uint32_t w) { return int32_t(w ^ 0x80000000u); };
    for (int32_t i = 0; i < count; ++i) {
        out[i] = {value(words[3 * i]), value(words[3 * i + 1]), value(words[3 * i + 2])};
    }
}

void zelCnv_IPointToDPointArray(ZelDPoint3d* out, const ZelIPoint3d* in, int32_t count) {
    vennadok::logWords("zelCnv_IPointToDPointArray", {count});
    if (out == nullptr || in == nullptr) return;
    for (int32_t i = 0; i < count; ++i) out[i] = {double(in[i].x), double(in[i].y), double(in[i].z)};
}

void zelRMatrix_fromAngle(ZelRMatrix* out, double angle) {
    vennadok::logWords("zelRMatrix_fromAngle", {});
    if (out == nullptr) return;
    const double c = std::cos(angle), s = std::sin(angle);
    *out = ZelRMatrix{{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

void zelRMatrix_rotateRange(ZelDPoint3d* low, ZelDPoint3d* high, const ZelRMatrix* rotation) {
    vennadok::logWords("zelRMatrix_rotateRange", {});
    if (low == nullptr || high == nullptr || rotation == nullptr) return;
    const ZelDPoint3d a = *low, b = *high;
    ZelDPoint3d lo{HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int corner = 0; corner < 8; ++corner) {
        const double p[3] = {(corner & 1) ? b.x : a.x, (corner & 2) ? b.y : a.y, (corner & 4) ? b.z : a.z};
        double q[3];
        for (int r = 0; r < 3; ++r) {
            q[r] = rotation->form3d[r][0] * p[0] + rotation->form3d[r][1] * p[1] + rotation->form3d[r][2] * p[2];
        }
        lo = {std::min(lo.x, q[0]), std::min(lo.y, q[1]), std::min(lo.z, q[2])};
        hi = {std::max(hi.x, q[0]), std::max(hi.y, q[1]), std::max(hi.z, q[2])};
    }
    *low = lo;
    *high = hi;
}

double zelVec_computeNormal(ZelDPoint3d* out, const ZelDPoint3d* a, const ZelDPoint3d* b) {
    vennadok::logWords("zelVec_computeNormal", {});
    if (out == nullptr || a == nullptr || b == nullptr) return 0;
    const ZelDPoint3d d{a->x - b->x, a->y - b->y, a->z - b->z};
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    *out = length == 0 ? ZelDPoint3d{0, 0, 0} : ZelDPoint3d{d.x / length, d.y / length, d.z / length};
    return length;
}

double zelVec_dotProduct(const ZelDPoint3d* a, const ZelDPoint3d* b) {
    vennadok::logWords("zelVec_dotProduct", {});
    if (a == nullptr || b == nullptr) return 0;
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

int zelDialog_rectOverlap(ZelRect* out, const ZelRect* a, const ZelRect* b) {
    vennadok::logWords("zelDialog_rectOverlap", {});
    if (out == nullptr || a == nullptr || b == nullptr) return 0;
    const ZelRect o{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                    std::min(a->bottom, b->bottom)};
    if (o.left >= o.right || o.top >= o.bottom) return 0;
    *out = o;
    return 1;
}

void zelTMatrix_transformPointArray(ZelDPoint3d* out, const ZelTMatrix* transform, const ZelDPoint3d* in,
                                    int32_t count) {
    vennadok::logWords("zelTMatrix_transformPointArray", {count});
    if (out == nullptr || transform == nullptr || in == nullptr) return;
    const auto& m = transform->form3d;
    for (int32_t i = 0; i < count; ++i) {
        const ZelDPoint3d p = in[i];
        out[i] = {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                  m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                  m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
    }
}

int zelElement_transform(ZelElmdscr* element, const ZelTMatrix* transform) {
    vennadok::logWords("zelElement_transform", {});
    if (element == nullptr || transform == nullptr) return 1;
    const auto& m = transform->form3d;
    const double sx = std::hypot(m[0][0], m[1][0], m[2][0]), sy = std::hypot(m[0][1], m[1][1], m[2][1]);
    ZelElmdscr& d = *element;
    if (!d.points.empty()) zelTMatrix_transformPointArray(d.points.data(), transform, d.points.data(), int32_t(d.points.size()));
    zelTMatrix_transformPointArray(&d.origin, transform, &d.origin, 1);
    d.primary *= sx, d.secondary *= sy;
    d.width *= sx, d.height *= sy;
    d.rasterWidth *= sx, d.rasterHeight *= sy;
    for (ZelElmdscr* c = d.components; c != nullptr; c = c->next) zelElement_transform(c, transform);
    return 0;
}

}  // extern "C"
