// The drawing-state values the shading layer reads: the blend factor with
// its setter (the material message changes it), the depth clear value and
// the current context's depth cue.
#pragma once

struct DepthCue {
    float nearDepth, farDepth;
    float nearValue, farValue;
    float colour[3];  // 0-1
    float slope;
};

float pixel_blendFactor();
void pixel_setBlendFactor(float f);
float pixel_depthClearValue();
void pixel_setDepthClearValue(float value);
const DepthCue& pixel_depthCue();
// Near depth, far depth, near value, far value, red, green, blue; the
// slope follows (0 when the depths are equal).
void pixel_setDepthCue(const float* words);
