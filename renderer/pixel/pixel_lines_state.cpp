// The current line set and point routine, and the line and point messages
// drawn into the frame store in the current colour.
#include "pixel_lines_state.h"

#include "pixel_state.h"

namespace {

// Line and point messages are drawn with the routine the last select call stored here, while frame
// store and colour are fetched anew for each message. A changed line depth bit takes effect only
// once the select functions run again.
PixelLineSet lineSet = LINES_PLAIN;
PixelPointKind pointRoutine = POINT_PLAIN;

bool lineDepth() { return (drawingState.bufferMode & kModeLineDepth) != 0; }

PixelColour currentColour() {
    const ColourRecord& c = drawingState.current;
    return {c.packed, c.red, c.green, c.blue};
}

// A negative count becomes 0, too few words for anything to be drawn.
int wordCount(const NodeMessage* m) { return m->wordCount > 0 ? m->wordCount : 0; }

void drawLine(NodeMessage* m) {
    pixelLines_drawMessage(pixel_frameRaster(), lineSet, m->words, wordCount(m), currentColour());
}

void drawPoint(NodeMessage* m) {
    pixelPoints_drawMessage(pixel_frameRaster(), pointRoutine, m->words, wordCount(m), currentColour());
}

// The colour comes from the message, and the selected point routine is not consulted.
void drawColouredPoint(NodeMessage* m) { pixelPoints_drawColoured(pixel_frameRaster(), m->words, wordCount(m)); }

}  // namespace

void pixel_selectLineSet(uint32_t antialiased) { lineSet = pixelLines_setFor(antialiased != 0, lineDepth()); }

void pixel_selectPointRoutine(uint32_t antialiased) {
    pointRoutine = pixelPoints_kindFor(antialiased != 0, lineDepth());
}

PixelLineSet pixel_lineSet() { return lineSet; }
PixelPointKind pixel_pointRoutine() { return pointRoutine; }

void pixel_installLineHandlers(PixelHandler* table) {
    // Four opcode numbers share one slot, so opcode 228 lands in slot 57.
    table[200 / 4] = drawPoint;
    table[204 / 4] = drawColouredPoint;
    table[228 / 4] = drawLine;
}
