// The pipe node's context table, context creation, selection and reset,
// and the node reset of system init (opcode 8) and context selection
// (opcode 724).
#include "pipe_context.h"

#include "drux_memory.h"
#include "node_link.h"
#include "node_print.h"
#include "pipe_clip.h"
#include "pipe_lighting.h"
#include "pipe_matrix.h"
#include "pipe_message.h"
#include "pipe_sky.h"
#include "pipe_surface.h"
#include "pipe_node.h"

#include <iterator>

PipeNode pipeNode;

namespace {

constexpr int kSubPixelSteps = 64;

// A new context: nothing is left undefined, so the first vertex after it
// never reads undefined values (P identity, kind 0, viewport and depth
// range 0).
PipeContext* createContext() {
    auto* context = static_cast<PipeContext*>(druxCalloc(1, sizeof(PipeContext)));
    if (context == nullptr) {
        nodePrint_fprintf(stderr, "Error in malloc of pipe context\n");
        return nullptr;
    }
    pipe_loadIdentity(context->P);
    context->projectionKind = PIPE_PROJECTION_PARALLEL;
    return context;
}

void systemInit() {
    pipe_resetNode();
    nodeLink_forwardToPixel();
}

void selectContextHandler() {
    const uint32_t index = pipeMessage_word(0);
    nodeLink_forwardToPixel();
    pipe_selectContext(index);
}

}  // namespace

void pipe_resetContext(PipeContext& context) {
    context.projectionDepth = 0;
    context.projectionKindDepth = 0;
    context.modelViewDepth = 0;
    pipe_loadIdentity(context.M);
    for (int k = 0; k < 9; ++k) context.N[k] = k % 4 == 0 ? 1.0f : 0.0f;
    context.normalDue = false;
    context.subPixelSteps = kSubPixelSteps;
    context.subPixelUnit = 1.0f / kSubPixelSteps;
    context.yFactor = 1.0f;
    context.viewportDepth = 0;
    // An earlier table goes, with the sample sets of its lights.
    pipe_releaseLightTable(context);
}

void pipe_initContext0() {
    if (pipeNode.contexts[0] == nullptr) pipeNode.contexts[0] = createContext();
    pipeNode.current = pipeNode.contexts[0];
    if (pipeNode.current != nullptr) pipe_resetContext(*pipeNode.current);
}

void pipe_selectContext(uint32_t index) {
    if (index >= kPipeContexts) index = 0;
    if (pipeNode.contexts[index] != nullptr) {
        pipeNode.current = pipeNode.contexts[index];
        return;
    }
    PipeContext* context = createContext();
    if (context == nullptr) {
        pipe_initContext0();
        return;
    }
    pipeNode.contexts[index] = context;
    pipeNode.current = context;
    pipe_resetContext(*context);
}

void pipe_resetNode() {
    pipeNode.internalCall = false;
    pipe_initContext0();
    for (float& c : pipeNode.ambient) c = 0.0f;
    pipeNode.faceNormalToCompute = true;
    pipeNode.secondFaceFormula = false;
    // The light table of the current context is empty after the reset.
}

void pipe_unload() {
    for (PipeContext*& context : pipeNode.contexts) {
        if (context != nullptr) pipe_releaseLightTable(*context);
        druxFree(context);
        context = nullptr;
    }
    pipe_freeSkySamples();
    pipeNode = PipeNode{};
    pipe_resetSurfaces();
    pipe_clipReset();
}

void pipe_installContextHandlers(PipeHandler* table) {
    table[OP_SYSTEM_INIT / 4] = systemInit;
    table[724 / 4] = selectContextHandler;
}
