// The pipe node's opcode table: each group of handlers installs its slots.
#include "pipe_node.h"


void pipe_installHandlers(PipeHandler* table) {
    // Contexts and model-view matrices.
    pipe_installContextHandlers(table);
    pipe_installModelViewHandlers(table);

    // Projection, viewport and depth range.
    pipe_installProjectionHandlers(table);
    pipe_installViewportHandlers(table);

    // Lighting, materials and facing; sky samples.
    pipe_installLightingHandlers(table);

    // Primitives, vertex formats and strips.
    pipe_installPrimitiveHandlers(table);
    pipe_installStripHandlers(table);

    // Surface iterators.
    pipe_installSurfaceHandlers(table);
}
