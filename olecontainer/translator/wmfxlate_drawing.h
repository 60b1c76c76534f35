// The translator's drawing interface: what the drawing records turn into
// (lines, shapes, text, fills, colours, images).  The record walk calls it
// for the records whose output it does not make itself; the default does
// nothing and maps every colour to 0.
#pragma once

#include "gdilite_record.h"
#include "wmfxlate_state.h"

#include <cstdint>

namespace wmfxlate {

class WmfDrawing {
public:
    virtual ~WmfDrawing() = default;
    // Rebuilds the colour palette (at the set-up of each metafile).
    virtual void resetColours() {}
    // The element colour of an RGB colour.
    virtual int32_t elementColour(uint32_t) { return 0; }
    // Fills the pen, brush or font entry the create record made (its raw
    // fields are set).
    virtual void makePen(TranslatorState&, ObjectEntry&) {}
    virtual void makeFont(TranslatorState&, ObjectEntry&) {}
    // A drawing record (line to, ellipse, rectangles, polygons, polylines,
    // arcs, text, pattern fill, images) not suppressed by escape 38.
    virtual void draw(TranslatorState&, uint16_t /*type*/, const MetaRecordReader&) {}
    // A drawing record of an enhanced metafile (poly-Bezier, polyline, line
    // to, wide text, 16-bit polygons and polypolygons).
    virtual void drawEnhanced(TranslatorState&, uint32_t /*type*/, const MetaRecordReader&) {}
};

// The drawing interface in use (the module's own unless a test set one).
WmfDrawing& drawing();
// Sets the interface (null: the module's own); the previous one.
WmfDrawing* setDrawing(WmfDrawing* d);

}  // namespace wmfxlate
