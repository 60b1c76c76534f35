// The pixel node's start-up and shut-down as the node link and the command
// layer call them (pixel_initNode with the environment switches), its
// parameter block.
#include "pixel_frame.h"
#include "pixel_node.h"
#include "pixel_shading.h"
#include "pixel_lines_state.h"
#include "pixel_samplers.h"
#include "pixel_state.h"
#include "pixel_triangles.h"
#include "pixel_textures.h"
#include "pixel_transfer.h"
#include "pixel_window.h"

#include "board_environment.h"
#include "node_link.h"
#include "node_print.h"

#include <cstring>
#include <string>

namespace {

// Starts and stops the pixel node by calling its parts in a fixed order, and applies two
// environment switches. Start-up first releases what an earlier run may have left, then resets the
// modes and sets up frame store, memory and shading. The order matters where one part still reads
// another's data.
uint8_t parameterBlock[kPixelParameterBlockBytes];
bool textureDebug = false;

}  // namespace

void pixelNode_startUp(int flagWord) {
    // Also ends an open shadow pass, so the frame store has its own depth buffer back before it is
    // started again.
    pixel_releaseShadowMaps();
    pixelTextures_release();
    cursor_release();
    drawingState_reset();
    pixel_selectLineSet(0);
    pixel_selectPointRoutine(0);
    pixelBindings_release();
    pixel_resetTriangleModes();
    transfer_reset();
    frameStore_start(flagWord);
    pixelMemory_create();
    pixelShading_start();
    pixel_setStatus(0);
}

void pixelNode_exit() {
    // Needs the contexts' light tables to find the maps, so it must run before
    // pixelContexts_release.
    pixel_releaseShadowMaps();
    pixelTextures_release();
    window_releaseAccumulator();
    cursor_release();
    drawingState_release();
    frameStore_stop();
    pixelBindings_release();
    pixelContexts_release();
    pixelMemory_release();
}

void pixelNode_shutDown() { pixelNode_exit(); }

void pixel_initNode() {
    std::string value;
    if (boardEnvironment_read("ART_WRITE", value)) {
        // The first character after blanks decides: " no" turns host output off, while a value
        // starting with 1 leaves it as it is.
        const size_t first = value.find_first_not_of(" \t");
        const char c = first == std::string::npos ? '\0' : value[first];
        if (c == '0' || c == 'N' || c == 'n') {
            nodeLink.hostOutput = 0;
            nodePrint_printf(" No output \n");
        }
    }
    // Only the result of the read counts, not the text of the value.
    textureDebug = boardEnvironment_read("ART_TEXTURE_DEBUG", value);
    pixel_selectContext(0);
    pixel_startTiming();
}

bool pixel_textureDebug() { return textureDebug; }

void pixel_endShading() {
    uint32_t report = 1;
    // The message points at a local word, so it is valid only during this call.
    NodeMessage message{1, 192, &report};
    pixel_timing(&message);
    pixel_releaseShadowMaps();
}

uint8_t* pixel_parameterBlock() { return parameterBlock; }

void pixel_defaultParameters(uint8_t* block) { std::memset(block, 0, kPixelParameterBlockBytes); }
