// Lights, material and facing of the pipe node: the light table of the
// current context with the lists of switched-on lights, the definitions
// and switches, the lighting routines for parallel and perspective views,
// face normals, back-facing tests, culling and two-sided flips.
#pragma once

#include <cstdint>

struct SkySampleSet;

// Light kinds.
enum PipeLightKind : int16_t {
    PIPE_LIGHT_FREE = -1,
    PIPE_LIGHT_DIRECTIONAL = 1,
    PIPE_LIGHT_POINT = 2,
    PIPE_LIGHT_BEAM = 3,
    PIPE_LIGHT_CONE = 5,
};

struct LightEntry {
    int16_t on;
    int16_t kind;
    float vector[3];     // kind 1: half vector H; else the eye-space position
    float direction[3];  // kinds 1, 3, 5: eye-space unit direction D
    float colour[3];
    float exponent;
    float diffuseProduct[3];
    float specularProduct[3];
    float attenuation;   // k; 0 means none
    float cosInner, cosOuter, coneFactor;
    LightEntry* next;
    LightEntry* previous;
    SkySampleSet* samples;
    float ground[3];
    float groundProduct[3];
    float sky[3];
    float skyProduct[3];
};

// Light indices from this on are refused.
constexpr int kPipeLightLimit = 4096;

// The list of a kind (0-3 for kinds 1, 2, 3, 5), or -1.
int pipe_lightList(int kind);
// Grows the current context's table to index + 10 entries when index lies
// beyond it; false (table kept) when index is refused or memory is short.
bool pipe_growLightTable(int index);
// Switches entry on (at the head of its kind's list) or off.
void pipe_linkLight(LightEntry& entry, bool on);
// Frees every light of the context (sample sets released) and its table.
void pipe_releaseLightTable(struct PipeContext& context);

// max(0, u . v).
float pipe_clampedDot(const float* u, const float* v);
// The lit colour (0-255 per channel) of unit normal n at eye position p.
void pipe_lightParallel(const float* n, const float* p, float* colour);
void pipe_lightPerspective(const float* n, const float* p, float* colour);
// By the node's current lighting routine.
void pipe_lightPoint(const float* n, const float* p, float* colour);
// Lights count vertices (position, then the unit normal) that lie stride
// words apart; colour i goes to colours + i x colourStride (it may take
// the place of vertex i's normal).  The colours pipe_lightPoint gives,
// four vertices at a time.
void pipe_lightEach(const float* vertices, int stride, int count, float* colours, int colourStride);
// Normalises the normals (words 3-5) of count vertices stride words apart
// and lights them, each colour taking its normal's place: the colours of
// pipe_normalize, then pipe_lightEach.
void pipe_lightInPlace(float* vertices, int stride, int count);

// Face normal of A, B, E by the current formula.
void pipe_faceNormal(const float* a, const float* b, const float* e, float* out);
// Whether face normal f faces away (p: the first vertex, eye space).
bool pipe_isBackFacing(const float* f, const float* p);

// The lighting steps of primitive handlers, over the node-wide vertex
// count and size (eye-space x y z, normal at words 3-5).  Each gives false
// when the polygon is dropped.
bool pipe_lightFacet(const float* vertices, float* colour);
bool pipe_lightVertices(float* vertices);
bool pipe_cullOrFlipFacet(const float* vertices);
bool pipe_cullOrFlipVertices(float* vertices);

// Whether set belongs to a kind-1 light of one of the node's contexts.
bool pipe_ownsSkySamples(const SkySampleSet* set);

// Recomputes the products of every defined light and the ambient product.
void pipe_updateLightProducts();
