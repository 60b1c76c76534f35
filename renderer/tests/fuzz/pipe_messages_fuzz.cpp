// Fuzz target of the pipe node's message handlers: any bytes as a run of
// messages (opcode: 2 bytes, word count: 1 byte, then the words, little
// endian), each dispatched through the pipe table with the pixel node's
// table taking what the pipe forwards; then a few vertex transforms, clips
// and set-ups over the state the messages left.
#include "board_message.h"
#include "pipe_clip.h"
#include "pipe_context.h"
#include "pipe_lighting.h"
#include "pipe_setup.h"
#include "pipe_transform.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

void sink(NodeMessage*) {}

uint32_t word(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Runs one vertex through the transforms, lighting, clipping and set-up.
void drawWith(const uint32_t* words) {
    if (pipeNode.current == nullptr) return;
    float v[3][7];
    for (int i = 0; i < 21; ++i) std::memcpy(&v[i / 7][i % 7], &words[i % 16], 4);
    pipeNode.vertexCount = 3;
    pipeNode.vertexSize = 24;
    float eye[3][6], clip[16 * 7], work[16 * 7], window[16 * 6], lit[3][6];
    pipe_transformPositionsNormals(&v[0][0], &eye[0][0]);
    std::memcpy(lit, eye, sizeof lit);
    pipe_lightVertices(&lit[0][0]);
    float colour[3];
    pipeNode.vertexSize = 24;
    pipeNode.vertexCount = 3;
    pipe_lightFacet(&eye[0][0], colour);
    pipeNode.vertexSize = 24;
    pipeNode.vertexCount = 3;
    pipe_applyProjection(&eye[0][0], clip);
    pipe_needsClip(clip, work, 16);
    if (pipeNode.vertexCount < 3) return;
    if (pipe_mapToWindowSnapped(clip, window) == 0) pipe_sendFan(window, 308, 3);
    pipe_sendLineZ(window, window + 6);
    pipe_sendLine(window, window + 6);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (int slot = 0; slot < kOpcodeSlots; ++slot) pixelOpcodeTable[slot] = sink;
    uint32_t words[256] = {};
    size_t at = 0;
    while (at + 3 <= size) {
        const uint16_t opcode = static_cast<uint16_t>((data[at] | data[at + 1] << 8) & 0x7ffc);
        const int count = data[at + 2] % 33;
        at += 3;
        int n = 0;
        for (; n < count && at + 4 <= size; ++n, at += 4) words[n] = word(data + at);
        // Slot 0 (system commands) belongs to the board, not the pipe.
        if (opcode < 4) continue;
        nodeMessage = {static_cast<int16_t>(n), opcode, words};
        pipe_dispatch();
    }
    drawWith(words);
    pipe_unload();
    return 0;
}
