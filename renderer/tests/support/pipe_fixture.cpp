// The pipe-node test fixture (see pipe_fixture.h).
#include "pipe_fixture.h"

#include "board_message.h"
#include "node_link.h"
#include "pipe_context.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace renderertest {

// Tests drive the pipe node while a recorder stands in for the pixel node: SetUp fills the opcode
// table from slot 1 with a handler that copies each message into one static list. The list is
// shared by all tests of the process, so SetUp empties it.
std::vector<ForwardedMessage>& PipeFixture::forwarded() {
    static std::vector<ForwardedMessage> messages;
    return messages;
}

void PipeFixture::SetUp() {
    BoardFixture::SetUp();
    ASSERT_EQ(NODEinit(0), 0);
    for (int slot = 1; slot < kOpcodeSlots; ++slot) {
        pixelOpcodeTable[slot] = [](NodeMessage* message) {
            ForwardedMessage m{message->opcode, {}};
            // Copies the words, so a record does not depend on the message's storage.
            if (message->wordCount > 0) m.words.assign(message->words, message->words + message->wordCount);
            forwarded().push_back(std::move(m));
        };
    }
    // Sent once the recorder is in place; what it forwards is then cleared, so a test starts with
    // an empty list.
    send(OP_SYSTEM_INIT, {});
    forwarded().clear();
    printedTexts().clear();
}

void PipeFixture::sendFloats(int opcode, const std::vector<float>& values) {
    std::vector<uint32_t> words;
    for (float v : values) words.push_back(bits(v));
    send(opcode, words);
}

std::vector<float> PipeFixture::query(int opcode) {
    send(opcode | kOpcodeHostBit, {});
    int replyOpcode = 0, bytes = 0;
    uint32_t* words = nullptr;
    nodeLink.ops.receive(nodeLink.pipeToHost, &replyOpcode, &bytes, &words, 1);
    std::vector<float> reply;
    // A reply with another opcode, or without words, yields an empty vector.
    if (replyOpcode == opcode && words != nullptr) {
        for (int i = 0; i < bytes / 4; ++i) reply.push_back(value(words[i]));
    }
    // Comes after the words have been copied out.
    nodeLink.ops.release(nodeLink.pipeToHost);
    return reply;
}

std::array<float, 16> PipeFixture::modelView() {
    std::array<float, 16> m{};
    std::copy(pipeNode.current->M, pipeNode.current->M + 16, m.begin());
    return m;
}

std::array<float, 16> PipeFixture::projection() {
    std::array<float, 16> m{};
    std::copy(pipeNode.current->P, pipeNode.current->P + 16, m.begin());
    return m;
}

// Keeps the bit pattern: 1.0f becomes 0x3F800000.
uint32_t PipeFixture::bits(float v) { return std::bit_cast<uint32_t>(v); }
float PipeFixture::value(uint32_t word) { return std::bit_cast<float>(word); }
}  // namespace renderertest
