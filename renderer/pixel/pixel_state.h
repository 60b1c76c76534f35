// The pixel node's drawing state: the current and flat colours, the colour
// source, blending, the colour map, the mode words, the depth clear value,
// the texture alpha test and origin; the cursor; and the bitmap routine.
#pragma once

#include "board_message.h"

#include <cstdint>

struct ColourRecord {
    uint32_t packed;
    float red, green, blue;
};

struct DrawingState {
    ColourRecord current, flat;
    int32_t colourSource;
    int32_t word180;
    float blend, oneMinusBlend;
    bool blending;
    uint32_t* colourMap;          // 256 words, created on first use
    int32_t bufferMode, antialiasMode;
    float depthNear, depthClear;
    int32_t alphaTest;
    uint32_t textureOrigin[3];
};

extern DrawingState drawingState;

// Start values (colours 0, blending off, modes 0, no colour map).
void drawingState_reset();
void drawingState_release();
void pixel_setBlendFactor(float f);
void pixel_installDrawingState(PixelHandler* table);

// Draws the 1-bit image (rows padded to 8 bits, most significant bit first
// in each 32-bit word) at (x, y) with pixel word p into the current frame,
// clipped to the screen; set pixels go to the host at once.
void pixel_drawBitmap(int32_t x, float y, int32_t width, int32_t height, const uint32_t* bits, uint32_t p);

// The cursor.
struct CursorState {
    uint32_t position;
    int16_t anchorX, anchorY, left, top;
    uint16_t width, height;
    uint32_t* image;
    uint32_t* saveBlock;     // both save areas
    uint32_t* saves[2];      // frame, alternate frame
    bool requested, enabled, drawn;
    uint32_t colour;
};
extern CursorState cursorState;
void PNdef_cursor(NodeMessage* message);
void pixel_cursorMoveMessage(NodeMessage* message);
void pixel_cursorEnable(NodeMessage* message);
void cursor_release();
