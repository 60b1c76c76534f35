// The triangle entry handler: the mode of the opcode, the plane count the
// message must hold, the planes evaluated at the first sample point, and
// the span routine for blending and depth; the mode table.
#include "pixel_triangles.h"

#include "pixel_state.h"

#include <cmath>
#include <cstring>

namespace {

constexpr TriangleMode kFlatMode = {-1, {span_flat, span_flat, span_flatDepth, span_flatDepthBlended}};
constexpr TriangleMode kDefaultModes[kTriangleModes] = {
    kFlatMode, kFlatMode, kFlatMode, kFlatMode, kFlatMode, kFlatMode, kFlatMode,
    {2, {span_gouraud, span_gouraudBlended, span_gouraudDepth, span_gouraudDepthBlended}},
    kFlatMode, kFlatMode, kFlatMode,
    {5, {span_texturedImage, span_texturedImageBlended, span_texturedImage, span_texturedImageBlended}},
    kFlatMode, kFlatMode,
    {7, {span_shaded, span_shaded, span_shaded, span_shaded}},
    {9, {span_shaded, span_shaded, span_shaded, span_shaded}},
    {0, {span_index, span_index, span_index, span_index}},
};

TriangleMode modes[kTriangleModes] = {};
bool modesSet = false;

TriangleMode* table() {
    if (!modesSet) pixel_resetTriangleModes();
    return modes;
}

// Modes that take plane 0 as depth whatever the buffer mode says.
bool depthAlways(int mode) {
    return mode == kModeTextured || mode == kModeShaded || mode == kModeShadedBump || mode == kModeIndex;
}

}  // namespace

const TriangleMode* pixel_triangleModes() { return table(); }

void pixel_resetTriangleModes() {
    for (int i = 0; i < kTriangleModes; ++i) modes[i] = kDefaultModes[i];
    modesSet = true;
}

void pixel_setTexturedMode(bool routine) {
    TriangleMode& m = table()[kModeTextured];
    m.key = 5;
    if (routine) {
        m.routines[0] = m.routines[2] = span_texturedRoutine;
        m.routines[1] = m.routines[3] = span_texturedRoutineBlended;
    } else {
        m.routines[0] = m.routines[2] = span_texturedImage;
        m.routines[1] = m.routines[3] = span_texturedImageBlended;
    }
}

void pixel_drawTriangle(NodeMessage* message) {
    const int mode = (message->opcode - kTriangleBase) / 4;
    if (mode < 0 || mode >= kTriangleModes || message->wordCount < kTriangleHeaderWords) return;
    const TriangleMode& entry = table()[mode];
    const bool depth = depthAlways(mode) || (drawingState.bufferMode & kModeTriangleDepth) != 0;
    // Modes 14 and 15 count their depth plane in the key; 11 and 16 do not.
    int planes = entry.key + 1;
    if (depth && mode != kModeShaded && mode != kModeShadedBump) ++planes;
    if (planes > kMaxTrianglePlanes || message->wordCount < kTriangleHeaderWords + 3 * planes) return;

    // The words are copied out of the message before anything is drawn.
    TriangleSpans t{};
    std::memcpy(t.header, message->words, sizeof t.header);
    std::memcpy(t.planes, message->words + kTriangleHeaderWords, sizeof(float) * 3 * planes);
    t.planeCount = planes;
    t.depth = depth;
    for (float w : t.header) {
        if (!std::isfinite(w)) return;
    }
    const float k0 = t.header[3] - 0.5f >= 0.0f ? std::trunc(t.header[3] - 0.5f) : -1.0f;
    t.xs = std::trunc(t.header[0] + 0.5f);
    const float x = t.xs + 0.5f, y = k0 + 0.5f;
    for (int i = 0; i < planes; ++i) {
        const float* p = t.planes + 3 * i;
        t.values[i] = p[2] + p[0] * x + p[1] * y + p[1] * 0.0f;
    }
    const int routine = (drawingState.blending ? 1 : 0) + (depth ? 2 : 0);
    entry.routines[routine](t);
}

void pixel_installTriangleHandlers(PixelHandler* t) {
    for (int mode = 0; mode < kTriangleModes; ++mode) t[(kTriangleBase + 4 * mode) / 4] = pixel_drawTriangle;
}
