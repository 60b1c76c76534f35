// The pixel node's shading layer: its copy of the lights of each pixel
// context with the four lists of switched-on lights, the node-wide
// ambient colour, material and shading flags, the frame start, the shadow
// maps with their pass, filter and transfers, and the shaded spans of the
// per-pixel triangle modes.
#pragma once

#include "board_message.h"

#include <cstdint>

struct PixelContext;
struct SkySampleSet;

enum PixelLightKind : int16_t {
    PIXEL_LIGHT_FREE = -1,
    PIXEL_LIGHT_DIRECTIONAL = 1,
    PIXEL_LIGHT_POINT = 2,
    PIXEL_LIGHT_BEAM = 3,
    PIXEL_LIGHT_CONE = 5,
};

struct PixelLight {
    int16_t on;
    int16_t kind;
    float direction[3];
    float position[3];
    float colour[3];
    float beamExponent;
    float diffuseProduct[3];   // colour x diffuse x 255
    float specularProduct[3];  // colour x specular x 255
    float attenuation;         // k; 0 means none
    float cosInner, cosOuter, coneFactor;
    int32_t shadowFlag;        // 32 x the value of opcode 684
    float shadowMatrix[16];    // row by row
    int32_t shadowMapId;       // 0: none (a shared map has none)
    float mapWidth, mapHeight;
    float depthOffset, depthScale;
    float* shadowMap;          // mapWidth x mapHeight depths, or null
    const SkySampleSet* samples;
    PixelLight* next;
    PixelLight* previous;
    float ground[3], groundProduct[3];
    float sky[3], skyProduct[3];
};

// Shading flag bits (opcode 720).
enum ShadingFlag : uint32_t {
    SHADE_LIGHTING = 0x8,
    SHADE_SHADOWS = 0x20,
    SHADE_BUMP_NEAREST = 0x40,
    SHADE_DIFFUSE_NEAREST = 0x80,
    SHADE_BUMP_FILTERED = 0x200,
    SHADE_DIFFUSE_FILTERED = 0x400,
    SHADE_THIRD_SAMPLER = 0x800,
    SHADE_DEPTH_CUE = 0x4000,
    SHADE_MIP_MAPS = 0x2000000,
    SHADE_SHADOW_PASS = 0x20000000,
    SHADE_NO_DEPTH_WRITE = 0x40000000,
};
constexpr uint32_t kShadeTextureBits = 0x6c0;

constexpr int kShadowMaps = 32;
// Largest side of a shadow map.
constexpr int kShadowMapLimit = 8192;
// Light indices from this on are refused (as by the pipe node).
constexpr int kPixelLightLimit = 4096;

struct PixelShading {
    float ambientColour[3];
    float ambientTerm[3];
    float material[12];      // ambient, diffuse, specular, exponent, transparency, spare
    float coefficients[9];   // the nine coefficients x 255
    bool specularOn;
    uint32_t flags15;        // the flags of mode 15
    uint32_t flags14;        // without the texture bits
    float bumpS[3], bumpT[3];
    bool eyeDepth;           // depth source: eye distance (shadow pass)
    // Shadow maps.
    int32_t mapIds[kShadowMaps];
    int mapsInUse;
    int32_t idCounter;
    int32_t accumulatorId;
    int filterKernel;
    bool filterFiltered;
    int filterBorder;
    float filterWeight;
    float stagedMatrix[16];
    // The shadow pass: the depth buffer it replaced.
    bool passActive;
    int32_t passSize;
    float* savedDepth;
    int32_t savedDepthRowBytes, savedDepthStride, savedDepthOffset;
    // Map transfers to and from the host.
    const float* readMap;
    int64_t readPosition, readRemaining;
    int32_t readChunk;
    float* writeMap;
    int64_t writePosition, writeRemaining;
};

extern PixelShading pixelShading;

// The light table of a context as lights, and its lists (kinds 1, 2, 3, 5).
PixelLight* pixel_lights(PixelContext* context);
PixelLight*& pixel_lightList(PixelContext* context, int list);
// The list of a kind (0-3), or -1 for any other kind.
int pixel_lightListOf(int kind);
// Grows the current context's table to index + 10 slots when index lies
// beyond it; false (table kept, status 11) when that is impossible.
bool pixel_growLightTable(int index);
// Switches a light on (head of its kind's list) or off.
void pixel_switchLight(PixelLight& light, bool on);
// Frees a context's lights, their maps and the table (context release).
void pixel_releaseLights(PixelContext* context);
// Recomputes the ambient term and every defined light's products.
void pixel_updateProducts();

// Frees a light's own map (one it shares is only dropped); lights and
// transfers that use the freed map drop it too.
void pixel_releaseMap(PixelLight& light);
// Frees every light's map, clears the ids and the count.
void pixel_releaseShadowMaps();
// Ends an active shadow pass: the saved depth buffer comes back.
void pixel_endShadowPass();
// The shadow factor of light at eye-space point p (0 to 1).
float pixel_shadowFactor(const PixelLight& light, const float* p);
// Shading layer state as after module start (filter, ids, flags).
void pixelShading_start();

// Opcode handlers.
void pixel_frameStart(NodeMessage* message);
void pixel_defineLight(NodeMessage* message);
void PAmodify_light(NodeMessage* message);
void pixel_ambientColour(NodeMessage* message);
void pixel_material(NodeMessage* message);
void pixel_contextMatrix(NodeMessage* message);
void pixel_acceptedOpcode(NodeMessage* message);
void pixel_bumpAxes(NodeMessage* message);
void pixel_shadingFlags(NodeMessage* message);
void pixel_shadowFilter(NodeMessage* message);
void pixel_shadowSelect(NodeMessage* message);
void PAcreate_shadow_map(NodeMessage* message);
void pixel_shadowPassEnd(NodeMessage* message);
void pixel_shadowMatrix(NodeMessage* message);
void pixel_shadowRead(NodeMessage* message);
void pixel_shadowWrite(NodeMessage* message);
// Triangle modes 14 and 15 (opcodes 336 and 340); the set-up words of
// either mode (the mode table's entries draw through the same walk).
void pixel_shadedTriangle(NodeMessage* message);
void pixel_shadeTriangle(const uint32_t* words, int wordCount, bool mode15);

// Installs the handlers of the shading layer and the shadow maps.
void pixelShading_install(PixelHandler* table);
