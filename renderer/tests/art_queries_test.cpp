// The command layer's queries and computed messages: matrices read back
// (wrong reply opcodes reported on the host's error stream), the inverses
// against a double-precision check, shadow-map reads and writes, lights,
// the shading mode, vertex arrays and polygons, and accumulation passes.
#include "stub_pipe.h"

#include "art_state.h"
#include "drux_memory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace renderertest {
namespace {

using Messages = std::vector<SentMessage>;
using ArtQueries = CommandLayer;

// Floats travel as 32-bit words, so a reply is built by passing each value through f, in order.
// Expected messages use f as well, which makes their comparisons exact to the bit.
std::vector<uint32_t> words(const std::vector<float>& values) {
    std::vector<uint32_t> w;
    for (float v : values) w.push_back(f(v));
    return w;
}

TEST_F(ArtQueries, MatricesComeBackTransposed) {
    std::vector<float> rows(16);
    // Sixteen different values make any misplaced element visible: reply word 1, value 2, has to
    // land in out[4].
    for (int i = 0; i < 16; ++i) rows[i] = static_cast<float>(i + 1);
    StubPipe::reply(388, 388, words(rows));
    float out[16];
    slot<122>(out);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) EXPECT_EQ(out[j * 4 + i], rows[i * 4 + j]);
    }
    EXPECT_STREQ(vennadokTest_stderrText(), "");

    // A reply with another opcode is reported and read all the same.
    const struct {
        int slot, opcode;
        const char* text;
    } wrong[] = {
        {122, 388, "get_transform: unexpected opcode 0x 18c from node. 0x 184 was expected\n"},
        {124, 408, "get_normal_transform: unexpected opcode 0x 18c from node. 0x 198 was expected\n"},
        {125, 628, "get_project: unexpected opcode 0x 18c from node. 0x 274 was expected\n"},
    };
    // Each reply is queued under the opcode the slot asks for but carries 396, which is 0x18c. The
    // slot number is a template argument and must be a constant, hence the chain of ifs instead of
    // a call with w.slot.
    for (const auto& w : wrong) {
        // The text is compared whole, so the previous case's message has to go first.
        vennadokTest_clearStderr();
        StubPipe::reply(w.opcode, 396, words(rows));
        if (w.slot == 122) slot<122>(out);
        if (w.slot == 124) slot<124>(out);
        if (w.slot == 125) slot<125>(out);
        EXPECT_STREQ(vennadokTest_stderrText(), w.text);
        // Word 1 of the reply belongs in out[4] in the 4 x 4 and the 3 x 3 layout alike, so one
        // check serves all three slots.
        EXPECT_EQ(out[4], 2.0f) << "the reply was read";
    }
    // The normal transform fills the upper 3 x 3 only.
    StubPipe::reply(408, 408, words({1, 2, 3, 4, 5, 6, 7, 8, 9}));
    slot<124>(out);
    // Nine words are transposed in threes, and the border is that of an identity matrix. out still
    // holds the previous reply here, so the zeros and the closing 1 have to be written by the
    // slot.
    EXPECT_EQ(std::vector<float>(out, out + 16),
              (std::vector<float>{1, 4, 7, 0, 2, 5, 8, 0, 3, 6, 9, 0, 0, 0, 0, 1}));
}

TEST_F(ArtQueries, ProjectionOfTheModelViewGoesThroughThePipesProjection) {
    std::vector<float> rows(16, 0.0f);
    rows[0] = 3;
    StubPipe::reply(388, 388, words(rows));
    // The replies differ in element 0, 3 against 5, so the checks can tell the matrix that was
    // loaded from the one read back afterwards.
    rows[0] = 5;
    StubPipe::reply(628, 628, words(rows));
    float out[16];
    slot<28>(out);
    // The order matters: 388 fetches the model-view before 632 loads it, and 628 reads the result
    // before the closing 640.
    EXPECT_EQ(StubPipe::opcodes(), (std::vector<int>{388, 644, 632, 628, 640}));
    EXPECT_EQ(sent()[2].words[0], f(3)) << "loaded with the model-view";
    EXPECT_EQ(out[0], 5.0f);
}

