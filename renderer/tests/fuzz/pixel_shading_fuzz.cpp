// Fuzz target of the pixel node's shading layer and shadow maps: any bytes
// as a run of messages (opcode choice: 1 byte, word count: 1 byte, then the
// words, little endian) handed to the shading, shadow-map and shaded-span
// handlers on a small screen with a depth buffer, texture bindings of a
// small texel block of the target's own, roles and texture blend; then the
// shaded triangles of both modes over the state they leave.
#include "board_message.h"
#include "node_link.h"
#include "pixel_frame.h"
#include "pixel_node.h"
#include "pixel_samplers.h"
#include "pixel_shading.h"
#include "pipe_setup.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr uint16_t kOpcodes[] = {8,   16,  580, 584, 588, 592, 596, 600, 604, 680, 684, 688, 692,
                                 696, 700, 708, 712, 716, 720, 724, 736, 740, 336, 340,
                                 152, 160, 168};
constexpr int kOpcodeCount = sizeof kOpcodes / sizeof kOpcodes[0];

// The texels every binding definition names (caller memory), 4 x 4.
uint32_t texels[16] = {0x80808080u, 0x10203040u, 0xFF00FF00u, 0x00FF00FFu, 0x64646464u, 0x01020304u,
                       0xFFFFFFFFu, 0x00000000u, 0x7F7F7F7Fu, 0x80FF8000u, 0x12345678u, 0x9ABCDEF0u,
                       0x0F0F0F0Fu, 0xF0F0F0F0u, 0x55AA55AAu, 0xAA55AA55u};

uint32_t word(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void send(uint16_t opcode, int count, uint32_t* words) {
    NodeMessage message{static_cast<int16_t>(count), opcode, words};
    pixelOpcodeTable[opcode / 4](&message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (NODEinit(0) != 0) return 0;
    pixel_initNode();
    uint32_t screen[2] = {64u | 0x8000u | 48u << 16, 64u | 48u << 16};
    send(16, 2, screen);
    PNalloc_buffer(BUF_FRAME | BUF_DEPTH);
    uint32_t words[64] = {};
    size_t at = 0;
    while (at + 2 <= size) {
        const uint16_t opcode = kOpcodes[data[at] % kOpcodeCount];
        const int count = data[at + 1] % 41;
        at += 2;
        int n = 0;
        for (; n < count && at + 4 <= size; ++n, at += 4) words[n] = word(data + at);
        // Screens and maps stay small, so that a run stays fast.
        if (opcode == 16 && n >= 2) {
            words[0] &= 0x00FF80FFu;
            words[1] &= 0x00FF00FFu;
        }
        if (opcode == 152 && n >= 6) {
            const auto id = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(texels));
            words[0] = static_cast<uint32_t>(id);
            words[1] = static_cast<uint32_t>(id >> 32);
            words[2] = 1 + words[2] % 4;
            words[4] = 1 + words[4] % 4;
            words[3] = words[5] = 0;
        } else if (opcode == 152) {
            n = 0;  // releases every binding
        }
        if (opcode == 688 && n >= 2) words[1] = static_cast<uint32_t>(static_cast<int32_t>(words[1]) % 300);
        if ((opcode == 580 || opcode == 584 || opcode == 596 || opcode == 688) && n >= 1) words[0] %= 64;
        send(opcode, n, words);
    }
    send(336, 34, words);
    send(340, 40, words);
    // A mode-15 triangle across the screen, textured when the run left
    // bindings and texture flags.
    const float a[12] = {2, 2, 0.5f, 0, 0, 1, -0.5f, 0, 0, 0, -5, 1};
    const float b[12] = {60, 5, 0.5f, 0, 0.6f, 0.8f, 2.5f, 0.25f, 1, 0, -5, 1};
    const float c[12] = {30, 45, 0.5f, 0.6f, 0, 0.8f, 0.75f, 3, 0, 1, -5, 1};
    float setup[kPipeTriangleSetupWords];
    const int n = pipe_setupTriangle(a, b, c, setup, 9, true);
    std::memcpy(words, setup, sizeof setup);
    send(340, n, words);
    NODEexit();
    return 0;
}
