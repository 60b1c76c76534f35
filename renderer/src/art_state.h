// The command layer's host-side state: render contexts with their viewport
// and context records, the screen words, the viewport stack, the kept
// modes and the texture count.
#pragma once

#include <cstdint>

constexpr int kRenderContexts = 32;
constexpr int kPixelParameterBytes = 160;
constexpr int kViewportStackDepth = 32;
constexpr int kMaxTextures = 4095;

struct ViewportRecord {
    int32_t x0, x1, y0, y1;  // pixel coordinates
    int32_t virtualScreen;
    float depthNear, depthFar;
};

struct ContextRecord {
    int32_t largestX, largestY;
    uint8_t pixelParameters[kPixelParameterBytes];
    int32_t bufferFlags;
};

struct ArtState {
    ViewportRecord viewports[kRenderContexts];
    ContextRecord contexts[kRenderContexts];
    int current;                       // the current render context
    // The last full screen size put_screen sent; a negative width asks
    // for it again (the screen words hold the largest coordinates).
    int32_t screenWidth = 1280, screenHeight = 1024;
    uint16_t physicalWidth = 1280, physicalHeight = 1024;
    ViewportRecord viewportStack[kViewportStackDepth];
    int stackDepth;
    int doubleBuffer;
    int32_t shadingMode;               // the mode last sent (opcode 176)
    int32_t savedShadingModes[kRenderContexts];
    int lightScaling;                  // bit 13 of the last shading mode, inverted
    int32_t modeWord124;               // kept by slot 111
    int areaLightContext;              // the context slot 133 selected
    int32_t meshKind;
    int32_t basisKind;
    float blendA, blendB;
    int textureCount;
    float shadowDepthScale, shadowDepthOffset;
};

extern ArtState artState;

extern "C" {
// The largest x and y of the render screen (width - 1, height - 1).
extern int32_t ARTscreen_x;
extern int32_t ARTscreen_y;
}

// put_screen with the physical height of this call (1 for a virtual
// screen): 0 sent, 1 refused.
int art_putScreenWith(int32_t width, int32_t height, uint16_t physicalHeight);
// Resets the 32 context records to the pixel node's defaults.
void art_resetContexts();
