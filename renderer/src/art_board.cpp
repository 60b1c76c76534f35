// The board operations of the command table: the exit (slot 0), ARTinit
// (slot 1), the node status (slot 2) and the default render state (36).
#include "art_send.h"
#include "art_state.h"
#include "art_table.h"
#include "board_error.h"
#include "node_link.h"
#include "pixel_node.h"

namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void artExit() {
    NODEexit();
    pixel_endShading();
    NODEshutDown();
}

// Returns 0 on success and 2 when the node or the screen cannot be set up. The order matters: the
// node must be initialised before the first message, and the screen size must be known before slot
// 36 reads it.
int32_t ARTinit(int32_t /*table*/) {
    if (NODEinit(0) != 0) {
        ppmError_report("ARTinit: PPMinit");
        return 2;
    }
    pixel_initNode();
    artSend(OP_SYSTEM_INIT | kOpcodeHostBit);
    // A negative width asks slot 131 for the stored size or the one in PPM_SCREEN_SIZE, and also
    // resets the contexts.
    if (artCall<131>(-1, -1) != 0) return 2;
    artState.textureCount = 0;
    artCall<36>();
    return 0;
}

int32_t nodeStatus() { return NODEstatus(); }

// Goes through the command table for each setting, so the records and the node are updated
// together.
void defaultRenderState() {
    const float largestX = static_cast<float>(ARTscreen_x);
    const float largestY = static_cast<float>(ARTscreen_y);
    // ARTscreen_x and ARTscreen_y are the largest coordinates, not sizes, so this viewport covers
    // the full screen.
    artCall<134>(0, ARTscreen_x, 0, ARTscreen_y);
    artCall<137>(-1.0f, 0.0f);
    artCall<56>(3);
    artCall<69>(0, 0);
    artCall<67>(16, 16);
    artCall<58>(16, 16);
    artCall<110>(0);
    artCall<161>(0.0f);
    artCall<162>(0.0f);
    artCall<163>(0.0f);
    artCall<111>(0);
    artCall<112>(0);
    artCall<113>(0);
    artCall<114>(0);
    artCall<110>(0);
    artCall<111>(0);
    artCall<115>(1.0f, 1.0f, 1.0f);
    artCall<116>(0);
    artCall<118>(kIdentity);
    artCall<91>(0.0f, largestX, 0.0f, largestY);
    artCall<49>(0.7f, 0.7f);
    artCall<188>(0);
    artCall<37>(0);
    artCall<40>(1.0f, 1.0f, 1.0f);
    const float surface[13] = {1.0f, 1.0f, 1.0f, 0, 0, 0, 0, 0, 0, 1.0f, 0, 0, 0};
    artCall<39>(surface);
}

}  // namespace

void artBoard_install(ArtEntry* t) {
    artSlot<0>(t, artExit);
    artSlot<1>(t, ARTinit);
    artSlot<2>(t, nodeStatus);
    artSlot<36>(t, defaultRenderState);
}
