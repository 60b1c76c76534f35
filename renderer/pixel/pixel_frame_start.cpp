// The shading layer's frame start (opcode 8), its state at module start,
// and the slots it serves in the pixel node's opcode table.
#include "pixel_frame.h"
#include "pixel_samplers.h"
#include "pixel_shading.h"
#include "pixel_textures.h"
#include "pixel_triangles.h"
#include "pixel_window.h"

#include <algorithm>
#include <iterator>

namespace {

// Shadow-map ids come after the texture objects' ids.
constexpr int32_t kFirstShadingId = kFirstObjectId + kNodeMemoryObjects;

// Hands each shadow map the next id. The counter is raised before use, so the first id after
// pixelShading_start is kFirstShadingId + 1.
void drawMapIds() {
    for (int32_t& id : pixelShading.mapIds) id = ++pixelShading.idCounter;
    pixelShading.mapsInUse = 0;
}

}  // namespace

void pixelShading_start() {
    pixelShading = PixelShading{};
    // Must follow the reset above, which would overwrite it, and precede drawMapIds, which counts
    // on from it.
    pixelShading.idCounter = kFirstShadingId;
    pixelShading.filterKernel = 1;
    pixelShading.filterWeight = 1.0f;
    drawMapIds();
    pixelShading.accumulatorId = ++pixelShading.idCounter;
}

// Puts the shading state back to its frame defaults. The context is selected first because the
// light clearing below works on whatever pixel_context() returns; lights of other contexts are not
// touched here.
void pixel_frameStart(NodeMessage* /*message*/) {
    // The pipe's reset makes its context 0 current: the pixel side follows.
    pixel_selectContext(0);
    pixel_resetTriangleModes();
    pixelBindings_release();
    pixel_endShadowPass();
    pixel_releaseShadowMaps();
    std::fill(std::begin(pixelShading.ambientColour), std::end(pixelShading.ambientColour), 0.0f);
    std::fill(std::begin(pixelShading.ambientTerm), std::end(pixelShading.ambientTerm), 0.0f);
    PixelContext* ctx = pixel_context();
    PixelLight* lights = pixel_lights(ctx);
    for (int i = 0; i < ctx->lightCount; ++i) {
        lights[i] = PixelLight{};
        lights[i].kind = PIXEL_LIGHT_FREE;
    }
    // The list heads are cleared along with the lights, so no list still leads to an entry that
    // was just reset.
    for (int list = 0; list < 4; ++list) pixel_lightList(ctx, list) = nullptr;
    pixelShading.eyeDepth = false;
    // Drawn after pixel_releaseShadowMaps, which thus runs with the old ids still in place. The
    // counter is not set back here, so the new ids differ from the last frame's.
    drawMapIds();
    window_releaseAccumulator();
    pixelShading.accumulatorId = ++pixelShading.idCounter;
}

// Slots are indexed by opcode / 4, so opcodes 580 to 592 fill slots 145 to 148.
void pixelShading_install(PixelHandler* table) {
    table[8 / 4] = pixel_frameStart;
    for (int opcode : {580, 584, 588, 592}) table[opcode / 4] = pixel_defineLight;
    table[596 / 4] = PAmodify_light;
    table[600 / 4] = pixel_ambientColour;
    table[604 / 4] = pixel_material;
    table[700 / 4] = pixel_contextMatrix;
    for (int opcode : {708, 712}) table[opcode / 4] = pixel_acceptedOpcode;
    table[716 / 4] = pixel_bumpAxes;
    table[720 / 4] = pixel_shadingFlags;
    table[680 / 4] = pixel_shadowFilter;
    table[684 / 4] = pixel_shadowSelect;
    table[688 / 4] = PAcreate_shadow_map;
    table[692 / 4] = pixel_shadowPassEnd;
    table[696 / 4] = pixel_shadowMatrix;
    table[736 / 4] = pixel_shadowRead;
    table[740 / 4] = pixel_shadowWrite;
    // pixel_installHandlers runs this after the triangle handlers' install, so these entries
    // replace whatever that put in slots 84 and 85.
    table[336 / 4] = pixel_shadedTriangle;
    table[340 / 4] = pixel_shadedTriangle;
}
