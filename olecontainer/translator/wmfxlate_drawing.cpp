// The drawing interface in use: the module's own (host elements) or one a
// test set.
#include "wmfxlate_drawing.h"
#include "wmfxlate_output.h"

namespace wmfxlate {

namespace {
ElementDrawing g_ownDrawing;
WmfDrawing* g_drawing = &g_ownDrawing;
}  // namespace

WmfDrawing& drawing() { return *g_drawing; }

WmfDrawing* setDrawing(WmfDrawing* d) {
    WmfDrawing* previous = g_drawing;
    g_drawing = d != nullptr ? d : &g_ownDrawing;
    return previous;
}

}  // namespace wmfxlate
