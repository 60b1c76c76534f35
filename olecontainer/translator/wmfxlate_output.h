// The translator's own drawing output: the drawing records as host
// elements (lines, line strings, shapes, complex chains, ellipses), with
// symbology from the selected pen and fill from the selected brush, and
// the colour translation.
#pragma once

#include "wmfxlate_drawing.h"

#include <string>
#include <vector>

namespace wmfxlate {

// The symbology word: colour in bits 8-15, weight 3-7, style 0-2.
constexpr int32_t symbologyWord(int32_t colour, int32_t weight, int32_t style) {
    return (colour & 0xFF) << 8 | (weight & 31) << 3 | (style & 7);
}

// Line style and weight of a pen's style and width.
int32_t penLineStyle(int32_t penStyle);
int32_t penWeight(int32_t width);

// One element for a point list: a line string or shape for fewer than 102
// points, else a complex chain or shape of line strings of at most 101
// points, each starting at the previous one's last point.  Null when no
// descriptor could be made.
ZelElmdscr* createLines(const ZelElmdscr* templ, const std::vector<ZelDPoint3d>& points, bool closed, bool fill);

// What the selected pen and brush give an element.
struct Symbology {
    bool outline = true;   // false for a null pen
    bool filled = true;    // false for a hollow brush
    int32_t penColour = 0, style = 0, weight = 0;
    int32_t brushColour = 0;
};
Symbology symbologyOf(TranslatorState& s);

// The polygons of one set (metafile coordinates), inside by parity, cut by
// the clip loop (metafile coordinates; none: not cut) and the clipping
// graph, as outer shapes and holes (grouped-hole cells), filled and
// outlined by y; flipY for enhanced metafiles.
void polygonsWithHoles(TranslatorState& s, const std::vector<VuLoop>& loops, const Symbology& y, bool flipY,
                       const VuLoop* clipLoop);

// A run of Bezier points as a B-spline of order: 0, or 0x8000 when
// (count - 1) is not a multiple of (order - 1).
int bezierToBspline(ZelElmdscr** out, const ZelElmdscr* templ, const std::vector<ZelDPoint3d>& points, int32_t order);

// A DIB (header at dibAt in the record) as a raster element at origin of
// width and height: 0, -1 for an unsupported depth, -116 when no element
// could be made; faults on bad sizes and bits past the record.
int dibToRaster(TranslatorState& s, const MetaRecordReader& r, size_t dibAt, const ZelDPoint3d& origin, double width,
                double height);

// Adds a single element cut to the clipping block (when there is one): the
// inside part; nothing when nothing lies inside; the element unclipped
// when the host cannot clip it.
void addClipped(TranslatorState& s, ZelElmdscr* element);

// The range box of a chain (low 1.0e10 and high -1.0e10 on each axis when
// it is empty), complex elements entered, each element's range rotated
// first when a rotation is given.
void rangeOfChain(ZelDPoint3d* low, ZelDPoint3d* high, const ZelElmdscr* chain, const ZelRMatrix* rotation);

// Stroked text: the path's points (metafile coordinates) and kinds as
// figures, transformed, in colour; closed figures filled.
void pathToElements(TranslatorState& s, int32_t colour, const std::vector<ZelDPoint3d>& points,
                    const std::vector<uint8_t>& kinds);
// The logical font made on the screen context (null when it cannot be).
StrokeFont makeStrokeFont(const LogFont& f);
// The text's outlines at (x, y) into the chain; false without a screen font.
bool strokeText(TranslatorState& s, const ObjectEntry& font, const std::string& text, int32_t x, int32_t y);

class ElementDrawing : public WmfDrawing {
public:
    void resetColours() override;
    int32_t elementColour(uint32_t rgb) override;
    void makePen(TranslatorState& s, ObjectEntry& pen) override;
    void makeFont(TranslatorState& s, ObjectEntry& font) override;
    void draw(TranslatorState& s, uint16_t type, const MetaRecordReader& r) override;
    void drawEnhanced(TranslatorState& s, uint32_t type, const MetaRecordReader& r) override;

private:
    void drawText(TranslatorState& s, uint16_t type, const MetaRecordReader& r);
    void drawArc(TranslatorState& s, uint16_t type, const MetaRecordReader& r);
    void drawBitmap(TranslatorState& s, uint16_t type, const MetaRecordReader& r);
    void drawPatternFill(TranslatorState& s, const MetaRecordReader& r);
};

}  // namespace wmfxlate
