// The pipe node's per-context state (PipeContext with its viewport record)
// and the node-wide state every context shares, with the context table,
// selection, the context reset and the node reset at system init.
#pragma once

#include <cstdint>

constexpr int kPipeContexts = 32;
constexpr int kPipeStackDepth = 32;

// The current viewport and depth range with the scales and centres of the
// window mapping.
struct ViewportRecord {
    int16_t x0, x1;  // window x range (word 0: low half x0, high half x1)
    int16_t y0, y1;  // window y range (word 1)
    float nearZ, farZ;
    float sX, sY, sZ;
    float cX, cY, cZ;
};

// One light of the light table (the lighting code defines it).
struct LightEntry;

// Projection kinds; the kind chooses the lighting routine.
enum PipeProjectionKind : int32_t {
    PIPE_PROJECTION_PARALLEL = 0,
    PIPE_PROJECTION_PERSPECTIVE = 1,
};

enum PipeLightingRoutine {
    PIPE_LIGHTING_PARALLEL,
    PIPE_LIGHTING_PERSPECTIVE,
};

struct PipeContext {
    float modelViewStack[kPipeStackDepth][16];
    int modelViewDepth;  // entries in use
    float M[16];         // model-view matrix, row by row
    float N[9];          // normal matrix: inverse transpose of M's upper 3x3
    int32_t lightCapacity;
    LightEntry* lightTable;
    LightEntry* lightLists[4];  // switched-on lights of kinds 1, 2, 3 and 5
    float projectionStack[kPipeStackDepth][16];
    int32_t projectionKindStack[kPipeStackDepth];
    int32_t projectionKind;
    int projectionDepth;
    int projectionKindDepth;
    float P[16];
    ViewportRecord viewportStack[kPipeStackDepth];
    int viewportDepth;
    ViewportRecord viewport;
    float yFactor;
    int32_t subPixelSteps;
    float subPixelUnit;
    // Rows 0-2 of M at its last invertible update, and whether N is still
    // to be computed from them (pipe_normal_matrix.h).
    float normalSource[12];
    bool normalDue;
};

// What every context shares.
struct PipeNode {
    PipeContext* contexts[kPipeContexts]{};
    PipeContext* current{};
    // Set while the surface driver calls a primitive handler with vertices
    // that are not in the current message.
    bool internalCall{};
    float ambient[3]{};
    PipeLightingRoutine lighting = PIPE_LIGHTING_PERSPECTIVE;
    // Material (ambient, diffuse, specular coefficients, exponent, two
    // words for the pixel node) and the ambient product.
    float material[12]{};
    float ambientProduct[3]{};
    // The direct weight of every kind-1 light.
    float directWeight = 1.0f;
    float sunFactors[3]{};
    float groundFactors[3]{};
    uint32_t skySwitches{};  // opcode 748: cell extents, ground term separate
    bool blending{};         // the pixel node's blending switch (opcode 184)
    bool specularOn{};
    bool attenuationOn{};
    bool cullOn{};
    bool twoSidedOn{};
    bool secondFaceFormula{};
    float faceNormal[3]{};
    bool faceNormalToCompute = true;
    uint32_t packedColour{};  // bytes r, g, b, a
    // Bits 1 (lines with depth) and 2 (depth on) of opcode 124.
    uint32_t modeBits{};
    // The primitive being processed: vertex count and vertex size in bytes.
    int vertexCount{};
    int vertexSize{};
    // Primitive modes: shading type (0-3) with its extras and tangent
    // switch (opcode 176), mesh kind (664), vertex-format flags (668), the
    // word of opcode 616 (the strips' first face-normal formula), the
    // vertex count of the previous mesh row, and the current point of a
    // polyline (window x y z of the last end point).
    int shadingType{};
    uint32_t modeExtras{};
    bool tangentSwitch{};
    uint32_t meshKind{};
    uint32_t vertexFormat{};
    uint32_t faceFormulaWord{};
    int previousRowCount{};
    float currentPoint[3]{};

    // Values kept by the store opcodes for the stored modelling opcodes.
    float storedTranslation[3]{};
    float storedScale[3]{};
    float storedSine[3]{};
    float storedCosine[3]{};
};

extern PipeNode pipeNode;

constexpr uint32_t kPipeModeLinesWithDepth = 1u << 1;
constexpr uint32_t kPipeModeDepth = 1u << 2;

// Resets a context: stacks empty, M and N identity, viewport state reset,
// light table empty.  P, the kind and the viewport values are the caller's.
void pipe_resetContext(PipeContext& context);
// Creates context 0 when needed, makes it current and resets it; without
// memory the node has no current context.
void pipe_initContext0();
// Selects context index (above 31 means 0), creating it on first use.
void pipe_selectContext(uint32_t index);
// The node reset of system init.
void pipe_resetNode();
// Releases every context (with its light table and the sample sets) and
// returns the node to its state at load: the pipe node's exit, for the
// board's exit and the module's unload.
void pipe_unload();
