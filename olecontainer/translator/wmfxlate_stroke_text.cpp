// Stroked text: the text drawn into a path on the screen context and the
// path's figures as elements (wmfxlate_pathToElements): line runs as line
// strings, Bezier runs as B-splines of order 4, each closed figure a
// filled shape (or complex shape) in the text colour.
#include "wmfxlate_output.h"

#include "bramhold.h"
#include "bramhold_settings.h"
#include "gdilite.h"
#include "wmfxlate_log.h"

#include <cstring>

namespace wmfxlate {

namespace {

// Text becomes outline geometry in one pass. strokeText selects a font into the screen context,
// records the drawn string as a path and reads back its points and type bytes. pathToElements maps
// the points through the current drawing transform, figuresOf groups them into figures of line and
// Bezier pieces, and figureElement builds one element per figure for the state's chain.
// makeStrokeFont has to supply the font handle beforehand: with an empty one strokeText returns
// false and draws nothing.
struct Piece {
    bool bezier = false;
    std::vector<ZelDPoint3d> points;  // from the figure's point before it
};

struct Figure {
    std::vector<Piece> pieces;
    ZelDPoint3d start{};
    // The closing segment is not stored in the pieces; figureElement adds it when the last point
    // differs from start.
    bool closed = false;
};

bool same(const ZelDPoint3d& a, const ZelDPoint3d& b) { return a.x == b.x && a.y == b.y; }

// The two vectors run in parallel. A move to A, a line to B and a Bezier C, D, E with the close
// flag give one closed figure with start A and the pieces A B and B C D E.
std::vector<Figure> figuresOf(const std::vector<ZelDPoint3d>& points, const std::vector<uint8_t>& kinds) {
    std::vector<Figure> figures;
    ZelDPoint3d current{};
    for (size_t i = 0; i < points.size(); ++i) {
        // The close flag is a bit added to the line or Bezier type, so it is masked off before the
        // type is compared.
        const uint8_t kind = kinds[i] & uint8_t(~PT_CLOSEFIGURE);
        if (kind == PT_MOVETO || figures.empty()) {
            figures.push_back({});
            figures.back().start = points[i];
            current = points[i];
            if (kind == PT_MOVETO) continue;
        }
        Figure& f = figures.back();
        const bool bezier = kind == PT_BEZIERTO;
        // A new piece begins with the point before it, so neighbouring pieces share their joint.
        if (f.pieces.empty() || f.pieces.back().bezier != bezier) f.pieces.push_back({bezier, {current}});
        f.pieces.back().points.push_back(points[i]);
        current = points[i];
        if ((kinds[i] & PT_CLOSEFIGURE) != 0) f.closed = true;
    }
    return figures;
}

ZelElmdscr* pieceElement(const Piece& p) {
    ZelElmdscr* made = nullptr;
    if (!p.bezier) return createLines(nullptr, p.points, false, false);
    // Cubic segments that share end points take 3n + 1 points, 7 for two segments. Another count
    // stops in the debugger when the setting is on, and the conversion is tried either way.
    if ((p.points.size() - 1) % 3 != 0 && bramhold::setting(bramhold::settings().debugBreak) != 0) DebugBreak();
    return bezierToBspline(&made, nullptr, p.points, 4) == 0 ? made : nullptr;
}

// One Bezier piece is enough to switch from a single line element to a chain of components. The
// figure must have at least one piece, because the last one is read without a test.
ZelElmdscr* figureElement(const Figure& f, int32_t colour) {
    bool lines = true;
    for (const Piece& p : f.pieces) lines = lines && !p.bezier;
    ZelElmdscr* element = nullptr;
    if (lines) {
        std::vector<ZelDPoint3d> points{f.start};
        for (const Piece& p : f.pieces) points.insert(points.end(), p.points.begin() + 1, p.points.end());
        if (f.closed && !same(points.back(), f.start)) points.push_back(f.start);
        // A closed triangle has three corners and the repeated start, hence four points; an open
        // line needs two. Smaller figures are dropped.
        if (points.size() < (f.closed ? 4u : 2u)) return nullptr;
        element = createLines(nullptr, points, f.closed, f.closed);
    } else {
        if (zelComplexChain_createHeader(&element, f.closed ? 1 : 0, f.closed ? 1 : 0) != 0) return nullptr;
        for (const Piece& p : f.pieces) {
            if (ZelElmdscr* part = pieceElement(p)) zelElmdscr_addToChain(element, part);
        }
        const ZelDPoint3d end = f.pieces.back().points.back();
        if (f.closed && !same(end, f.start)) {
            // Closed by a line back to the figure's start.
            const ZelDPoint3d ends[2] = {end, f.start};
            ZelElmdscr* line = nullptr;
            if (zelLine_create(&line, nullptr, ends) == 0) zelElmdscr_addToChain(element, line);
        }
    }
    if (element == nullptr) return nullptr;
    zelElmdscr_setSymbology(element, colour, 0, 0);
    if (f.closed) zelElmdscr_addFill(element, colour);
    return element;
}

}  // namespace

void pathToElements(TranslatorState& s, int32_t colour, const std::vector<ZelDPoint3d>& points,
                    const std::vector<uint8_t>& kinds) {
    const DrawingState& d = s.current();
    std::vector<ZelDPoint3d> design;
    design.reserve(points.size());
    for (const ZelDPoint3d& p : points) {
        ZelDPoint3d q{0, 0, 0};
        d.transform.apply(p.x, p.y, q.x, q.y);
        design.push_back(q);
    }
    for (const Figure& f : figuresOf(design, kinds)) {
        // A move followed by another move, or by nothing, leaves a figure without pieces.
        if (f.pieces.empty()) continue;
        if (ZelElmdscr* element = figureElement(f, colour)) zelElmdscr_initOrAddToChain(&s.chain, element);
    }
}

StrokeFont makeStrokeFont(const LogFont& f) {
    LOGFONTA logical{};
    logical.lfHeight = f.height;
    logical.lfWidth = f.width;
    logical.lfEscapement = f.escapement;
    logical.lfWeight = f.weight;
    logical.lfItalic = f.italic;
    // The zeroed structure supplies the terminator, as the last byte of the name is never copied
    // over.
    std::strncpy(logical.lfFaceName, f.name.c_str(), sizeof logical.lfFaceName - 1);
    HFONT font = CreateFontIndirectA(&logical);
    if (font == nullptr) return {};
    // The handle is owned from here on, so the unusable case below also deletes the font.
    StrokeFont made(font, [](void* h) { DeleteObject(h); });
    HDC dc = GetDC(nullptr);
    TEXTMETRICA metrics{};
    SelectObject(dc, font);
    const bool usable = GetTextMetricsA(dc, &metrics) != FALSE;  // no font file loads: no stroked text
    ReleaseDC(nullptr, dc);
    return usable ? made : StrokeFont{};
}

// False means only that the entry has no stroke font. An empty path is logged and still returns
// true, so drawText does not go on to make host text.
bool strokeText(TranslatorState& s, const ObjectEntry& font, const std::string& text, int32_t x, int32_t y) {
    if (!font.strokeFont) return false;
    HDC dc = GetDC(nullptr);
    SelectObject(dc, font.strokeFont.get());
    // In opaque mode the path would take in the character boxes around the glyphs.
    SetBkMode(dc, TRANSPARENT);
    // Our screen context draws text from its top left: baseline and bottom
    // alignments move it up by the ascent or the whole height, right and
    // centre alignments left by its advance or half of it.
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SIZE extent{};
    GetTextExtentPoint32A(dc, text.data(), int(text.size()), &extent);
    const int32_t vertical = s.current().textAlign & 24, horizontal = s.current().textAlign & 6;
    // With ascent 16 and height 20, a y of 100 becomes 84 for baseline and 80 for bottom
    // alignment.
    const int32_t top = vertical == 24 ? y - metrics.tmAscent : vertical == 8 ? y - metrics.tmHeight : y;
    const int32_t left = horizontal == 2 ? x - extent.cx : horizontal == 6 ? x - extent.cx / 2 : x;
    BeginPath(dc);
    TextOutA(dc, left, top, text.data(), int(text.size()));
    EndPath(dc);
    // Called with size 0, GetPath returns only the number of points; the second call fills the
    // arrays.
    const int n = GetPath(dc, nullptr, nullptr, 0);
    if (n <= 0) {
        log_printf(2, " Error: can't get points.\n");
        ReleaseDC(nullptr, dc);
        return true;
    }
    std::vector<POINT> raw(static_cast<size_t>(n));
    std::vector<uint8_t> kinds(static_cast<size_t>(n));
    GetPath(dc, raw.data(), kinds.data(), n);
    ReleaseDC(nullptr, dc);
    std::vector<ZelDPoint3d> points;
    points.reserve(raw.size());
    for (const POINT& p : raw) points.push_back({double(p.x), double(p.y), 0});
    pathToElements(s, s.current().textColour, points, kinds);
    return true;
}

}  // namespace wmfxlate
