// The drawing records of enhanced metafiles: poly-Beziers as B-splines,
// polylines, line to, and 16-bit polygons and polypolygons through the
// polygon rule, with the state's pen and brush; every point transformed
// and flipped in y (the metafile's y axis points down).
#include "wmfxlate_output.h"

#include <optional>

namespace wmfxlate {

namespace {

ZelDPoint3d flipped(const DrawingState& d, double x, double y) {
    ZelDPoint3d p{0, 0, 0};
    d.transform.apply(x, y, p.x, p.y);
    p.y = -p.y;
    return p;
}

// count points from offset: 32-bit pairs, or 16-bit ones.
std::vector<ZelDPoint3d> points(const DrawingState& d, const MetaRecordReader& r, size_t offset, size_t count,
                                bool wide) {
    const size_t size = wide ? 8 : 4;
    r.check(offset, count * size);
    std::vector<ZelDPoint3d> out;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = offset + i * size;
        out.push_back(wide ? flipped(d, r.i32(at), r.i32(at + 4)) : flipped(d, r.i16(at), r.i16(at + 2)));
    }
    return out;
}

// The clip shape (design terms) in the record's coordinates; none without
// a clip shape or with a transform that cannot be undone.
std::optional<VuLoop> clipLoopOf(const DrawingState& d) {
    const Transform& t = d.transform;
    if (d.clipShape.size() < 4 || t.m[0][0] == 0 || t.m[1][1] == 0 || t.m[0][1] != 0 || t.m[1][0] != 0) {
        return std::nullopt;
    }
    VuLoop loop;
    for (size_t i = 0; i + 1 < d.clipShape.size(); ++i) {
        loop.push_back({(d.clipShape[i][0] - t.m[0][3]) / t.m[0][0], (d.clipShape[i][1] - t.m[1][3]) / t.m[1][1]});
    }
    return loop;
}

std::vector<VuLoop> loops16(const MetaRecordReader& r, bool many) {
    std::vector<size_t> counts;
    size_t at = 24;
    if (many) {
        const size_t n = r.u32(24);
        r.check(32, n * 4);
        for (size_t i = 0; i < n; ++i) counts.push_back(r.u32(32 + i * 4));
        at = 32 + n * 4;
    } else {
        counts.push_back(r.u32(24));
        at = 28;
    }
    size_t total = 0;
    for (size_t c : counts) total += c;
    r.check(at, total * 4);
    std::vector<VuLoop> loops;
    for (size_t c : counts) {
        VuLoop loop;
        for (size_t i = 0; i < c; ++i, at += 4) loop.push_back({double(r.i16(at)), double(r.i16(at + 2))});
        loops.push_back(std::move(loop));
    }
    return loops;
}

Symbology enhancedSymbology(const DrawingState& d) {
    Symbology y;
    y.penColour = d.penColour, y.style = d.penStyle, y.weight = d.penWeight, y.brushColour = d.brushColour;
    return y;
}

void addWithPen(TranslatorState& s, ZelElmdscr* element) {
    if (element == nullptr) return;
    const DrawingState& d = s.current();
    zelElmdscr_setSymbology(element, d.penColour, d.penStyle, d.penWeight);
    zelElmdscr_initOrAddToChain(&s.chain, element);
}

}  // namespace

void ElementDrawing::drawEnhanced(TranslatorState& s, uint32_t type, const MetaRecordReader& r) {
    DrawingState& d = s.current();
    switch (type) {
        case 2:
        case 85: {  // poly-Bezier: 32-bit, 16-bit points
            ZelElmdscr* curve = nullptr;
            if (bezierToBspline(&curve, nullptr, points(d, r, 28, r.u32(24), type == 2), 4) == 0) addWithPen(s, curve);
            break;
        }
        case 4:
        case 87: {  // polyline
            const std::vector<ZelDPoint3d> p = points(d, r, 28, r.u32(24), type == 4);
            if (p.size() >= 2) addWithPen(s, createLines(nullptr, p, false, false));
            break;
        }
        case 54: {  // line to
            const ZelDPoint3d ends[2] = {flipped(d, d.x, d.y), flipped(d, r.i32(8), r.i32(12))};
            ZelElmdscr* line = nullptr;
            if (zelLine_create(&line, nullptr, ends) == 0) addWithPen(s, line);
            break;
        }
        case 86:
        case 91: {
            // Cut by the clip shape, taken back to the record's coordinates.
            const std::optional<VuLoop> clip = clipLoopOf(d);
            polygonsWithHoles(s, loops16(r, type == 91), enhancedSymbology(d), true, clip ? &*clip : nullptr);
            break;
        }
        case 84: {  // wide text: at its reference point, in the host's active font
            const int32_t x = r.i32(36), y = r.i32(40);
            const uint32_t count = r.u32(44), offset = r.u32(48);
            r.check(offset, size_t(count) * 2);
            if (count == 0) break;
            std::vector<uint16_t> text;
            for (uint32_t i = 0; i < count; ++i) text.push_back(r.u16(offset + size_t(i) * 2));
            int32_t font = 0;
            double height = 0, width = 0;
            zelText_getFontInfo(&font, &height, &width);
            const ZelDPoint3d origin = flipped(d, x, y);
            ZelElmdscr* element = nullptr;
            if (zelText_createWide(&element, nullptr, text.data(), int32_t(count), &origin, font, height, width, 0, 0, 0,
                                   0) == 0) {
                addWithPen(s, element);
            }
            break;
        }
        default: break;
    }
}

}  // namespace wmfxlate
