// The stub pipe node (see stub_pipe.h).
#include "stub_pipe.h"

#include "art_state.h"
#include "board_message.h"
#include "node_link.h"

#include <bit>
#include <ostream>

namespace renderertest {
namespace {

// Stands in for the pipe node: record takes the place of its handlers, copies each message and
// sends the next scripted reply for that opcode. Scripts and record live as long as the process,
// so CommandLayer empties both around each test. The stub has to be installed before slot 1 starts
// the board, and the record is emptied after it so that the start's own messages do not show up in
// a test.
struct Reply {
    int opcode;
    std::vector<uint32_t> words;
};
std::map<int, std::deque<Reply>> replies;

void record() {
    // A negative count is taken as 0, since the range below may not end before it begins.
    const int count = nodeMessage.wordCount > 0 ? nodeMessage.wordCount : 0;
    StubPipe::sent().push_back({nodeMessage.opcode, std::vector<uint32_t>(nodeMessage.words, nodeMessage.words + count)});
    auto it = replies.find(nodeMessage.opcode);
    if (it != replies.end() && !it->second.empty()) {
        // Copied, because pop_front destroys the element. Each scripted reply serves once, in the
        // order given.
        const Reply r = it->second.front();
        it->second.pop_front();
        nodeLink_reply(r.opcode, static_cast<int>(r.words.size()), r.words.data());
    } else if (nodeMessage.opcode == OP_NODE_STATUS) {
        // A status request without a script is answered with 0; other opcodes without one get no
        // reply.
        const uint32_t ok = 0;
        nodeLink_reply(OP_NODE_STATUS, 1, &ok);
    }
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const SentMessage& m) {
    out << m.opcode << " {";
    for (size_t i = 0; i < m.words.size(); ++i) out << (i ? " " : "") << m.words[i];
    return out << "}";
}

uint32_t f(float value) { return std::bit_cast<uint32_t>(value); }

void StubPipe::install() {
    for (int slot = 1; slot < kOpcodeSlots; ++slot) pipeOpcodeTable[slot] = record;
}

std::vector<SentMessage>& StubPipe::sent() {
    static std::vector<SentMessage> messages;
    return messages;
}

void StubPipe::reply(int to, int opcode, std::vector<uint32_t> words) {
    replies[to].push_back({opcode, std::move(words)});
}

std::vector<int> StubPipe::opcodes() {
    std::vector<int> list;
    for (const SentMessage& m : sent()) list.push_back(m.opcode);
    return list;
}

void resetCommandLayer() {
    artState = ArtState{};
    artTable_build();
}

void CommandLayer::SetUp() {
    BoardFixture::SetUp();
    replies.clear();
    resetCommandLayer();
    StubPipe::install();
    ASSERT_EQ(slot<1>(0), 0);
    sent().clear();
}

void CommandLayer::TearDown() {
    // Slot 0 runs while the stub still records and answers; what it sends is cleared with the
    // rest.
    slot<0>();
    replies.clear();
    sent().clear();
    BoardFixture::TearDown();
}

}  // namespace renderertest
