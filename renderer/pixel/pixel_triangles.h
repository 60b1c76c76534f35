// Triangle scan conversion of the pixel node: the entry handler of the
// triangle opcodes (280-344), the mode table with its plane counts and
// span routines, and the span routines (flat, Gouraud, textured image and
// textured routine, index; plain, blended, depth-tested, depth-tested and
// blended) that walk a TriangleSetup as two trapezoids of rows.
#pragma once

#include "board_message.h"

#include <cstdint>

constexpr uint16_t kTriangleBase = 280;
constexpr int kTriangleModes = 17;
constexpr int kTriangleHeaderWords = 10;
constexpr int kMaxTrianglePlanes = 10;
// Buffer mode bit (opcode 124) of triangle depth.
constexpr uint32_t kModeTriangleDepth = 0x4;
// Modes whose first plane is depth whatever the buffer mode says.
constexpr int kModeTextured = 11, kModeShaded = 14, kModeShadedBump = 15, kModeIndex = 16;

// One triangle as the span routines see it: the ten header words, the
// planes (dV/dx, dV/dy, V0) in message order, their values at the sample
// point (xs + 0.5, k0 + 0.5), and whether plane 0 is depth.
struct TriangleSpans {
    float header[kTriangleHeaderWords];
    float planes[3 * kMaxTrianglePlanes];
    int planeCount;
    float values[kMaxTrianglePlanes];
    float xs;
    bool depth;
};

using SpanRoutine = void (*)(const TriangleSpans& t);

struct TriangleMode {
    int16_t key;              // planes to evaluate minus 1; -1: none
    SpanRoutine routines[4];  // plain, blended, depth, depth and blended
};

// The span routines.
void span_flat(const TriangleSpans& t);
void span_flatDepth(const TriangleSpans& t);
void span_flatDepthBlended(const TriangleSpans& t);
void span_gouraud(const TriangleSpans& t);
void span_gouraudBlended(const TriangleSpans& t);
void span_gouraudDepth(const TriangleSpans& t);
void span_gouraudDepthBlended(const TriangleSpans& t);
void span_texturedImage(const TriangleSpans& t);
void span_texturedImageBlended(const TriangleSpans& t);
void span_texturedRoutine(const TriangleSpans& t);
void span_texturedRoutineBlended(const TriangleSpans& t);
void span_index(const TriangleSpans& t);
// Modes 14 and 15: the shading layer's per-pixel spans.
void span_shaded(const TriangleSpans& t);

// The mode table, reset from the constant table (frame start, node
// start-up); binding the diffuse role swaps entry 11 to the image or the
// routine pair.
const TriangleMode* pixel_triangleModes();
void pixel_resetTriangleModes();
void pixel_setTexturedMode(bool routine);

// Opcodes 280-344.
void pixel_drawTriangle(NodeMessage* message);
void pixel_installTriangleHandlers(PixelHandler* table);
