// The drawing records as host elements: line to, polylines, polygons and
// polypolygons (each polygon a shape of its own), rectangles and ellipses,
// with the pen's symbology and the brush's fill.
#include "wmfxlate_output.h"

#include "bramhold.h"

#include <algorithm>
#include <cmath>

namespace wmfxlate {

namespace {

// Turns standard metafile records into elements appended to the state's chain. draw picks a
// routine by record type; symbologyOf supplies the pen and brush look, and the points go through
// the current transform. Polygons take a longer way through a vu graph, which clips them and
// separates outer loops from holes; enhanced metafiles share that step through polygonsWithHoles.
// Record offsets include the 4-byte size and 2-byte type, so parameters begin at kParams, and
// scalar ones are stored in the reverse order of the GDI call.
constexpr size_t kParams = 6;
constexpr int32_t kNullPen = 5;
constexpr int32_t kHollowBrush = 1;

}  // namespace

// Only a pen of the null style turns the outline off, and only a hollow brush turns the fill off.
// A slot holding another kind of object counts as visible, with black as the outline colour.
Symbology symbologyOf(TranslatorState& s) {
    DrawingState& d = s.current();
    Symbology y;
    const ObjectEntry& pen = s.objects[size_t(d.pen)];
    const ObjectEntry& brush = s.objects[size_t(d.brush)];
    y.outline = !(pen.kind == 'P' && pen.style == kNullPen);
    y.filled = !(brush.kind == 'B' && brush.brushStyle == kHollowBrush);
    y.penColour = pen.kind == 'P' ? pen.colour : drawing().elementColour(0);  // slot 0: black
    y.style = pen.lineStyle;
    y.weight = pen.weight;
    y.brushColour = brush.colour;
    return y;
}

namespace {

// y keeps its sign here, unlike in the enhanced path, which negates it after the transform.
ZelDPoint3d transformed(const DrawingState& d, double x, double y) {
    ZelDPoint3d p{0, 0, 0};
    d.transform.apply(x, y, p.x, p.y);
    return p;
}

// Points stored x, y from offset (count of them).
std::vector<ZelDPoint3d> pointsAt(const DrawingState& d, const MetaRecordReader& r, size_t offset, size_t count) {
    // The whole array is checked before any memory is reserved, so a count that runs past the
    // record faults early.
    r.check(offset, count * 4);
    std::vector<ZelDPoint3d> points;
    points.reserve(count);
    for (size_t i = 0; i < count; ++i) points.push_back({double(r.i16(offset + i * 4)), double(r.i16(offset + i * 4 + 2)), 0});
    const ZelTMatrix t = d.transform.host();
    // Transforms in place: input and output are the same array.
    zelTMatrix_transformPointArray(points.data(), &t, points.data(), int32_t(points.size()));
    return points;
}

void add(TranslatorState& s, ZelElmdscr* element) {
    if (element != nullptr) zelElmdscr_initOrAddToChain(&s.chain, element);
}

// A closed shape of points, filled in the brush colour when fill is set,
// outlined by the pen (in the brush colour when the pen is null).
void closedShape(TranslatorState& s, std::vector<ZelDPoint3d> points, bool fill) {
    const Symbology y = symbologyOf(s);
    if (points.size() < 3) return;
    // Closes the outline: a triangle given as three points is passed on as four.
    if (points.front().x != points.back().x || points.front().y != points.back().y) points.push_back(points.front());
    ZelElmdscr* shape = createLines(nullptr, points, true, fill);
    if (shape == nullptr) return;
    if (y.outline) {
        zelElmdscr_setSymbology(shape, y.penColour, y.style, y.weight);
    } else {
        zelElmdscr_setSymbology(shape, y.brushColour, 0, 0);
    }
    if (fill) zelElmdscr_addFill(shape, y.brushColour);
    add(s, shape);
}

void rectangle(TranslatorState& s, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const DrawingState& d = s.current();
    const Symbology y = symbologyOf(s);
    // Each corner is transformed on its own. The fifth equals the first exactly, so closedShape
    // adds no further point.
    std::vector<ZelDPoint3d> corners = {transformed(d, left, top), transformed(d, right, top),
                                        transformed(d, right, bottom), transformed(d, left, bottom),
                                        transformed(d, left, top)};
    // Filled only when the background is opaque (the metafile's own rule).
    closedShape(s, std::move(corners), d.backgroundFilled && y.filled);
}

void ellipse(TranslatorState& s, const MetaRecordReader& r) {
    const DrawingState& d = s.current();
    const Symbology y = symbologyOf(s);
    // The record stores bottom, right, top, left.
    const double bottom = r.i16(kParams), right = r.i16(kParams + 2), top = r.i16(kParams + 4),
                 left = r.i16(kParams + 6);
    const ZelDPoint3d centre = transformed(d, (left + right) / 2, (top + bottom) / 2);
    // The radii use just the diagonal scale factors, and fabs keeps them positive when an axis is
    // mirrored. With left 10, right 110 and a factor of 0.5, a is 50 * 0.5 = 25.
    const double a = std::fabs((right - left) / 2 * d.transform.m[0][0]);
    const double b = std::fabs((bottom - top) / 2 * d.transform.m[1][1]);
    // Fill and outline are separate elements, and the fill is added first so that the outline
    // follows it in the chain.
    if (y.filled) {
        ZelElmdscr* filled = nullptr;
        if (zelEllipse_create(&filled, nullptr, &centre, a, b, 0, 1) == 0) {
            zelElmdscr_setSymbology(filled, y.brushColour, 0, 0);
            zelElmdscr_addFill(filled, y.brushColour);
            add(s, filled);
        }
    }
    if (!y.outline) return;
    ZelElmdscr* outline = nullptr;
    if (zelEllipse_create(&outline, nullptr, &centre, a, b, 0, 0) == 0) {
        zelElmdscr_setSymbology(outline, y.penColour, y.style, y.weight);
        add(s, outline);
    }
}

void lineTo(TranslatorState& s, const MetaRecordReader& r) {
    const DrawingState& d = s.current();
    const Symbology y = symbologyOf(s);
    // From the current position to the record's point, stored y first. The position itself is not
    // changed here.
    const ZelDPoint3d ends[2] = {transformed(d, d.x, d.y), transformed(d, r.i16(kParams + 2), r.i16(kParams))};
    ZelElmdscr* line = nullptr;
    if (zelLine_create(&line, nullptr, ends) != 0) return;
    zelElmdscr_setSymbology(line, y.penColour, y.style, y.weight);
    addClipped(s, line);
}

void polyline(TranslatorState& s, const MetaRecordReader& r) {
    const Symbology y = symbologyOf(s);
    // draw lets a null pen pass when the brush is visible, so polylines need this test of their
    // own.
    if (!y.outline) return;
    const std::vector<ZelDPoint3d> points = pointsAt(s.current(), r, kParams + 2, r.u16(kParams));
    if (points.size() < 2) return;
    // Line strings are never filled.
    ZelElmdscr* lines = createLines(nullptr, points, false, false);
    if (lines == nullptr) return;
    zelElmdscr_setSymbology(lines, y.penColour, y.style, y.weight);
    add(s, lines);
}

// Loops of the record's polygons, in metafile coordinates.
std::vector<VuLoop> polygonLoops(const MetaRecordReader& r, bool many) {
    // A polypolygon holds the number of polygons, one count for each, then all the points. With
    // counts 4 and 3, the number is at 6, the counts at 8 and 10, and the 28 bytes of points begin
    // at 12.
    std::vector<size_t> counts;
    size_t at = kParams;
    if (many) {
        const size_t n = r.u16(at);
        at += 2;
        for (size_t i = 0; i < n; ++i, at += 2) counts.push_back(r.u16(at));
    } else {
        counts.push_back(r.u16(at));
        at += 2;
    }
    // Counts that run past the record skip all of it (the check faults).
    size_t total = 0;
    for (size_t count : counts) total += count;
    r.check(at, total * 4);
    std::vector<VuLoop> loops;
    for (size_t count : counts) {
        VuLoop loop;
        for (size_t i = 0; i < count; ++i, at += 4) loop.push_back({double(r.i16(at)), double(r.i16(at + 2))});
        loops.push_back(std::move(loop));
    }
    return loops;
}

// These limits lie beyond any 16-bit coordinate, so such a rectangle cuts nothing and clipping can
// be left out.
bool fullClip(const ClipRect& c) {
    return c.left == -65535 && c.top == -65535 && c.right == 65535 && c.bottom == 65535;
}

}  // namespace

// Works in metafile coordinates until the set operations are done, so loops, clipLoop and the
// stored clip graph must all be in those coordinates. The transform is applied to the resulting
// loops.
void polygonsWithHoles(TranslatorState& s, const std::vector<VuLoop>& loops, const Symbology& y, bool flipY,
                       const VuLoop* clipLoop) {
    const DrawingState& d = s.current();
    VuSet* graph = nullptr;
    if (d.clipGraph.exists()) {
        // A copy, because the operations below change the graph and later records still need the
        // stored clip. It is pushed aside so that the polygon's loops are built apart from it.
        graph = vu_copyVuSet(d.clipGraph.get());
        vu_stackPush(graph);
    } else {
        graph = vu_newVuSet(0);
    }
    for (const VuLoop& loop : loops) vu_makeLoopFromArray(graph, loop.data(), int(loop.size()), 1, 1);
    vu_mergeLoops(graph);
    vu_regularizeGraph(graph);
    // Alternating marking makes nested areas switch between inside and outside, so a loop drawn
    // inside another becomes a hole.
    vu_markAlternatingExteriorBoundaries(graph, 1);
    if (clipLoop != nullptr) {
        vu_stackPush(graph);
        vu_makeLoopFromArray(graph, clipLoop->data(), int(clipLoop->size()), 1, 1);
        vu_stackPopWithOperation(graph, vu_andLoops, 0);
        vu_regularizeGraph(graph);
    }
    // Takes back what was pushed at the start and keeps the area common to both. The condition
    // must stay the same as for that push.
    if (d.clipGraph.exists()) vu_stackPopWithOperation(graph, vu_andLoops, 0);
    vu_grabArray(graph);
    vu_splitMonotoneFacesToEdgeLimit(graph, 9999999);
    vu_freeNonMarkedEdges(graph, 1);
    vu_collectInteriorFaceLoops(graph);
    vu_arrayOpen(graph);
    ZelElmdscr* outers = nullptr;
    ZelElmdscr* holes = nullptr;
    const ZelTMatrix transform = d.transform.host();
    VuLoop loop;
    while (vu_arrayRead(graph, loop) != 0) {
        // The sign tells outer loops (positive) from holes (negative). It is taken before the
        // transform and the flip, since mirroring would reverse it.
        const double area = vu_area(loop);
        if (area == 0 || loop.size() < 3) {
            log_printf(2, " Discarded zero area loop.");
            continue;
        }
        std::vector<ZelDPoint3d> points;
        for (const VuPoint& p : loop) points.push_back({p.x, p.y, 0});
        zelTMatrix_transformPointArray(points.data(), &transform, points.data(), int32_t(points.size()));
        if (flipY) {
            for (ZelDPoint3d& p : points) p.y = -p.y;
        }
        // The graph returns open loops. Repeating the first point after the transform makes the
        // end match the start exactly.
        points.push_back(points.front());
        ZelElmdscr* shape = createLines(nullptr, points, true, y.filled);
        if (shape == nullptr) continue;
        if (y.outline) {
            zelElmdscr_setSymbology(shape, y.penColour, 0, 0);
        } else {
            zelElmdscr_setSymbology(shape, y.brushColour, 0, 0);
        }
        if (y.filled) zelElmdscr_addFill(shape, y.brushColour);
        if (area > 0) {
            zelElmdscr_initOrAddToChain(&outers, shape);
        } else {
            log_printf(2, " Hole ");
            zelElmdscr_initOrAddToChain(&holes, shape);
        }
    }
    vu_freeVuSet(graph);
    // Holes without an outer loop cannot form a shape, so they are freed and nothing is added.
    if (outers == nullptr) {
        log_printf(2, "Nothing generated.\n");
        zelElmdscr_freeAll(&holes);
        return;
    }
    if (holes == nullptr) {
        // May be a chain of several shapes, which is added as a whole.
        add(s, outers);
        return;
    }
    ZelElmdscr* grouped = nullptr;
    if (zelElmdscr_createShapeWithHoles(&grouped, outers, holes) == 0) {
        add(s, grouped);
    } else {
        // Neither chain went into a grouped element, so both are released here.
        zelElmdscr_freeAll(&outers);
        zelElmdscr_freeAll(&holes);
    }
}

namespace {

void polygons(TranslatorState& s, const MetaRecordReader& r, bool many) {
    DrawingState& d = s.current();
    const std::vector<VuLoop> loops = polygonLoops(r, many);
    // In this mode polygons build up the clip graph and draw nothing. The test comes before the
    // one for suppressed, so clip polygons are gathered even while output is suppressed. They are
    // stored untransformed, as polygonsWithHoles expects.
    if (d.clipPathMode) {
        for (const VuLoop& loop : loops) {
            log_printf(2, "wmfxlate_addAPolygonToClippingGraph:\n");
            if (d.clipGraph.exists()) vu_makeLoopFromArray(d.clipGraph.get(), loop.data(), int(loop.size()), 1, 1);
        }
        return;
    }
    if (d.suppressed) return;
    if (fullClip(d.clip)) {
        polygonsWithHoles(s, loops, symbologyOf(s), false, nullptr);
        return;
    }
    // Four corners without a repeated first one, in the same coordinates as the loops.
    const VuLoop rect = {{double(d.clip.left), double(d.clip.top)},
                         {double(d.clip.right), double(d.clip.top)},
                         {double(d.clip.right), double(d.clip.bottom)},
                         {double(d.clip.left), double(d.clip.bottom)}};
    polygonsWithHoles(s, loops, symbologyOf(s), false, &rect);
}

}  // namespace

// Expects style and width to be set already. The enhanced create pen record comes through here
// too.
void ElementDrawing::makePen(TranslatorState&, ObjectEntry& pen) {
    pen.lineStyle = penLineStyle(pen.style);
    pen.weight = penWeight(pen.width);
}

void ElementDrawing::draw(TranslatorState& s, uint16_t type, const MetaRecordReader& r) {
    const Symbology y = symbologyOf(s);
    if (!y.outline && !y.filled) return;  // nothing to draw with
    switch (type) {
        case 0x0213: lineTo(s, r); break;
        case 0x0325: polyline(s, r); break;
        case 0x0324: polygons(s, r, false); break;
        case 0x0538: polygons(s, r, true); break;
        case 0x041B:
            // Stored as bottom, right, top, left, so the offsets run backwards.
            rectangle(s, r.i16(kParams + 6), r.i16(kParams + 4), r.i16(kParams + 2), r.i16(kParams));
            break;
        case 0x061C:
            // The first two parameters are the size of the rounded corners. They are not read, so
            // the rectangle starts 4 bytes later and is drawn with square corners.
            rectangle(s, r.i16(kParams + 10), r.i16(kParams + 8), r.i16(kParams + 6), r.i16(kParams + 4));
            break;
        case 0x0418: ellipse(s, r); break;
        case 0x0521:
        case 0x0A32: drawText(s, type, r); break;
        case 0x0817:
        case 0x081A:
        case 0x0830: drawArc(s, type, r); break;
        case 0x0B41:
        case 0x0F43: drawBitmap(s, type, r); break;
        case 0x061D: drawPatternFill(s, r); break;
        default: break;
    }
}

}  // namespace wmfxlate
