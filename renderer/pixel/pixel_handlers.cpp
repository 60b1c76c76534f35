// The pixel node's opcode table: each group of handlers installs its slots.
#include "pixel_node.h"
#include "pixel_textures.h"

void pixel_installHandlers(PixelHandler* table) {
    // Frame store, screen, contexts and status.
    table[OP_NODE_STATUS / 4] = pixel_statusReply;

    // Drawing state and cursor.

    // Texture bindings.

    // Triangles, lines and points.

    // Window operations and accumulation.

    // Shading layer; shadow maps.

    // Image transfers and textures.
    table[148 / 4] = PNload_texture;
}
