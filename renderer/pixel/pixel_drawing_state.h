// The pixel node's drawing state as the scan converters read it: the
// current and flat colour records, the colour source, the blend factor,
// the colour map, the buffer and antialiasing mode words, the depth clear
// value, the texture alpha test and the texture origin; and the messages
// that set them.
#pragma once

#include "board_message.h"

#include <cstdint>

// A packed pixel word and its red, green and blue as floats (0-255).
struct ColourRecord {
    uint32_t packed = 0;
    float red = 0, green = 0, blue = 0;
};

// Buffer mode bits (opcode 124).
constexpr uint32_t kModeLineDepth = 0x2;
constexpr uint32_t kModeTriangleDepth = 0x4;
// Antialiasing mode bits (opcode 128).
constexpr uint32_t kAntialiasPoints = 0x1;
constexpr uint32_t kAntialiasLines = 0x2;

constexpr int kColourMapEntries = 256;

struct PixelDrawingState {
    ColourRecord current;          // opcodes 68, 72
    ColourRecord flat;             // opcode 172
    int32_t colourSource = 0;      // 0: flat triangles use the current colour
    int32_t stored180 = 0;
    float blend = 0, blendKeep = 1;  // f and 1 - f; blending is on when f is not 0
    uint32_t* colourMap = nullptr; // 256 pixel words, created on first use
    float depthNear = 0, depthClear = 0;
    uint32_t bufferMode = 0;       // bits 0-3
    uint32_t antialiasMode = 0;
    bool alphaTest = false;
    uint32_t textureOrigin[3] = {0, 0, 0};
};

extern PixelDrawingState drawingState;

inline bool pixel_blending() { return drawingState.blend != 0.0f; }

// f and 1 - f; the floats of both colour records are scaled by 1 - f.
void pixel_setBlendFactor(float f);
// Start values (node start-up); the colour map goes.
void pixelDrawingState_reset();

// Installs the handlers of the drawing-state messages.
void pixel_installDrawingStateHandlers(PixelHandler* table);
