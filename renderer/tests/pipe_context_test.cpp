// Pipe node contexts and the model-view stack: selection and creation,
// the 32-entry stack, the singular-matrix diagnostic, the queries and what
// the node forwards of its own, and a node without memory for a context.
#include "pipe_fixture.h"

#include "node_link.h"
#include "pipe_context.h"
#include "pipe_normal_matrix.h"
#include "vennadok_test.h"

#include <gtest/gtest.h>

namespace renderertest {
namespace {

constexpr std::array<float, 16> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class PipeContextTest : public PipeFixture {};

TEST_F(PipeContextTest, SelectionCreatesContextsAndKeepsTheOthers) {
    PipeContext* zero = pipeNode.current;
    ASSERT_NE(zero, nullptr);
    sendFloats(440, {1, 2, 3});
    sendFloats(404, {});

    // Index 40 means 0: the same context, untouched.
    send(724, {40});
    EXPECT_EQ(pipeNode.current, zero);
    EXPECT_EQ(modelView()[3], 1.0f);

    send(724, {5});
    PipeContext* five = pipeNode.current;
    ASSERT_NE(five, zero);
    EXPECT_EQ(modelView(), kIdentity);
    const float* n = pipe_normalMatrix(*five);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(n[k], k % 4 == 0 ? 1.0f : 0.0f) << k;
    EXPECT_EQ(five->modelViewDepth, 0);
    EXPECT_EQ(five->projectionDepth, 0);
    EXPECT_EQ(five->viewportDepth, 0);
    // Nothing of a new context is left undefined.
    EXPECT_EQ(projection(), kIdentity);
    EXPECT_EQ(five->projectionKind, 0);
    EXPECT_EQ(five->viewport.sX, 0.0f);
    EXPECT_EQ(five->subPixelSteps, 64);

    sendFloats(428, {7});
    send(724, {0});
    EXPECT_EQ(pipeNode.current, zero);
    EXPECT_EQ(modelView()[3], 1.0f);
    EXPECT_EQ(zero->modelViewDepth, 1);
    send(724, {5});
    EXPECT_EQ(pipeNode.current, five);
    EXPECT_EQ(modelView()[3], 7.0f);

    // The pixel node saw each selection first, with its own words.
    ASSERT_EQ(forwarded().size(), 4u);
    EXPECT_EQ(forwarded()[0].opcode, 724);
    EXPECT_EQ(forwarded()[0].words, std::vector<uint32_t>{40});
}

TEST_F(PipeContextTest, ThirtyThreePushesAndPops) {
    for (int i = 1; i <= 33; ++i) {
        sendFloats(440, {1, 0, 0});
        send(404, {});
    }
    EXPECT_EQ(pipeNode.current->modelViewDepth, 32);
    for (int i = 1; i <= 32; ++i) send(400, {});
    // The first push saved the matrix after one translation.
    EXPECT_EQ(modelView()[3], 1.0f);
    sendFloats(428, {5});
    send(400, {});
    EXPECT_EQ(modelView()[3], 6.0f);
}

TEST_F(PipeContextTest, ASingularMatrixKeepsNAndSaysSoOncePerUpdate) {
    sendFloats(456, {2, 4, 8});
    const std::vector<float> before = query(408);
    ASSERT_EQ(before.size(), 9u);
    EXPECT_FLOAT_EQ(before[0], 0.5f);
    EXPECT_FLOAT_EQ(before[8], 0.125f);
    sendFloats(448, {0});
    EXPECT_EQ(printedCount("Failed to invert 3x3 matrix."), 1);
    sendFloats(460, {30});
    EXPECT_EQ(printedCount("Failed to invert 3x3 matrix."), 2);
    EXPECT_EQ(query(408), before);
    // Translations do not update N, so they say nothing.
    sendFloats(440, {1, 1, 1});
    EXPECT_EQ(printedCount("Failed to invert 3x3 matrix."), 2);
}

TEST_F(PipeContextTest, QueriesReplyOnlyWhileTheReplyPathIsOpen) {
    sendFloats(440, {1, 2, 3});
    const std::vector<float> rows = {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1};
    EXPECT_EQ(query(388), rows);
    EXPECT_EQ(query(628), std::vector<float>(kIdentity.begin(), kIdentity.end()));
    nodeLink.replyPathOpen = 0;
    for (int opcode : {388, 408, 628}) EXPECT_TRUE(query(opcode).empty()) << opcode;
    EXPECT_TRUE(forwarded().empty());
}

TEST_F(PipeContextTest, ForwardsOfItsOwn) {
    sendFloats(440, {4, 5, 6});
    send(704, {});
    ASSERT_EQ(forwarded().size(), 1u);
    EXPECT_EQ(forwarded()[0].opcode, 700);
    ASSERT_EQ(forwarded()[0].words.size(), 16u);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(value(forwarded()[0].words[k]), modelView()[k]) << k;

    // System init resets context 0 and goes on to the pixel node.
    send(8, {3});
    EXPECT_EQ(modelView(), kIdentity);
    ASSERT_EQ(forwarded().size(), 2u);
    EXPECT_EQ(forwarded()[1].opcode, 8);
    EXPECT_EQ(forwarded()[1].words, std::vector<uint32_t>{3});

    // 12 and 128 go on unchanged; 548 and the model-view opcodes do not.
    send(12, {9});
    send(128, {2});
    send(548, {1});
    sendFloats(460, {10});
    ASSERT_EQ(forwarded().size(), 4u);
    EXPECT_EQ(forwarded()[2].opcode, 12);
    EXPECT_EQ(forwarded()[3].opcode, 128);
}

TEST_F(PipeContextTest, LoadsAndMultipliesReadOnlyTheWordsTheMessageHolds) {
    sendFloats(440, {1, 2, 3});
    // A load of 3 words changes the first three entries only.
    sendFloats(384, {9, 8, 7});
    const std::array<float, 16> loaded = {9, 8, 7, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1};
    EXPECT_EQ(modelView(), loaded);
    // A multiply by no words multiplies by the identity.
    send(392, {});
    send(396, {});
    EXPECT_EQ(modelView(), loaded);
    // A message longer than a matrix copies 16 words.
    std::vector<float> long20(20, 2.0f);
    sendFloats(384, long20);
    EXPECT_EQ(modelView(), (std::array<float, 16>{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
    // Missing arguments read as 0.
    sendFloats(384, std::vector<float>(kIdentity.begin(), kIdentity.end()));
    sendFloats(440, {5});
    EXPECT_EQ(modelView()[3], 5.0f);
    EXPECT_EQ(modelView()[7], 0.0f);
}

TEST_F(PipeContextTest, ANewContextWithoutMemoryFallsBackToContextZero) {
    PipeContext* zero = pipeNode.current;
    sendFloats(440, {1, 2, 3});
    vennadokTest_failAllocation(1);
    send(724, {3});
    EXPECT_EQ(pipeNode.current, zero);
    EXPECT_EQ(modelView(), kIdentity);
    EXPECT_EQ(printedCount("Error in malloc of pipe context\n"), 1);
    EXPECT_EQ(pipeNode.contexts[3], nullptr);
}

TEST_F(PipeContextTest, ANodeWithoutAnyContextIgnoresWhatNeedsOne) {
    pipe_unload();
    vennadokTest_failAllocation(1);
    send(8, {});
    ASSERT_EQ(pipeNode.current, nullptr);
    forwarded().clear();
    // Every opcode of the pipe's own goes by without effect or crash.
    for (int opcode = 96; opcode <= 728; opcode += 4) {
        if (opcode == 724) continue;
        sendFloats(opcode, std::vector<float>(16, 1.0f));
    }
    for (int opcode : {388, 408, 628}) EXPECT_TRUE(query(opcode).empty()) << opcode;
    EXPECT_EQ(pipeNode.current, nullptr);
    // A later selection finds memory again.
    send(724, {2});
    EXPECT_NE(pipeNode.current, nullptr);
}

}  // namespace
}  // namespace renderertest
