// Texture bindings, definitions and the environment map of the command
// table (slots 13, 48-51, 188).
#include "art_send.h"
#include "art_state.h"
#include "art_table.h"
#include "node_link.h"

#include <cstring>

namespace {

// Sends texture bindings, definitions and the environment map to the node, and keeps the host's
// counts in step with it. defineTexture counts in artState.textureCount, whereas file loads number
// themselves from nodeLink.nextTextureId; releaseTextures resets both.
enum : int {
    OP_LOAD_TEXTURE = 148,
    OP_BINDING = 152,
    OP_BIND_ROLE = 160,
    OP_BLEND = 168,
    OP_ALPHA_TEST = 556,
    OP_SHADING_FACE = 708,
};
constexpr int kEnvironmentRole = 4;

void bindTexture(int32_t binding) { artSend(OP_BIND_ROLE, {static_cast<uint32_t>(binding)}); }

void blend(float a, float b) {
    artState.blendA = a;
    artState.blendB = b;
    artSend(OP_BLEND, {artFloat(a), artFloat(b)});
}

// The id goes as two words, low half first, in the pixel node's order.
int32_t defineTexture(const void* idSource, int32_t limitX, int32_t limitY, int32_t originX, int32_t originY) {
    if (artState.textureCount >= kMaxTextures) return -1;
    ++artState.textureCount;
    uint64_t id = 0;
    const uintptr_t address = reinterpret_cast<uintptr_t>(idSource);
    // The pointer's own value is the id; what it points to is not read. Where pointers have 32
    // bits the upper half stays 0.
    std::memcpy(&id, &address, sizeof address);
    // Limit and origin go out in pairs by axis, unlike the parameter order.
    artSend(OP_BINDING, {static_cast<uint32_t>(id), static_cast<uint32_t>(id >> 32), static_cast<uint32_t>(limitX),
                         static_cast<uint32_t>(originX), static_cast<uint32_t>(limitY),
                         static_cast<uint32_t>(originY)});
    return NODEstatus() != 0 ? -1 : artState.textureCount;
}

void releaseTextures() {
    // Both opcodes go without words, one for the definitions and one for the loaded files, and
    // numbering then starts again at 1.
    artSend(OP_BINDING);
    artSend(OP_LOAD_TEXTURE);
    artState.textureCount = 0;
    nodeLink.nextTextureId = 1;
}

void environmentMap(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6) {
    // The node's face order differs from the argument order: face 0 takes a5 and face 3 takes a1.
    const int32_t faces[6] = {a5, a6, a2, a1, a4, a3};
    for (uint32_t face = 0; face < 6; ++face) {
        // The binding sits in the low half and the role in the high half, so binding 7 is sent as
        // 0x00040007. It precedes the message that names its face.
        artSend(OP_BIND_ROLE, {artHalves(faces[face], kEnvironmentRole)});
        artSend(OP_SHADING_FACE, {face});
    }
}

void alphaTest(int32_t on) { artSend(OP_ALPHA_TEST, {static_cast<uint32_t>(on)}); }

}  // namespace

void artTextures_install(ArtEntry* t) {
    artSlot<13>(t, environmentMap);
    artSlot<48>(t, bindTexture);
    artSlot<49>(t, blend);
    artSlot<50>(t, defineTexture);
    artSlot<51>(t, releaseTextures);
    artSlot<188>(t, alphaTest);
}
