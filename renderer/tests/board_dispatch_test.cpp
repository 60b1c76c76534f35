// Dispatch of board messages: bit 15 cleared before a handler sees it, the
// pipe's forwarding entry passing a message on untouched, the pixel warning
// for opcodes nobody serves (also beyond the tables, opcode 4, and under the
// two-slot tables), and the choice of tables by node type.
#include "board_fixture.h"

#include "board_message.h"
#include "node_link.h"

#include <gtest/gtest.h>

#include <set>

namespace renderertest {
namespace {

// What the test handlers saw.
struct Seen {
    int calls = 0;
    NodeMessage message{};
};
Seen pipeSeen, pixelSeen;

void pipeRecorder() {
    ++pipeSeen.calls;
    pipeSeen.message = nodeMessage;
}
void pixelRecorder(NodeMessage* m) {
    ++pixelSeen.calls;
    pixelSeen.message = *m;
}

class BoardDispatch : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        pipeSeen = {};
        pixelSeen = {};
        ASSERT_EQ(NODEinit(0), 0);
        printedTexts().clear();
    }
};

TEST_F(BoardDispatch, HostBitIsClearedBeforeThePipeHandler) {
    pipeOpcodeTable[97] = pipeRecorder;
    send(0x8184, {7});
    ASSERT_EQ(pipeSeen.calls, 1);
    EXPECT_EQ(pipeSeen.message.opcode, 388);
    EXPECT_EQ(pipeSeen.message.wordCount, 1);
    EXPECT_EQ(pipeSeen.message.words[0], 7u);
    EXPECT_EQ(pixelSeen.calls, 0);
}

TEST_F(BoardDispatch, PipeForwardsWhatOnlyThePixelNodeServes) {
    pixelOpcodeTable[4] = pixelRecorder;
    send(16 | kOpcodeHostBit, {640, 480});
    ASSERT_EQ(pixelSeen.calls, 1);
    EXPECT_EQ(pixelSeen.message.opcode, 16);
    EXPECT_EQ(pixelSeen.message.wordCount, 2);
    EXPECT_EQ(pixelSeen.message.words, hostMessage.words) << "the pixel node reads the channel's words";
    EXPECT_TRUE(printedTexts().empty());
}

TEST_F(BoardDispatch, OpcodesNobodyServesOnlyWarnThroughTheDiscardingPrint) {
    vennadokTest_clearStderr();
    // 196 has no handler anywhere; 4 and anything beyond 752 index no table.
    const struct {
        int opcode;
        std::vector<uint32_t> words;
        const char* warning;
    } cases[] = {
        {196, {1, 2}, "Warning: Unprocessed opcode 196 (size 2) encountered\n"},
        {4, {}, "Warning: Unprocessed opcode 4 (size 0) encountered\n"},
        {756, {9}, "Warning: Unprocessed opcode 756 (size 1) encountered\n"},
        {0x7ffc, {}, "Warning: Unprocessed opcode 32764 (size 0) encountered\n"},
        {0xfffc, {}, "Warning: Unprocessed opcode 32764 (size 0) encountered\n"},
    };
    for (const auto& c : cases) {
        printedTexts().clear();
        send(c.opcode, c.words);
        ASSERT_EQ(printedTexts().size(), 1u) << c.opcode;
        EXPECT_EQ(printedTexts()[0], c.warning);
    }
    EXPECT_STREQ(vennadokTest_stderrText(), "") << "node diagnostics stay invisible";
}

TEST_F(BoardDispatch, TwoSlotTablesServeOnlySystemCommands) {
    pipeOpcodeTable[97] = pipeRecorder;
    send(0, {SYSCMD_INIT, 1});
    EXPECT_EQ(pipeCurrentTable.slots, pipeTables[1].slots);
    EXPECT_EQ(pixelCurrentTable.slots, pixelTables[1].slots);
    printedTexts().clear();
    send(388, {});
    send(4, {});
    EXPECT_EQ(pipeSeen.calls, 0);
    EXPECT_EQ(printedCount("Warning: Unprocessed opcode 388 (size 0)"), 1);
    EXPECT_EQ(printedCount("Warning: Unprocessed opcode 4 (size 0)"), 1);

    // A node type without tables changes none; type 0 brings the full ones.
    send(0, {SYSCMD_INIT, 5});
    EXPECT_EQ(pipeCurrentTable.slots, pipeTables[1].slots);
    send(0, {SYSCMD_INIT, 0});
    EXPECT_EQ(pipeCurrentTable.slots, pipeOpcodeTable);
    EXPECT_EQ(pixelCurrentTable.slots, pixelOpcodeTable);
    send(388, {});
    EXPECT_EQ(pipeSeen.calls, 1);
}

TEST(BoardTables, SlotZeroIsEmptyUntilStartUpAndTheRestHoldTheEmptyEntries) {
    boardTables_build();
    for (const PipeTable& t : pipeTables) EXPECT_EQ(t.slots[0], nullptr);
    for (const PixelTable& t : pixelTables) EXPECT_EQ(t.slots[0], nullptr);
    // The opcodes the pixel node serves so far: frame store, contexts,
    // timing, textures, status, drawing state and cursor, window
    // operations and transfers.
    std::set<int> pixelSlots;
    for (const int opcode : {16, 20, 24, 96, 148, 192, 724, 732, 68, 72, 108, 124, 128, 172, 176, 180, 184, 188, 256,
                             260, 264, 556, 728, 744, 28, 32, 36, 40, 44, 48, 52, 56, 60, 64, 76, 80, 84, 88, 92, 132}) {
        pixelSlots.insert(opcode / 4);
    }
    for (int slot = 2; slot < kOpcodeSlots; ++slot) {
        EXPECT_EQ(pipeOpcodeTable[slot], pipe_forwardEntry) << slot;
        EXPECT_EQ(pixelOpcodeTable[slot] == pixel_unprocessedOpcode, pixelSlots.count(slot) == 0) << slot;
    }
    EXPECT_EQ(pipeTables[1].count, 2);
    EXPECT_EQ(pipeCurrentTable.slots, pipeOpcodeTable);
}

}  // namespace
}  // namespace renderertest
