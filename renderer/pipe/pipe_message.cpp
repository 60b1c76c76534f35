// Reading the current node message and sending the pipe node's own words.
#include "pipe_message.h"

#include "node_link.h"

#include <algorithm>
#include <cstring>

namespace {

// The words the pipe node sends of its own; the pixel node reads them
// before the next message comes.
uint32_t ownWords[16];

uint32_t floatBits(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return bits;
}

}  // namespace

void pipeMessage_copyFloats(float* dest, int count) {
    if (nodeMessage.words == nullptr) return;
    const int n = std::min<int>(count, nodeMessage.wordCount);
    if (n > 0) std::memcpy(dest, nodeMessage.words, static_cast<size_t>(n) * 4);
}

void pipeMessage_send(uint16_t opcode, int wordCount, uint32_t* words) {
    nodeMessage.opcode = opcode;
    nodeMessage.wordCount = static_cast<int16_t>(wordCount);
    nodeMessage.words = words;
    nodeLink_forwardToPixel();
}

void pipeMessage_forward(uint16_t opcode, int wordCount, const uint32_t* words) {
    const int n = std::clamp(wordCount, 0, 16);
    std::copy(words, words + n, ownWords);
    pipeMessage_send(opcode, n, ownWords);
}

void pipeMessage_forwardFloats(uint16_t opcode, int count, const float* values) {
    uint32_t words[16];
    const int n = std::clamp(count, 0, 16);
    for (int i = 0; i < n; ++i) words[i] = floatBits(values[i]);
    pipeMessage_forward(opcode, n, words);
}

void pipeMessage_replyFloats(uint16_t opcode, int count, const float* values) {
    if (nodeLink.replyPathOpen == 0) return;
    uint32_t words[16];
    const int n = std::clamp(count, 0, 16);
    for (int i = 0; i < n; ++i) words[i] = floatBits(values[i]);
    nodeLink_reply(opcode, n, words);
}
