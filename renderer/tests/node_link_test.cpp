// The node link: refused reservations, replies waiting in the channel, the
// system commands of both nodes, the cursor the pixel node follows, node
// debug, the status query, a failed area, and start after exit.
#include "board_fixture.h"

#include "board_paths.h"
#include "node_link.h"
#include "pixel_node.h"

#include <gtest/gtest.h>

namespace renderertest {
namespace {

// The opcode tables hold plain function pointers, which cannot carry state, so the handlers count
// in globals that SetUp resets.
int pipeCalls = 0;
int pixelCalls = 0;
void countPipe() { ++pipeCalls; }
void countPixel(NodeMessage*) { ++pixelCalls; }

// Answers 388 with 16 words 100..115 (as the transform query does).
void answerTransform() {
    // Distinct values let a test tell a shifted or shortened reply from a right one.
    uint32_t words[16];
    for (uint32_t i = 0; i < 16; ++i) words[i] = 100 + i;
    nodeLink_reply(388, 16, words);
}

class NodeLinkTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        pipeCalls = pixelCalls = 0;
        ASSERT_EQ(NODEinit(0), 0);
        // Cleared after NODEinit, so tests see only the texts they cause themselves.
        printedTexts().clear();
    }
};

TEST_F(NodeLinkTest, RefusedReservationsSendNothing) {
    // Tables are indexed by opcode / 4, so entry 4 serves the opcode 16 reserved below.
    pipeOpcodeTable[4] = countPipe;
    // The sizes are a negative one, one that is not a whole number of words, and two above the
    // 1024-byte limit. After a refusal send must not deliver anything.
    for (int size : {-4, 6, 1028, 4096}) {
        EXPECT_EQ(nodeLink_reserve(nodeLink.hostToPipe, 16, size), nullptr) << size;
        nodeLink.ops.send(nodeLink.hostToPipe);
        EXPECT_EQ(pipeCalls, 0) << size;
    }
    ASSERT_NE(nodeLink_reserve(nodeLink.hostToPipe, 16, 1024), nullptr);
    nodeLink.ops.send(nodeLink.hostToPipe);
    EXPECT_EQ(pipeCalls, 1);
    // 1024 bytes, the largest size accepted, make 256 words.
    EXPECT_EQ(nodeMessage.wordCount, 256);
}

TEST_F(NodeLinkTest, RepliesWaitInTheChannelForTheHost) {
    pipeOpcodeTable[388 / 4] = answerTransform;
    // The host bit is not part of the table index: the handler is still found at 388 / 4 = 97.
    send(388 | kOpcodeHostBit, {});
    int opcode = 0, bytes = 0;
    uint32_t* words = nullptr;
    EXPECT_EQ(nodeLink.ops.receive(nodeLink.pipeToHost, &opcode, &bytes, &words, 1), 0);
    EXPECT_EQ(opcode, 388);
    EXPECT_EQ(bytes, 64);
    // The caller gets a pointer into the channel's own message and not a copy, so the words are
    // read before release gives the channel back.
    ASSERT_EQ(words, hostMessage.words);
    EXPECT_EQ(words[0], 100u);
    EXPECT_EQ(words[15], 115u);
    nodeLink.ops.release(nodeLink.pipeToHost);

    // A reply too large for the channel leaves an empty message.
    nodeLink_reply(388, 257, words);
    // 257 words are 1028 bytes, one word above what a reservation accepts.
    EXPECT_EQ(hostMessage.byteSize, 0);
}

TEST_F(NodeLinkTest, SystemCommands) {
    pixelOpcodeTable[4] = countPixel;
    const struct {
        uint32_t subCommand;
        int pipeWarnings, pixelWarnings, enableTexts;
        int replyPathOpen;
    } cases[] = {
        {13, 1, 0, 0, 1},           // out of range: goes no further
        {0xffffffffu, 1, 0, 0, 1},  // so is a negative one
        {4, 0, 0, 2, 1},            // both nodes say it was never enabled
        {8, 0, 0, 2, 1},
        {1, 0, 0, 0, 0},            // like 0: the reply path closes
        {0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subCommand);
        printedTexts().clear();
        // Sub-commands 0 and 1 close the reply path, so it is reopened for each case to keep one
        // from affecting the next.
        nodeLink.replyPathOpen = 1;
        send(0, {c.subCommand, 0});
        EXPECT_EQ(printedCount("WARNING: Pipe system command opcode out of range"), c.pipeWarnings);
        EXPECT_EQ(printedCount("WARNING: Pixel system command opcode out of range"), c.pixelWarnings);
        EXPECT_EQ(printedCount("_PNsys_cmd_default: enable has not been called for opcode 0x"), c.enableTexts);
        EXPECT_EQ(nodeLink.replyPathOpen, c.replyPathOpen);
    }
    printedTexts().clear();
    send(0, {13});
    EXPECT_EQ(printedTexts(), std::vector<std::string>{"WARNING: Pipe system command opcode out of range (13)\n"});
    printedTexts().clear();
    send(0, {4});
    EXPECT_EQ(printedTexts()[0], "_PNsys_cmd_default: enable has not been called for opcode 0x4\n");
    // Sub-commands are not opcodes: sending 4 must not run the handler placed in entry 4 of the
    // pixel table.
    EXPECT_EQ(pixelCalls, 0);
}

