// The translator's own drawing output: the drawing records as host
// elements (lines, line strings, shapes, complex chains, ellipses), with
// symbology from the selected pen and fill from the selected brush, and
// the colour translation.
#pragma once

#include "wmfxlate_drawing.h"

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

class ElementDrawing : public WmfDrawing {
public:
    void resetColours() override;
    int32_t elementColour(uint32_t rgb) override;
    void makePen(TranslatorState& s, ObjectEntry& pen) override;
    void makeFont(TranslatorState& s, ObjectEntry& font) override;
    void draw(TranslatorState& s, uint16_t type, const MetaRecordReader& r) override;

private:
    void drawText(TranslatorState& s, uint16_t type, const MetaRecordReader& r);
    void drawArc(TranslatorState& s, uint16_t type, const MetaRecordReader& r);
};

}  // namespace wmfxlate
