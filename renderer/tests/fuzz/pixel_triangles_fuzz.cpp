// Fuzz target of the pixel node's triangle, binding and drawing-state
// messages: the bytes as a run of records (opcode choice, word count,
// words) handed to the pixel node's own handlers over a small virtual
// frame store with a depth buffer, binding 1 being a texture of the
// target's own.  Caller-memory and routine bindings name addresses the
// caller vouches for, so definitions here always name texture numbers.
#include "board_message.h"
#include "node_link.h"
#include "pixel_frame.h"
#include "pixel_node.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr uint16_t kOpcodes[] = {280, 284, 288, 292, 296, 300, 304, 308, 312, 316, 320, 324, 328, 332, 336, 340, 344,
                                 152, 160, 168, 124, 128, 184, 172, 176, 188, 556, 72, 744};
constexpr int kTexW = 3, kTexH = 2;
uint32_t texels[kTexW * kTexH] = {0x10203040u, 0x0a0b0c0du, 0xffffffffu, 0, 0x80808080u, 0x01020304u};

void deliver(uint16_t opcode, uint32_t* words, int count) {
    NodeMessage m{static_cast<int16_t>(count), opcode, words};
    if (PixelHandler h = pixelOpcodeTable[opcode / 4]) h(&m);
}

void start() {
    boardTables_build();
    NODEinit(0);
    pixel_initNode();
    nodeLink.hostOutput = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = (start(), true);
    (void)started;
    uint32_t screen[2] = {23u | 0x8000u | (17u << 16), 0};
    deliver(16, screen, 2);
    PNalloc_buffer(BUF_DEPTH);
    const auto id = reinterpret_cast<uintptr_t>(texels);
    uint32_t binding[6] = {static_cast<uint32_t>(id), static_cast<uint32_t>(uint64_t{id} >> 32), kTexW, 0, kTexH, 0};
    deliver(152, binding, 6);
    std::vector<uint32_t> words;
    size_t at = 0;
    while (at + 2 <= size) {
        const uint16_t opcode = kOpcodes[data[at] % (sizeof kOpcodes / sizeof kOpcodes[0])];
        const int count = data[at + 1] % 48;
        at += 2;
        words.assign(static_cast<size_t>(count), 0);
        const size_t bytes = std::min(size - at, static_cast<size_t>(count) * 4);
        if (bytes > 0) std::memcpy(words.data(), data + at, bytes);
        at += bytes;
        if (opcode == 152 && count >= 6) {
            // A texture number (none is loaded) with limits of at least 1.
            words[0] &= 0x1fffu;
            words[1] = 0;
            words[2] |= 1;
            words[4] |= 1;
        }
        deliver(opcode, words.data(), count);
    }
    deliver(152, nullptr, 0);
    return 0;
}
