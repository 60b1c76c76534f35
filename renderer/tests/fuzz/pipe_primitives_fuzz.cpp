// Fuzz target of the pipe node's primitive messages: the bytes are a run of
// messages (an opcode chosen from the modes, lights, projections,
// primitives and surfaces, a word count, then the words, little-endian) handed to the
// pipe's handlers as the board hands them; what reaches the pixel node is
// dropped.  Directional lights (580) bring their sky samples, whose count
// comes from the bytes too.
#include "board_message.h"
#include "pipe_context.h"
#include "pipe_node.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr uint16_t kOpcodes[] = {96,  108, 124, 176, 200, 224, 228, 232, 236, 240, 244, 248, 252, 384, 576,
                                 584, 596, 604, 608, 612, 616, 620, 624, 656, 664, 668, 672, 676,
                                 348, 352, 356, 360, 364, 368, 372, 376, 580, 748};
constexpr size_t kOpcodeCount = sizeof(kOpcodes) / sizeof(kOpcodes[0]);
// The channel carries at most 1024 bytes a message.
constexpr int kMaxWords = 256;

void dropped(NodeMessage*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pipe_installHandlers(pipeOpcodeTable);
    for (PixelHandler& h : pixelOpcodeTable) h = dropped;
    pipe_resetNode();
    std::vector<uint32_t> words(kMaxWords);
    size_t at = 0;
    while (at + 2 <= size) {
        const uint16_t opcode = kOpcodes[data[at] % kOpcodeCount];
        int count = data[at + 1];
        at += 2;
        if (count > static_cast<int>((size - at) / 4)) count = static_cast<int>((size - at) / 4);
        for (int i = 0; i < count; ++i, at += 4) {
            words[i] = static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
                       static_cast<uint32_t>(data[at + 2]) << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
        }
        nodeMessage = {static_cast<int16_t>(count), opcode, words.data()};
        pipe_dispatch();
    }
    pipe_unload();
    return 0;
}