TEST_F(ArtQueries, InversesAgreeWithDoublePrecision) {
    const std::vector<float> m = {2, 0, 1, 3, 1, 4, 0, 1, 0, 2, 5, 0, 1, 0, 0, 1};
    StubPipe::reply(388, 388, words(m));  // row-major record: the reply is transposed
    float out[16];
    ASSERT_EQ(slot<123>(out), 0);
    float record[16];
    // Rebuilds the matrix as the slot sees it after transposing: m[4], value 1, becomes record[1].
    // Multiplying by m itself would test the wrong product.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) record[j * 4 + i] = m[i * 4 + j];
    }
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Summing in double keeps the check's own rounding far below the 1e-5 allowed for the
            // float inverse.
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += static_cast<double>(record[i * 4 + k]) * out[k * 4 + j];
            EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-5) << i << "," << j;
        }
    }
    // Singular: 6 and out unchanged.
    StubPipe::reply(628, 628, words({1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1}));
    // The second row of the reply is twice the first, so the determinant is zero. The 9s show
    // whether a failed call touches the caller's matrix.
    float kept[16];
    std::fill(kept, kept + 16, 9.0f);
    EXPECT_EQ(slot<126>(kept), 6);
    EXPECT_EQ(kept[0], 9.0f);
}

TEST_F(ArtQueries, ShadowMapsWriteAndReadInBulk) {
    EXPECT_EQ(slot<18>(1, 2), 0);
    EXPECT_EQ(sent(), (Messages{{688, {1, 2}}, {732, {}}}));
    sent().clear();
    // Here the third argument is a plain number in pointer form. It is sent as the first word, and
    // no data messages follow, so 7 is not read as an address.
    EXPECT_EQ(slot<21>(5, 3, reinterpret_cast<const void*>(7)), 0);
    EXPECT_EQ(sent(), (Messages{{740, {7, 3, 5}}, {732, {}}}));

    std::vector<uint32_t> map(23 * 23);
    // Each word holds its own index. 23 x 23 is 529 words, so the last word of the last message
    // must be 528 if no piece is lost or repeated.
    for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<uint32_t>(i);
    sent().clear();
    EXPECT_EQ(slot<21>(5, 23, map.data()), 0);
    ASSERT_EQ(sent().size(), 5u);  // request, status, 255 + 255 + 19 words
    EXPECT_EQ(sent()[0], (SentMessage{740, {5, 23}}));
    EXPECT_EQ(sent()[2].words.size(), 255u);
    EXPECT_EQ(sent()[4].words.size(), 19u);
    EXPECT_EQ(sent()[4].words.back(), 528u);

    // A map of side 3 read back in replies of 4, 4 and 1 words.
    sent().clear();
    // The first reply gives the side, so the slot knows to go on until 3 x 3 = 9 words have
    // arrived; 9 is also what it returns.
    StubPipe::reply(736, 736, {3});
    StubPipe::reply(736, 736, {1, 2, 3, 4});
    StubPipe::reply(736, 736, {5, 6, 7, 8});
    StubPipe::reply(736, 736, {9});
    uint32_t* block = nullptr;
    EXPECT_EQ(slot<22>(2, &block), 9);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(block, block + 9), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(sent()[0], (SentMessage{736, {2, 255}}));
    EXPECT_EQ(vennadokTest_liveTaggedBlocks("Drux"), 4u)
        << "the area, the node memory table, pixel context 0 and the map";
    // The map block belongs to the command layer. Passing -1 releases it, taking the live count
    // from 4 to 3, and clears the caller's pointer; other copies of that pointer are then stale.
    EXPECT_EQ(slot<22>(-1, &block), 0);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(vennadokTest_liveTaggedBlocks("Drux"), 3u);
    StubPipe::reply(736, 736, {0});
    EXPECT_EQ(slot<22>(0, &block), 0) << "no map";
    EXPECT_EQ(block, nullptr);
}

