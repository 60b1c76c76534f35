// The host's element extents (the range words validation writes), copies
// of elements, clipping an element against a block and associative
// hatches of closed elements.
#include "call_log.h"
#include "host_state.h"
#include "ole_element_record.h"
#include "vennadok.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

void logCall(const char* function, std::initializer_list<intptr_t> words) { vennadok::logWords(function, words); }

void grow(ZelDPoint3d& low, ZelDPoint3d& high, const ZelDPoint3d& p) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
}

bool kindWithPoints(int32_t type) {
    return type == ZEL_ELEMENT_LINE || type == ZEL_ELEMENT_LINE_STRING || type == ZEL_ELEMENT_SHAPE ||
           type == ZEL_ELEMENT_BSPLINE;
}

// Cuts segment a-b to the block (Liang-Barsky); false when nothing of it
// lies inside.
bool clipSegment(const ZelClipBlock& box, ZelDPoint3d& a, ZelDPoint3d& b) {
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.low.x, box.high.x - a.x, a.y - box.low.y, box.high.y - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) return false;
    }
    const ZelDPoint3d start = a;
    a = {start.x + t0 * dx, start.y + t0 * dy, start.z + t0 * (b.z - start.z)};
    b = {start.x + t1 * dx, start.y + t1 * dy, start.z + t1 * (b.z - start.z)};
    return true;
}

bool same(const ZelDPoint3d& a, const ZelDPoint3d& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The inside runs of an open point list, each a line or line string.
ZelElmdscr* clipOpen(const ZelElmdscr& d, const ZelClipBlock& box) {
    ZelElmdscr* chain = nullptr;
    std::vector<ZelDPoint3d> run;
    auto flush = [&] {
        if (run.size() >= 2) {
            ZelElmdscr* piece = vennadok::copyElement(d);
            piece->type = run.size() == 2 ? ZEL_ELEMENT_LINE : ZEL_ELEMENT_LINE_STRING;
            piece->points = run;
            zelElmdscr_initOrAddToChain(&chain, piece);
        }
        run.clear();
    };
    for (size_t i = 0; i + 1 < d.points.size(); ++i) {
        ZelDPoint3d a = d.points[i], b = d.points[i + 1];
        if (!clipSegment(box, a, b)) {
            flush();
            continue;
        }
        if (!run.empty() && !same(run.back(), a)) flush();
        if (run.empty()) run.push_back(a);
        run.push_back(b);
        if (!same(b, d.points[i + 1])) flush();
    }
    flush();
    return chain;
}

}  // namespace

namespace vennadok {

bool elementExtent(const ZelElmdscr& d, ZelDPoint3d& low, ZelDPoint3d& high) {
    constexpr double kHuge = std::numeric_limits<double>::max();
    low = {kHuge, kHuge, kHuge};
    high = {-kHuge, -kHuge, -kHuge};
    bool any = false;
    auto add = [&](const ZelDPoint3d& p) {
        grow(low, high, p);
        any = true;
    };
    if (kindWithPoints(d.type)) {
        for (const ZelDPoint3d& p : d.points) add(p);
    } else if (d.type == ZEL_ELEMENT_ELLIPSE || d.type == ZEL_ELEMENT_ARC) {
        const double r = std::max(std::fabs(d.primary), std::fabs(d.secondary));
        add({d.origin.x - r, d.origin.y - r, d.origin.z});
        add({d.origin.x + r, d.origin.y + r, d.origin.z});
    } else if (d.type == ZEL_ELEMENT_TEXT) {
        // Any rotation and justification: a box about the origin that holds
        // the whole string.
        const double r = double(d.text.size()) * std::fabs(d.width) + std::fabs(d.height);
        add({d.origin.x - r, d.origin.y - r, d.origin.z});
        add({d.origin.x + r, d.origin.y + r, d.origin.z});
    } else if (d.type == ZEL_ELEMENT_RASTER) {
        add(d.origin);
        add({d.origin.x + d.rasterWidth, d.origin.y + d.rasterHeight, d.origin.z});
    }
    for (const ZelElmdscr* c = d.components; c != nullptr; c = c->next) {
        ZelDPoint3d l{}, h{};
        if (!elementExtent(*c, l, h)) continue;
        add(l);
        add(h);
    }
    return any;
}

void setRangeWords(ZelElmdscr& d) {
    ZelDPoint3d low{}, high{};
    if (!elementExtent(d, low, high)) low = high = {0, 0, 0};
    auto word = [](double v) {
        const double clamped = std::clamp(v, -2147483648.0, 2147483647.0);
        return uint32_t(int32_t(clamped)) ^ 0x80000000u;
    };
    const double values[6] = {std::floor(low.x), std::floor(low.y), std::floor(low.z),
                              std::ceil(high.x), std::ceil(high.y), std::ceil(high.z)};
    for (int i = 0; i < 6; ++i) d.range[i] = word(values[i]);
}

}  // namespace vennadok

extern "C" {

int zelClip_element(ZelElmdscr** inside, const ZelElmdscr* element, const ZelClipBlock* block, int32_t view) {
    logCall("zelClip_element", {view});
    if (inside == nullptr || element == nullptr || block == nullptr || view != -1) return 1;
    ZelDPoint3d low{}, high{};
    if (!vennadok::elementExtent(*element, low, high)) return 1;
    if (high.x < block->low.x || low.x > block->high.x || high.y < block->low.y || low.y > block->high.y) {
        *inside = nullptr;  // wholly outside
        return 0;
    }
    const bool within =
        low.x >= block->low.x && high.x <= block->high.x && low.y >= block->low.y && high.y <= block->high.y;
    const bool open = element->type == ZEL_ELEMENT_LINE || element->type == ZEL_ELEMENT_LINE_STRING;
    *inside = within || !open ? vennadok::copyElement(*element) : clipOpen(*element, *block);
    return 0;
}

int zelPattern_addAssociative(ZelElmdscr* element, int32_t modifiers, double space1, double angle1, double space2,
                              double angle2) {
    logCall("zelPattern_addAssociative", {modifiers});
    if (element == nullptr) return 1;
    const bool closed = element->type == ZEL_ELEMENT_SHAPE || element->type == ZEL_ELEMENT_COMPLEX_SHAPE ||
                        element->type == ZEL_ELEMENT_ELLIPSE || element->type == ZEL_ELEMENT_CELL;
    if (!closed) return 1;
    element->hatched = true;
    element->hatchModifiers = modifiers;
    element->hatchSpace1 = space1, element->hatchAngle1 = angle1;
    element->hatchSpace2 = space2, element->hatchAngle2 = angle2;
    return 0;
}

}  // extern "C"
