// The drawing-state values the shading layer reads, kept here until the
// drawing-state messages own them: blend factor, depth clear value and the
// depth cue.
#include "pixel_drawing_inputs.h"

namespace {

float blendFactor = 0.0f;
float depthClear = 0.0f;
DepthCue depthCue{};

}  // namespace

float pixel_blendFactor() { return blendFactor; }
void pixel_setBlendFactor(float f) { blendFactor = f; }
float pixel_depthClearValue() { return depthClear; }
void pixel_setDepthClearValue(float value) { depthClear = value; }
const DepthCue& pixel_depthCue() { return depthCue; }

void pixel_setDepthCue(const float* words) {
    depthCue.nearDepth = words[0];
    depthCue.farDepth = words[1];
    depthCue.nearValue = words[2];
    depthCue.farValue = words[3];
    for (int c = 0; c < 3; ++c) depthCue.colour[c] = words[4 + c];
    const float span = depthCue.farDepth - depthCue.nearDepth;
    depthCue.slope = span != 0.0f ? (depthCue.farValue - depthCue.nearValue) / span : 0.0f;
}