TEST_F(ArtQueries, LightsByKind) {
    float corners[9] = {0, 0, 0, 2, 0, 0, 0, 3, 0};
    float light[16] = {1, 2, 3, 0, 0, -1, 0.5f, 0.25f, 1, 30, 45, 2, 0, 0, 0, 0};
    const float* address = corners;
    // The corner address occupies the last two float words, so it is copied in as bytes; a float
    // conversion would destroy it.
    std::memcpy(light + 14, &address, sizeof address);
    int32_t samples = 4;

    slot<37>(0);  // bit 13 clear: scaling on
    sent().clear();
    EXPECT_EQ(slot<41>(1, 7, light), 0);
    EXPECT_EQ(slot<41>(2, 7, light), 0);
    EXPECT_EQ(slot<41>(3, 7, light), 0);
    EXPECT_EQ(slot<41>(12, 7, light), 0);  // kind & 7 = 4
    EXPECT_EQ(slot<41>(5, 7, light), 0);
    std::memcpy(light + 12, &samples, 4);
    EXPECT_EQ(slot<41>(1, 7, light), 0);
    // Kinds 2, 3 and 4 carry the colour doubled, 0.5 0.25 1 becoming 1 0.5 2, while kinds 1 and 5
    // send it as given. The area light sends the mean of its corners, then the cross product of
    // its edges: (2, 0, 0) x (0, 3, 0) = (0, 0, 6), not normalised. A sample count of 4 in word 12
    // makes kind 1 append its position and words 9 and 10.
    const Messages scaled = {
        {580, {7, f(0), f(0), f(-1), f(0.5f), f(0.25f), f(1), 0}},
        {584, {7, f(1), f(2), f(3), f(1), f(0.5f), f(2), f(2)}},
        {588, {7, f(1), f(2), f(3), f(0), f(0), f(-1), f(1), f(0.5f), f(2), f(30), f(2)}},
        {588, {7, f(2 * 0.33333334f), f(3 * 0.33333334f), f(0), f(0), f(0), f(6), f(1), f(0.5f), f(2), f(1), f(2)}},
        {592, {7, f(1), f(2), f(3), f(0), f(0), f(-1), f(0.5f), f(0.25f), f(1), f(30), f(45), f(2)}},
        {580, {7, f(0), f(0), f(-1), f(0.5f), f(0.25f), f(1), 4, f(1), f(2), f(3), f(30), f(45)}},
    };
    EXPECT_EQ(sent(), scaled);

    slot<37>(0x2000);  // scaling off
    sent().clear();
    slot<41>(2, 1, light);
    EXPECT_EQ(sent(), (Messages{{584, {1, f(1), f(2), f(3), f(0.5f), f(0.25f), f(1), f(0)}}}));

    sent().clear();
    // The returned 6 is a status, not the kind echoed: kinds 4 and 15 below give it too.
    EXPECT_EQ(slot<41>(6, 1, light), 6);
    const float* none = nullptr;
    std::memcpy(light + 14, &none, sizeof none);
    EXPECT_EQ(slot<41>(4, 1, light), 6) << "an area light without corners";
    EXPECT_TRUE(sent().empty());
    vennadokTest_clearStderr();
    EXPECT_EQ(slot<41>(15, 1, light), 6);
    EXPECT_STREQ(vennadokTest_stderrText(), "ARTput_light_source: incorrect light type 7\n");
}

TEST_F(ArtQueries, ShadingModeWithBothLowBitsSendsTheModeWordFirst) {
    slot<111>(0x10);
    sent().clear();
    slot<37>(0x2000043);
    // With both low bits set, 0x10 gains bit 2 and goes out as 0x14 ahead of the shading word.
    // That word gains 0x80, 0x43 becoming 0xc3, and slot 38 reports it without that bit.
    EXPECT_EQ(sent(), (Messages{{124, {0x14}}, {176, {0x20000c3}}}));
    EXPECT_EQ(slot<38>(), 0x2000043);
    sent().clear();
    slot<37>(0x81);
    EXPECT_EQ(sent(), (Messages{{176, {0x81}}}));
    EXPECT_EQ(slot<38>(), 0x01);
}

