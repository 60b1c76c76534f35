// Arcs, pies and chords: the box's centre and radii, angles from the
// start and end points, and for pies and chords a closed complex shape
// (filled by the brush) followed by its outline parts once more.
#include "wmfxlate_output.h"

#include <cmath>

namespace wmfxlate {

namespace {

constexpr size_t kParams = 6;
constexpr double kPi = 3.14159265358979323846;

// The angle of the point (x, y) seen from the centre, with the metafile's
// y axis pointing down: points below the centre give negative angles.
double angleTo(double cx, double cy, double x, double y) {
    const double dx = x - cx, dy = y - cy;
    const double length = std::hypot(dx, dy);
    const double cosine = length == 0 ? 0 : dx / length;
    double angle = std::fabs(cosine) <= *fc_epsilonP ? kPi / 2 : std::acos(cosine);
    if (dy > 0) angle = -angle;
    return angle;
}

ZelElmdscr* lineThrough(std::initializer_list<ZelDPoint3d> points) {
    ZelElmdscr* made = nullptr;
    const std::vector<ZelDPoint3d> p(points);
    if (p.size() == 2) return zelLine_create(&made, nullptr, p.data()) == 0 ? made : nullptr;
    return zelLineString_create(&made, nullptr, p.data(), int32_t(p.size())) == 0 ? made : nullptr;
}

}  // namespace

void ElementDrawing::drawArc(TranslatorState& s, uint16_t type, const MetaRecordReader& r) {
    const DrawingState& d = s.current();
    const double yEnd = r.i16(kParams), xEnd = r.i16(kParams + 2);
    const double yStart = r.i16(kParams + 4), xStart = r.i16(kParams + 6);
    const double bottom = r.i16(kParams + 8), right = r.i16(kParams + 10);
    const double top = r.i16(kParams + 12), left = r.i16(kParams + 14);
    if (right == left || bottom == top) return;  // no box: nothing to draw
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double start = angleTo(cx, cy, xStart, yStart);
    double sweep = angleTo(cx, cy, xEnd, yEnd) - start;
    if (sweep < 0) sweep += 2 * kPi;
    ZelDPoint3d centre{0, 0, 0};
    d.transform.apply(cx, cy, centre.x, centre.y);
    const double a = std::fabs((right - left) / 2 * d.transform.m[0][0]);
    const double b = std::fabs((bottom - top) / 2 * d.transform.m[1][1]);
    const Symbology y = symbologyOf(s);
    auto makeArc = [&]() -> ZelElmdscr* {
        ZelElmdscr* arc = nullptr;
        return zelArc_create(&arc, nullptr, &centre, a, b, 0, start, sweep) == 0 ? arc : nullptr;
    };
    ZelElmdscr* arc = makeArc();
    if (arc == nullptr) return;
    if (type == 0x0817) {  // arc alone
        zelElmdscr_setSymbology(arc, y.penColour, y.style, y.weight);
        addClipped(s, arc);
        return;
    }
    ZelDPoint3d p0{}, p1{}, c{};
    zelArc_extract(&p0, &p1, &c, arc);
    const bool pie = type == 0x081A;
    auto closing = [&] { return pie ? lineThrough({p1, c, p0}) : lineThrough({p1, p0}); };
    ZelElmdscr* shape = nullptr;
    if (zelComplexChain_createHeader(&shape, 1, 1) != 0) {
        zelElmdscr_freeAll(&arc);
        return;
    }
    zelElmdscr_addToChain(shape, arc);
    if (ZelElmdscr* edge = closing()) zelElmdscr_addToChain(shape, edge);
    const int32_t outline = y.outline ? y.penColour : y.brushColour;
    zelElmdscr_setSymbology(shape, outline, y.outline ? y.style : 0, y.outline ? y.weight : 0);
    if (y.filled) {
        zelElmdscr_addFill(shape, y.brushColour);
    } else {
        zelElmdscr_stripFill(shape);
    }
    zelElmdscr_initOrAddToChain(&s.chain, shape);
    // The outline parts once more on their own.
    for (ZelElmdscr* part : {makeArc(), closing()}) {
        if (part == nullptr) continue;
        zelElmdscr_setSymbology(part, outline, y.outline ? y.style : 0, y.outline ? y.weight : 0);
        zelElmdscr_initOrAddToChain(&s.chain, part);
    }
}

}  // namespace wmfxlate
