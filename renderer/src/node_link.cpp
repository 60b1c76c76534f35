// The in-process channel: reserve, receive, release, the reply routine and
// the forward to the pixel node.
#include "node_link.h"

#include <cstring>

NodeLink nodeLink;
HostMessage hostMessage{};

uint32_t* nodeLink_reserve(uint8_t* /*channel*/, int opcode, int byteSize) {
    hostMessage.opcode = static_cast<uint16_t>(opcode & ~kOpcodeHostBit);
    // A size the buffer cannot hold is refused, and so is its send.
    if (hostMessage.words == nullptr || byteSize < 0 || byteSize % 4 != 0 || byteSize > kChannelBytes) {
        hostMessage.byteSize = 0;
        nodeLink.refused = true;
        return nullptr;
    }
    hostMessage.byteSize = static_cast<int16_t>(byteSize);
    nodeLink.refused = false;
    return hostMessage.words;
}

void nodeLink_sendToPipe(uint8_t* channel) {
    if (nodeLink.hostSend != nullptr) nodeLink.hostSend(channel);
}

int nodeLink_receive(uint8_t* /*channel*/, int* opcode, int* byteSize, uint32_t** words, int /*wait*/) {
    if (opcode != nullptr) *opcode = hostMessage.opcode;
    if (byteSize != nullptr) *byteSize = hostMessage.byteSize;
    if (words != nullptr) *words = hostMessage.words;
    return 0;
}

void nodeLink_release(uint8_t* /*channel*/) {}

void nodeLink_forwardToPixel() {
    if (nodeLink.forward != nullptr) {
        nodeLink.forward();
    } else {
        pixel_dispatch(&nodeMessage);
    }
}

void nodeLink_reply(int opcode, int wordCount, const uint32_t* words) {
    const bool fits = wordCount >= 0 && wordCount <= kChannelBytes / 4;
    uint32_t* buffer = nodeLink_reserve(nodeLink.pipeToHost, opcode, fits ? wordCount * 4 : -1);
    if (buffer == nullptr) return;
    // The words may be the request's own, already in the buffer.
    if (wordCount > 0 && words != nullptr) std::memmove(buffer, words, static_cast<size_t>(wordCount) * 4);
}
