// The host glue's state, the drawing target and host output slots (195 to
// 197) and the pixel output adapters.
#include "art_glue.h"
#include "glistova.h"

#include "art_send.h"
#include "art_state.h"
#include "art_table.h"
#include "node_link.h"
#include "vennadok.h"

// Places pixels given relative to the current viewport onto the host's drawing target. Slot 195
// stores that target in the shared artGlue, and art_putPixel and art_putRow read it on later
// calls, adding the viewport's x0 and y0 to reach screen positions.
ArtGlue artGlue;

extern "C" {
DLM_EXPORT int32_t dlmARTgorvexInfo = 0;
DLM_EXPORT void* dlmARTrender_gwP = nullptr;
}

namespace {

constexpr int OP_TEXTURE_ORIGIN = 744;

void* setDrawingTarget(void* target) {
    artGlue.drawingTarget = target;
    return target;
}

void setHostOutput(int32_t on) { nodeLink.hostOutput = on; }
int32_t hostOutput() { return nodeLink.hostOutput; }

const ViewportRecord& currentViewport() { return artState.viewports[artState.current]; }

}  // namespace

void art_putPixel(int32_t /*buffer*/, int32_t x, int32_t y, uint32_t colour) {
    const ViewportRecord& v = currentViewport();
    zelPixel_setByRGB(artGlue.drawingTarget, x + v.x0, y + v.y0, &colour);
}

void art_putRow(int32_t /*buffer*/, int32_t x, int32_t y, int32_t count, const uint32_t* pixels) {
    if (count <= 0) return;
    const ViewportRecord& v = currentViewport();
    // The row is given by its first and last column, both included, hence the - 1: a start at
    // column 10 with count 4 covers 10 to 13.
    zelDither_drawClipRowRGB(artGlue.drawingTarget, x + v.x0, x + v.x0 + count - 1, y + v.y0, pixels);
}

void art_endPixelRun(void* target) {
    const uint32_t black = 0;
    // The -1 goes out as it is, with no viewport offset, and to the target passed in rather than
    // artGlue.drawingTarget.
    zelPixel_setByRGB(target, 0, -1, &black);
}

void art_sendTextureOrigin() {
    uint32_t words[3];
    for (int i = 0; i < 3; ++i) {
        words[i] = artFloat(static_cast<float>(artGlue.textureScale[i] * artGlue.textureOrigin[i]));
    }
    artSendWords(OP_TEXTURE_ORIGIN, words, 3);
}

void artGlue_install(ArtEntry* t) {
    artSlot<195>(t, setDrawingTarget);
    artSlot<196>(t, setHostOutput);
    artSlot<197>(t, hostOutput);
}
