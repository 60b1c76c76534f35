// Marshalling for the command layer over the node link's channel
// operations.
#include "art_send.h"

#include "node_link.h"
#include "vennadok.h"

#include <cstdio>
#include <cstring>

namespace {

// What a reply reads as while the board is down.
const uint32_t noReply[kChannelBytes / 4] = {};

}  // namespace

uint32_t* artReserve(int opcode, int byteSize) {
    // An unset operation is treated like a refused reservation, so callers have just the null
    // result to handle.
    if (nodeLink.ops.reserve == nullptr) return nullptr;
    return nodeLink.ops.reserve(nodeLink.hostToPipe, opcode, byteSize);
}

void artSendReserved() {
    if (nodeLink.ops.send != nullptr) nodeLink.ops.send(nodeLink.hostToPipe);
}

bool artSendWords(int opcode, const uint32_t* words, int count) {
    // Checked before the multiplication by 4, so the byte size cannot overflow and never exceeds
    // the channel.
    if (count < 0 || count > kChannelBytes / 4) return false;
    uint32_t* place = artReserve(opcode, count * 4);
    if (place == nullptr) return false;
    for (int i = 0; i < count; ++i) place[i] = words[i];
    artSendReserved();
    return true;
}

bool artSend(int opcode, std::initializer_list<uint32_t> words) {
    return artSendWords(opcode, words.begin(), static_cast<int>(words.size()));
}

ArtReply artReceive(int expected, const char* name) {
    ArtReply reply;
    reply.words = noReply;
    // Without a receive operation the reply has opcode 0, no words and a pointer to zeros, and
    // nothing is printed.
    if (nodeLink.ops.receive == nullptr) return reply;
    int byteSize = 0;
    uint32_t* words = nullptr;
    nodeLink.ops.receive(nodeLink.pipeToHost, &reply.opcode, &byteSize, &words, 1);
    if (reply.opcode != expected) {
        std::fprintf(operSys_getStderr(), "%s: unexpected opcode 0x%4x from node. 0x%4x was expected\n", name,
                     reply.opcode, expected);
    }
    // Whole words are counted, so a reply of 10 bytes gives 2.
    reply.wordCount = byteSize / 4;
    // A null pointer from the channel leaves the zero block in place, so reading words[0] stays
    // valid.
    if (words != nullptr) reply.words = words;
    return reply;
}

void artRelease() {
    // Call this after the last use of the reply's words, since they can point into the channel's
    // buffer.
    if (nodeLink.ops.release != nullptr) nodeLink.ops.release(nodeLink.pipeToHost);
}

bool artSendPathRequest(int opcode, const uint32_t* words, int count, const char* path) {
    const size_t pathBytes = std::strlen(path) + 1;
    // Rounded up to whole words: a path of 4 characters takes 5 bytes with its zero, hence 2
    // words.
    const size_t pathWords = (pathBytes + 3) / 4;
    const size_t bytes = (static_cast<size_t>(count) + pathWords) * 4;
    if (bytes > static_cast<size_t>(kChannelBytes)) return false;
    uint32_t* place = artReserve(opcode, static_cast<int>(bytes));
    if (place == nullptr) return false;
    std::memcpy(place, words, static_cast<size_t>(count) * 4);
    // The last word is cleared before the path is copied, so the padding after the terminator is
    // zero. In the other order this would wipe out the end of the path.
    place[count + pathWords - 1] = 0;
    std::memcpy(place + count, path, pathBytes);
    artSendReserved();
    return true;
}