TEST_F(NodeLinkTest, PixelNodeFollowsTheAreaCursorOnEachSend) {
    // The pixel node starts from a different position, so the match below can only come from the
    // send.
    pixel_moveCursor(0);
    ppmArea_setCursor(0x00200010);
    send(196, {0, 0});
    EXPECT_EQ(pixel_cursorPosition(), 0x00200010u);
}

TEST_F(NodeLinkTest, StartUpState) {
    EXPECT_EQ(nodeLink.replyPathOpen, 1);
    EXPECT_EQ(nodeLink.started[0], 1);
    EXPECT_EQ(nodeLink.nextTextureId, 1);
    EXPECT_EQ(nodeLink.nodeCount, 1);
    EXPECT_EQ(nodeLink.nodeCountLess1, 0);
    EXPECT_EQ(nodeLink.nodeCountLess1Mask, ~0);
    EXPECT_EQ(nodeLink.hostOutput, 1);
    EXPECT_EQ(nodeLink.debugLevel, 0);
    EXPECT_EQ(pipeOpcodeTable[0], pipe_systemCommand);
    EXPECT_EQ(pixelTables[2].slots[0], pixel_systemCommand);

    // The texts follow C number prefixes: 0x is hexadecimal and a leading 0 octal, so "010" is 8.
    // An empty text gives 0. NODEinit runs again each time because the level is taken at start.
    for (const auto& [value, level] : {std::pair{"0x1", 1}, {"12", 12}, {"010", 8}, {"", 0}}) {
        vennadokTest_setConfig("NODE_DEBUG", value);
        ASSERT_EQ(NODEinit(0), 0);
        EXPECT_EQ(nodeLink.debugLevel, level) << value;
    }
}

TEST_F(NodeLinkTest, StatusQueryReadsTheFirstReplyWord) {
    pixelOpcodeTable[732 / 4] = [](NodeMessage*) {
        const uint32_t status = 11;
        nodeLink_reply(732, 1, &status);
    };
    EXPECT_EQ(NODEstatus(), 11);
    EXPECT_TRUE(printedTexts().empty());
    pixelOpcodeTable[732 / 4] = [](NodeMessage*) {
        const uint32_t status = 5;
        nodeLink_reply(736, 1, &status);
    };
    // A reply with the wrong opcode is reported but its word is still returned: 736 is 0x2e0 and
    // the expected 732 is 0x2dc.
    EXPECT_EQ(NODEstatus(), 5);
    EXPECT_EQ(printedTexts(), std::vector<std::string>{"exit: unexpected opcode 0x 2e0 from node. 0x 2dc was expected\n"});
}

TEST_F(NodeLinkTest, ExitTakesTheBoardDownAndInitStartsItAgain) {
    NODEexit();
    EXPECT_EQ(nodeLink.started[0], 0);
    EXPECT_EQ(commArea, nullptr);
    EXPECT_EQ(nodeLink.replyPathOpen, 0);
    EXPECT_EQ(vennadokTest_liveTaggedBlocks("Drux"), 0u);
    EXPECT_EQ(nodeLink_reserve(nullptr, 16, 8), nullptr) << "no channel while the board is down";
    // With the board down the query answers 0 instead of waiting for a reply.
    EXPECT_EQ(NODEstatus(), 0);
    NODEexit();  // twice does nothing

    ASSERT_EQ(NODEinit(0), 0);
    EXPECT_NE(nodeLink.hostToPipe, nullptr);
    EXPECT_NE(nodeLink.pipeToHost, nullptr);
    EXPECT_EQ(nodeLink.pipeToHost - nodeLink.hostToPipe, 1280);
    // A start without an exit replaces the board instead of leaking it:
    // the area and the node memory table.
    ASSERT_EQ(NODEinit(0), 0);
    // Two blocks are what one start holds, so the second start must have freed the earlier pair.
    EXPECT_EQ(vennadokTest_liveTaggedBlocks("Drux"), 2u);
}

TEST_F(NodeLinkTest, AreaWithoutMemoryIsReportedOnTheHostsErrorStream) {
    // The board goes down first, so that the failed allocation is the area's and no earlier area
    // is left to satisfy the last check.
    NODEexit();
    vennadokTest_clearStderr();
    vennadokTest_failAllocation(1);
    EXPECT_EQ(NODEinit(0), 2);
    EXPECT_STRNE(vennadokTest_stderrText(), "");
    // rfind with position 0 tests only the start of the text, as the errno after it can vary.
    EXPECT_EQ(std::string(vennadokTest_stderrText()).rfind("Couldn't malloc communication area, errno is ", 0), 0u);
    EXPECT_EQ(commArea, nullptr);
}

}  // namespace
}  // namespace renderertest