TEST_F(ArtQueries, VertexArraysAndPolygons) {
    std::vector<float> v(8 * 200);
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(i);
    const struct {
        int32_t format;
        uint32_t bytes;
    } formats[] = {{0, 12}, {1, 20}, {2, 24}, {4, 24}, {3, 32}, {7, 32}};
    for (const auto& fm : formats) {
        sent().clear();
        slot<9>(2, fm.format, v.data(), 672);
        ASSERT_EQ(sent().size(), 1u) << fm.format;
        // The first word packs the vertex count low and the bytes per vertex high. Format 1 gives
        // 2 | 20 << 16, followed by 2 x 20 / 4 = 10 data words.
        EXPECT_EQ(sent()[0].words[0], 2 | fm.bytes << 16) << fm.format;
        EXPECT_EQ(sent()[0].words.size(), 1 + 2 * fm.bytes / 4);
    }
    // Arrays that would not fit the channel are refused whole.
    sent().clear();
    // The limit is 1024 bytes with the leading word counted: 1028 is refused here, and exactly
    // 1024 passes below.
    slot<9>(32, 3, v.data(), 672);  // 32 x 32 + 4 bytes
    slot<32>(32, v.data());
    slot<29>(-1, v.data());
    EXPECT_TRUE(sent().empty());
    slot<29>(85, v.data());  // 85 x 12 + 4 = 1024
    EXPECT_EQ(sent().size(), 1u);

    // A strip, then a mesh row with the strip's count and format.
    sent().clear();
    slot<10>(3, 1, v.data());
    // Slot 11 receives just a pointer, so it depends on the slot 10 call before it.
    slot<11>(v.data());
    ASSERT_EQ(sent().size(), 3u);
    EXPECT_EQ(sent()[0], (SentMessage{668, {1}}));
    EXPECT_EQ(sent()[1].opcode, 672);
    EXPECT_EQ(sent()[2].opcode, 676);
    EXPECT_EQ(sent()[2].words[0], 3 | 20u << 16);

    // Five 6-word vertices: three 236 triangles (0, i, i + 1).
    sent().clear();
    // Vertex i begins with the value 6i, so the first word of each corner identifies it: the last
    // triangle must show 0, 18 and 24.
    for (int i = 0; i < 5; ++i) slot<45>(v.data() + 6 * i);
    slot<47>();
    ASSERT_EQ(sent().size(), 3u);
    for (int t = 0; t < 3; ++t) {
        EXPECT_EQ(sent()[t].opcode, 236);
        EXPECT_EQ(sent()[t].words[0], 3 | 24u << 16);
        EXPECT_EQ(sent()[t].words[1], f(0));
        EXPECT_EQ(sent()[t].words[7], f(6.0f * (t + 1)));
        EXPECT_EQ(sent()[t].words[13], f(6.0f * (t + 2)));
    }
    // The first non-empty kind in the order 6, 8, 3, 5 words wins.
    sent().clear();
    for (int i = 0; i < 3; ++i) slot<44>(v.data());
    for (int i = 0; i < 3; ++i) slot<46>(v.data());
    slot<47>();
    EXPECT_EQ(StubPipe::opcodes(), std::vector<int>{244});
    // Vertices beyond the buffer drop the polygon; the next one is fine.
    sent().clear();
    for (int i = 0; i < 1025; ++i) slot<43>(v.data());
    slot<47>();
    EXPECT_TRUE(sent().empty());
    // Slot 47 has to forget the overflow along with the vertices, or this triangle would be
    // dropped as well.
    for (int i = 0; i < 3; ++i) slot<43>(v.data());
    slot<47>();
    EXPECT_EQ(StubPipe::opcodes(), std::vector<int>{232});
}

TEST_F(ArtQueries, AccumulationPassesStepThroughTheGrid) {
    slot<134>(0, 99, 0, 49);
    const float weights[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    EXPECT_EQ(slot<3>(2, 2, 1.0f, 1.0f, weights, 9), 4);
    sent().clear();
    std::vector<uint32_t> steps;
    std::vector<float> shiftsX;
    for (int pass = 0; pass < 4; ++pass) {
        slot<4>();
        slot<5>();
    }
    for (const SentMessage& m : sent()) {
        if (m.opcode == 132) steps.push_back(m.words[1]);
        // Word 12 is the x translation of the matrix sent with 636.
        if (m.opcode == 636) shiftsX.push_back(std::bit_cast<float>(m.words[12]));
    }
    // The first pass is marked 0, those between 1 and the last 2.
    EXPECT_EQ(steps, (std::vector<uint32_t>{0, 1, 1, 2}));
    EXPECT_EQ(sent()[2], (SentMessage{132, {1, 0, f(0.25f), 9}}));
    EXPECT_EQ(sent().back(), (SentMessage{640, {}}));
    // Bounds 0 to 99 are inclusive, so 100 pixels span 2 units and two samples per pixel lie 2 /
    // 200 apart. They sit half a step either side of the centre, with x changing fastest.
    const float step = 2.0f / 200.0f;
    EXPECT_EQ(shiftsX, (std::vector<float>{-step / 2, step / 2, -step / 2, step / 2}));

    // Nothing to divide by: nothing sent.
    sent().clear();
    EXPECT_EQ(slot<3>(-2, 2, 1.0f, 1.0f, weights, 0), 0);
    EXPECT_EQ(slot<3>(2, 0, 1.0f, 1.0f, weights, 0), 0);
    // Inclusive bounds 5 to 4 leave a width of 4 - 5 + 1 = 0.
    slot<134>(5, 4, 0, 49);
    sent().clear();
    EXPECT_EQ(slot<3>(2, 2, 1.0f, 1.0f, weights, 0), 0);
    slot<5>();
    EXPECT_TRUE(sent().empty());
    // Both counts zero is a request of its own: it sends a bare 132, unlike the 2 by 0 grid above.
    EXPECT_EQ(slot<3>(0, 0, 1.0f, 1.0f, weights, 0), 0);
    EXPECT_EQ(sent(), (Messages{{132, {}}}));
}

}  // namespace
}  // namespace renderertest
