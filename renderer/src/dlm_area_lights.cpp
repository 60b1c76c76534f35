// dlmARTrenderAreaLights: the design's area lights drawn into one host view
// as lit triangles, once per view until the light switch clears the flags.
#include "art_glue.h"
#include "glistova.h"
#include "art_send.h"
#include "art_state.h"
#include "art_table.h"
#include "vennadok.h"

#include <cmath>

namespace {

constexpr int32_t kAreaLight = 4;
constexpr int32_t kOnInFlaggedViews = 2;
constexpr uint32_t kViewDrawsFlaggedLights = 1u << 12;

// One light as a triangle of corner - q with the colour over the divisor.
void drawLight(const ZelDesignLight& light, const ZelDPoint3d& q) {
    const double k = 1.0 / light.divisor;
    const float colour[3] = {static_cast<float>(light.colour[0] * k), static_cast<float>(light.colour[1] * k),
                             static_cast<float>(light.colour[2] * k)};
    float vertices[18];
    for (int c = 0; c < 3; ++c) {
        const ZelDPoint3d& corner = light.corners[c];
        vertices[c * 6] = static_cast<float>(corner.x - q.x);
        vertices[c * 6 + 1] = static_cast<float>(corner.y - q.y);
        vertices[c * 6 + 2] = static_cast<float>(corner.z - q.z);
        for (int i = 0; i < 3; ++i) vertices[c * 6 + 3 + i] = colour[i];
    }
    artCall<33>(3, vertices);
}

// Lights without corners, or with a divisor that gives no finite colour,
// are not drawn.
bool drawable(const ZelDesignLight& light) {
    return light.corners != nullptr && light.divisor != 0.0 && std::isfinite(light.divisor);
}

}  // namespace

extern "C" DLM_EXPORT int32_t dlmARTrenderAreaLights(int32_t view) {
    if (view < -1 || view >= kHostViews) return 0;
    void* previousTarget = artGlue.drawingTarget;
    const int previousContext = artState.current;
    if (view == -1 || artGlue.areaLightsDrawn[view] != 0) return 1;
    void* window = zelWindow_viewWindowGet(view);
    if (window == nullptr) return 0;
    if (artGlue.shadowPass != 0) return 1;

    artGlue.areaLightsDrawn[view] = 1;
    artGlue.drawingTarget = window;
    if (previousTarget != nullptr && previousTarget != window) art_endPixelRun(previousTarget);
    if (view != artState.current) artCall<133>(view);

    ZelDPoint3d q{};
    zelView_getInfoFromWindow(nullptr, nullptr, nullptr, nullptr, nullptr, &q, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, window);
    const bool flaggedView = (tcbP->views[view].viewFlags & kViewDrawsFlaggedLights) != 0;
    for (const ZelDesignLight* light = *render_designLightPP; light != nullptr; light = light->next) {
        if (light->type != kAreaLight || light->onState == 0) continue;
        if (light->onState == kOnInFlaggedViews && !flaggedView) continue;
        if (drawable(*light)) drawLight(*light, q);
    }

    art_endPixelRun(window);
    artGlue.drawingTarget = previousTarget;
    if (artState.current != previousContext) artCall<133>(previousContext);
    return 1;
}
