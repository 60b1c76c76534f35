// The host glue's state (what the dlmART* entry points and
// the pixel output share): the drawing target, the shadow pass, the kept
// projection and texture values, the area-light flags of the host views;
// and the pixel output adapters the pixel node pushes its pixels through.
#pragma once

#include "glistova.h"

#include <cstdint>

constexpr int kHostViews = 8;

struct ArtGlue {
    void* drawingTarget = nullptr;  // the host view handle pixels go to
    int shadowPass = 0;
    float projectionNear = 0, projectionFar = 0;
    double textureScale[3] = {0, 0, 0};
    double textureOrigin[3] = {0, 0, 0};
    uint8_t areaLightsDrawn[kHostViews] = {};
};

extern ArtGlue artGlue;

// One pixel at (x, y) of the current render context (the first argument,
// a buffer number, is not used).
void art_putPixel(int32_t buffer, int32_t x, int32_t y, uint32_t colour);
// count pixels from (x, y) in increasing x; the pixels stay the caller's.
void art_putRow(int32_t buffer, int32_t x, int32_t y, int32_t count, const uint32_t* pixels);

// Ends the run of pixels on a target.
void art_endPixelRun(void* target);
// Sends the texture origin scaled by the texture scales (opcode 744).
void art_sendTextureOrigin();
