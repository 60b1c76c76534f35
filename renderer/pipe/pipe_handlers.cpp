// The pipe node's opcode table: each group of handlers installs its slots.
#include "pipe_node.h"

void pipe_installHandlers(PipeHandler* table) {
    (void)table;
    // Contexts and model-view matrices.

    // Projection, viewport and depth range.

    // Lighting, materials and facing; sky samples.

    // Primitives, vertex formats and strips.

    // Surface iterators.
}
