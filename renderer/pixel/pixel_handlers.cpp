// The pixel node's opcode table: each group of handlers installs its slots.
#include "pixel_frame.h"
#include "pixel_lines_state.h"
#include "pixel_node.h"
#include "pixel_shading.h"
#include "pixel_samplers.h"
#include "pixel_state.h"
#include "pixel_textures.h"
#include "pixel_transfer.h"
#include "pixel_triangles.h"
#include "pixel_window.h"

void pixel_installHandlers(PixelHandler* table) {
    // Frame store, screen, contexts and status.
    table[16 / 4] = PNput_screen;
    table[20 / 4] = PNdouble_buff;
    table[24 / 4] = pixel_swapBuffers;
    table[96 / 4] = pixel_setWindow;
    table[192 / 4] = pixel_timing;
    table[724 / 4] = pixel_selectContextMessage;
    table[OP_NODE_STATUS / 4] = pixel_statusReply;

    // Drawing state and cursor.
    pixel_installDrawingState(table);

    // Texture bindings.
    pixel_installBindingHandlers(table);

    // Triangles, lines and points.
    pixel_installTriangleHandlers(table);
    pixel_installLineHandlers(table);

    // Window operations and accumulation.
    pixel_installWindowOperations(table);

    // Shading layer; shadow maps.
    pixelShading_install(table);

    // Image transfers and textures.
    table[148 / 4] = PNload_texture;
    pixel_installTransfers(table);
    pixel_installImageFiles(table);
}
