// The pixel node's opcode table: each group of handlers installs its slots.
#include "pixel_node.h"

void pixel_installHandlers(PixelHandler* table) {
    (void)table;
    // Frame store, screen, contexts and status.

    // Drawing state and cursor.

    // Texture bindings.

    // Triangles, lines and points.

    // Window operations and accumulation.

    // Shading layer; shadow maps.

    // Image transfers and textures.
}
