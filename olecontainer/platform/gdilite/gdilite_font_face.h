// gdilite (inside): a font's FreeType face (the font file fontconfig
// matches best to its logical font) and what the screen context asks of
// it: metrics, advances and glyph outlines.  FreeType is not safe across
// threads: every call here takes one lock for all of it.
#pragma once

#include "gdilite_drawing_object.h"
#include "gdilite_textpath.h"

#include <cstdint>
#include <vector>

namespace gdilite::detail {

struct PathPoint {
    POINT at;
    uint8_t kind;  // PT_MOVETO, PT_LINETO or PT_BEZIERTO, with PT_CLOSEFIGURE
};

// Loads the font's face unless it has one; false when no font file loads.
bool loadFace(GdiFont& font);
// These need a loaded face (false otherwise).
bool faceMetrics(GdiFont& font, TEXTMETRICA& metrics);
// The advance of the characters and the height of the font.
bool faceExtent(GdiFont& font, const std::vector<uint16_t>& text, SIZE& size);
// The characters' outlines, the text's top left at x, y (y down); each
// glyph contour a figure, closed at its last point.
bool faceOutlines(GdiFont& font, const std::vector<uint16_t>& text, int x, int y, std::vector<PathPoint>& path);

}  // namespace gdilite::detail
