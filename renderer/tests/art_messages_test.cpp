// What the command table's slots send: one table of slot calls against the
// messages they must produce (opcode and words), then the slots whose
// checks or kept state decide what goes out.
#include "stub_pipe.h"

#include "art_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

namespace renderertest {
namespace {

using Messages = std::vector<SentMessage>;

// Sixteen different values, so that a swapped row, column or element shows up in the comparison.
const float kRecord[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// kRecord transposed: row i of the message is column i of the record.
std::vector<uint32_t> transposed() {
    std::vector<uint32_t> w;
    for (int i = 0; i < 4; ++i) {
        // The first row of the message becomes 1, 5, 9, 13.
        for (int j = 0; j < 4; ++j) w.push_back(f(kRecord[j * 4 + i]));
    }
    return w;
}

template <class... V>
std::vector<uint32_t> floats(V... v) {
    // Each argument is narrowed to float before f takes its bits, so integer and double literals
    // can be mixed in one call.
    return {f(static_cast<float>(v))...};
}

using ArtMessages = CommandLayer;

// Each row calls its slots and compares the complete list of messages, so an extra, missing or
// reordered one fails. The rows share one fixture and run from top to bottom, so state that a slot
// keeps carries over into later rows.
TEST_F(ArtMessages, SlotsSendTheirMessages) {
    const float vertices3[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const float patchX[16] = {}, patchY[16] = {}, patchZ[16] = {};
    std::vector<uint32_t> matrixWords = transposed();
    std::vector<uint32_t> shadowWords = transposed();
    // The shadow message has 17 words: the transposed matrix and a closing 0.
    shadowWords.push_back(0);
    // The basis message starts with the index, 5, and then carries the record in its own order,
    // not transposed.
    std::vector<uint32_t> basisWords = {5};
    for (float v : kRecord) basisWords.push_back(f(v));
    // Several rows differ in one argument to pin down a rule. Equal limits are pushed apart by 0.5
    // in slots 88 to 90, so 3 and 3 become 3 and 3.5, while slot 91 sends 2 and 2 unchanged. Slot
    // 105 sends its second argument for type 11 but not for type 3. Slot 17 sends the matrix first
    // when its second argument is 1 and leaves it out when that is 0.
    const struct {
        const char* name;
        // Refused rows check the return value inside the call, since an empty message list alone
        // would not show that the slot reported 1.
        std::function<void()> call;
        // Order and exact bits count. Slot 14 expands its two corners, (1, 2, 3) and (0.5, 1,
        // 1.5), into all eight of the box, x changing fastest and z slowest. Slot 117 moves its
        // last three coordinates to the front: 4, 5, 6, then 1, 2, 3, then 90.
        Messages expected;
    } cases[] = {
        {"6", [] { slot<6>(); }, {{192, {1}}}},
        {"7", [] { slot<7>(); }, {{192, {0}}}},
        {"8", [] { slot<8>(2); }, {{664, {2}}}},
        {"12", [] { slot<12>(3); }, {{708, {3}}}},
        {"14", [] { slot<14>(1.f, 2.f, 3.f, 0.5f, 1.f, 1.5f); },
         {{548, floats(1, 2, 3, 0.5, 2, 3, 1, 1, 3, 0.5, 1, 3, 1, 2, 1.5, 0.5, 2, 1.5, 1, 1, 1.5, 0.5, 1, 1.5)}}},
        {"15", [] { slot<15>(1, 2); }, {{680, {1, 2}}}},
        {"16", [] { slot<16>(kRecord); }, {{696, shadowWords}}},
        {"17 b=0", [] { slot<17>(7, 0, kRecord); }, {{684, {7u << 16}}}},
        {"17 b=1", [] { slot<17>(7, 1, kRecord); }, {{696, shadowWords}, {684, {1 | 7u << 16}}}},
        {"19", [] { slot<19>(4); }, {{688, {4, 0}}}},
        {"20", [] { slot<20>(); }, {{692, {}}}},
        {"27", [] { slot<27>(); }, {{704, {}}}},
        {"29", [&] { slot<29>(3, vertices3); },
         {{232, {3 | 12u << 16, f(1), f(2), f(3), f(4), f(5), f(6), f(7), f(8), f(9)}}}},
        {"34", [] { slot<34>(1.f, 2.f, 3.f); }, {{612, floats(1, 2, 3)}}},
        {"35", [] { slot<35>(); }, {{612, {}}}},
        {"40", [] { slot<40>(0.25f, 0.5f, 1.f); }, {{600, floats(0.25, 0.5, 1)}}},
        {"42", [] { slot<42>(1, 2, 3); }, {{596, {1, 2, 3}}}},
        {"48", [] { slot<48>(0x40001); }, {{160, {0x40001}}}},
        {"49", [] { slot<49>(0.5f, 2.f); }, {{168, floats(0.5, 2)}}},
        {"51", [] { slot<51>(); }, {{152, {}}, {148, {}}}},
        {"52", [] { slot<52>(1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f); }, {{728, floats(1, 2, 3, 4, 5, 6, 7)}}},
        {"56", [] { slot<56>(3); }, {{348, {3}}}},
        {"57", [] { slot<57>(0.f, 1.f, 0.f, 2.f); }, {{352, floats(0, 1, 0, 2)}}},
        {"58 refused", [] { EXPECT_EQ(slot<58>(3, 3), 1); }, {}},
        {"58", [] { EXPECT_EQ(slot<58>(4, 3), 0); }, {{356, {4, 3}}}},
        {"67 refused", [] { EXPECT_EQ(slot<67>(1, 5), 1); }, {}},
        {"67", [] { EXPECT_EQ(slot<67>(2, 2), 0); }, {{360, {2, 2}}}},
        {"68 refused", [] { EXPECT_EQ(slot<68>(kRecord, 8), 1); }, {}},
        {"68", [] { EXPECT_EQ(slot<68>(kRecord, 5), 0); }, {{364, basisWords}}},
        {"69 refused", [] { EXPECT_EQ(slot<69>(0, -1), 1); }, {}},
        {"69", [] { EXPECT_EQ(slot<69>(7, 0), 0); }, {{368, {7, 0}}}},
        {"70", [&] { slot<70>(patchX, patchY, patchZ); }, {{376, std::vector<uint32_t>(48, 0)}}},
        {"71", [] { slot<71>(1, 2); }, {{216, {1, 2}}}},
        {"73", [] { slot<73>(1.f, 2.f, 3.f); }, {{224, floats(1, 2, 3)}}},
        {"74", [] { slot<74>(1.f, 2.f, 3.f); }, {{228, floats(1, 2, 3)}}},
        {"77-80", [] { slot<77>(); slot<78>(); slot<79>(); slot<80>(); }, {{76, {}}, {80, {}}, {84, {}}, {88, {}}}},
        {"81", [] { slot<81>(1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f, 8.f, 9.f, 0.5f); },
         {{92, floats(1, 2, 3, 4, 5, 6, 7, 8, 9, 0.5)}}},
        {"85", [] { slot<85>(1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f, 8.f); }, {{44, floats(1, 2, 3, 4, 5, 6, 7, 8)}}},
        {"86", [] { slot<86>(1, 2); }, {{196, {1, 2}}}},
        {"87", [] { slot<87>(1.f, 2.f, 3.f); }, {{200, floats(1, 2, 3)}}},
        {"88", [] { slot<88>(1.f, 2.f, 0.5f, 10.f); }, {{648, floats(1, 2, 0.5, 10)}}},
        {"88 far = near", [] { slot<88>(1.f, 2.f, 3.f, 3.f); }, {{648, floats(1, 2, 3, 3.5)}}},
        {"89 y1 = y0", [] { slot<89>(0.f, 1.f, 2.f, 2.f, 1.f, 5.f); }, {{652, floats(0, 1, 2, 2.5, 1, 5)}}},
        {"90 both", [] { slot<90>(0.f, 1.f, 2.f, 2.f, 1.f, 1.f); }, {{656, floats(0, 1, 2, 2.5, 1, 1.5)}}},
        {"91", [] { slot<91>(0.f, 1.f, 2.f, 2.f); }, {{660, floats(0, 1, 2, 2)}}},
        {"92 93", [] { slot<92>(); slot<93>(); }, {{644, {}}, {640, {}}}},
        {"94", [] { slot<94>(kRecord); }, {{632, matrixWords}}},
        {"95", [] { slot<95>(kRecord); }, {{636, matrixWords}}},
        {"105", [] { slot<105>(3, 9); }, {{32, {3}}}},
        {"105 type 11", [] { slot<105>(11, 9); }, {{32, {11, 9}}}},
        {"110 111", [] { slot<110>(5); slot<111>(6); }, {{128, {5}}, {124, {6}}}},
        {"112-114", [] { slot<112>(1); slot<113>(2); slot<114>(3); }, {{576, {1}}, {608, {2}}, {616, {3}}}},
        {"115 116", [] { slot<115>(1.f, 0.5f, 0.f); slot<116>(7); }, {{68, floats(1, 0.5, 0)}, {72, {7}}}},
        {"117", [] { slot<117>(1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 90.f); }, {{472, floats(4, 5, 6, 1, 2, 3, 90)}}},
        {"118", [] { slot<118>(kRecord); }, {{384, matrixWords}}},
        {"119", [] { slot<119>(); }, {{384, floats(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)}}},
        {"120 121", [] { slot<120>(kRecord); slot<121>(kRecord); }, {{392, matrixWords}, {396, matrixWords}}},
        {"127-130", [] {
             // Opcodes do not follow slot order here: 127 to 130 send 420, 424, 416 and 412, so
             // each needs its own check.
             slot<127>(1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f);
             slot<128>(1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f);
             slot<129>(1.f, 2.f, 3.f, 4.f, 5.f, 6.f);
             slot<130>(1.f, 2.f, 3.f, 4.f);
         },
         {{420, floats(1, 2, 3, 4, 5, 6, 7)}, {424, floats(1, 2, 3, 4, 5, 6, 7)}, {416, floats(1, 2, 3, 4, 5, 6)},
          {412, floats(1, 2, 3, 4)}}},
        {"137", [] { slot<137>(-1.f, 0.f); }, {{108, floats(-1, 0)}}},
        {"142 143", [] { slot<142>(); slot<143>(); }, {{404, {}}, {400, {}}}},
        {"144-154", [] {
             // Slots 144 to 146 and 151 to 153 send one value each; 147 and 154 send three values
             // in a single message with an opcode of its own, not as three messages.
             slot<144>(1.f); slot<145>(2.f); slot<146>(3.f); slot<147>(1.f, 2.f, 3.f);
             slot<148>(10.f); slot<149>(20.f); slot<150>(30.f);
             slot<151>(1.f); slot<152>(2.f); slot<153>(3.f); slot<154>(1.f, 2.f, 3.f);
         },
         {{444, floats(1)}, {448, floats(2)}, {452, floats(3)}, {456, floats(1, 2, 3)}, {460, floats(10)},
          {464, floats(20)}, {468, floats(30)}, {428, floats(1)}, {432, floats(2)}, {436, floats(3)},
          {440, floats(1, 2, 3)}}},
        {"155-172", [] {
             // All eighteen calls pass the same value, so the opcode alone tells them apart. They
             // run in groups of three that are not in rising order: 158 starts at 512, but 161 at
             // 500.
             slot<155>(1.f); slot<156>(1.f); slot<157>(1.f); slot<158>(1.f); slot<159>(1.f); slot<160>(1.f);
             slot<161>(1.f); slot<162>(1.f); slot<163>(1.f); slot<164>(1.f); slot<165>(1.f); slot<166>(1.f);
             slot<167>(1.f); slot<168>(1.f); slot<169>(1.f); slot<170>(1.f); slot<171>(1.f); slot<172>(1.f);
         },
         {{476, floats(1)}, {480, floats(1)}, {484, floats(1)}, {512, floats(1)}, {516, floats(1)},
          {520, floats(1)}, {500, floats(1)}, {504, floats(1)}, {508, floats(1)}, {536, floats(1)},
          {540, floats(1)}, {544, floats(1)}, {488, floats(1)}, {492, floats(1)}, {496, floats(1)},
          {524, floats(1)}, {528, floats(1)}, {532, floats(1)}}},
        {"188", [] { slot<188>(1); }, {{556, {1}}}},
        {"202", [] { slot<202>(1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 2); }, {{748, {f(1), f(2), f(3), f(4), f(5), f(6), 2}}}},
        {"nothing", [] { slot<23>(); slot<53>(); slot<173>(); slot<200>(); }, {}},
    };
    for (const auto& c : cases) {
        // Adds the row's name to a failure, including one raised by an EXPECT inside the call
        // itself.
        SCOPED_TRACE(c.name);
        // Without this, messages of the previous row would count towards this one.
        sent().clear();
        c.call();
        EXPECT_EQ(sent(), c.expected);
    }
}

TEST_F(ArtMessages, ColourMapGoesAsTripletsBackToBack) {
    uint8_t map[768];
    // The bytes count up and wrap at 256, so the map holds 0 to 255 three times over.
    std::iota(map, map + 768, 0);
    slot<54>(map);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].opcode, 188);
    // 768 bytes packed four to a word make 192 words; padding each of the 256 triplets to a word
    // would make 256.
    ASSERT_EQ(sent()[0].words.size(), 192u);
    // Bytes 0, 1, 2, 3 fill the word from its low end, and the last word ends the third run with
    // 0xfc to 0xff.
    EXPECT_EQ(sent()[0].words[0], 0x03020100u);
    EXPECT_EQ(sent()[0].words[191], 0xfffefdfcu);
}

TEST_F(ArtMessages, EnvironmentMapBindsTheFacesInArgumentOrder563143) {
    // Every argument has its own value, so the list shows which one lands on which face: faces 0
    // to 5 take arguments 5, 6, 2, 1, 4 and 3.
    slot<13>(11, 12, 13, 14, 15, 16);
    // Sits in the high half of the bind word, above the texture number. A 708 with the face number
    // follows each bind, so the two must stay paired.
    const uint32_t role = 4u << 16;
    EXPECT_EQ(sent(), (Messages{{160, {15 | role}}, {708, {0}}, {160, {16 | role}}, {708, {1}},
                                {160, {12 | role}}, {708, {2}}, {160, {11 | role}}, {708, {3}},
                                {160, {14 | role}}, {708, {4}}, {160, {13 | role}}, {708, {5}}}));
}

TEST_F(ArtMessages, DoubleBufferingDecidesTheCopies) {
    slot<97>();
    slot<99>();
    slot<101>(1, 2, 3);
    slot<103>(0, 2, 3);
    slot<104>(1, 2, 3);
    // Before double buffering is on, these five calls produce just three messages, and neither 20
    // nor 24 is among them.
    EXPECT_EQ(sent(), (Messages{{56, {3}}, {56, {3}}, {56, {2, 1, 2 | 3u << 16}}}));
    EXPECT_EQ(slot<98>(), 0);
    sent().clear();
    // The 5 goes out as 1 and also reads back as 1 from slot 98.
    slot<96>(5);
    EXPECT_EQ(slot<98>(), 1);
    slot<97>();
    slot<99>();
    slot<100>();
    slot<101>(1, 2, 3);
    // With a first argument of 0 the message shrinks to its code word, {2} here and {5} for slot
    // 103; slot 101 with 1 sends three words.
    slot<102>(0, 2, 3);
    slot<103>(0, 2, 3);
    // The -1 is cut to 16 bits, giving 0xffff in the low half, so its sign does not spill into the
    // 3 in the high half.
    slot<104>(1, -1, 3);
    EXPECT_EQ(sent(), (Messages{{20, {1}}, {24, {}}, {56, {0}}, {56, {1}}, {56, {3, 1, 2 | 3u << 16}},
                                {56, {2}}, {56, {5}}, {56, {4, 1, 0xffff | 3u << 16}}}));
}

TEST_F(ArtMessages, TextureDefinitionsCountToTheLimit) {
    int id = 0x1234;
    EXPECT_EQ(slot<50>(&id, 64, 32, 1, 2), 1);
    // What travels is the address of id, not its 0x1234: the low 32 bits first, then the high
    // ones. The other arguments are interleaved, so 64, 32, 1, 2 goes out as 64, 1, 32, 2.
    const uint64_t address = reinterpret_cast<uintptr_t>(&id);
    EXPECT_EQ(sent()[0], (SentMessage{152, {static_cast<uint32_t>(address), static_cast<uint32_t>(address >> 32), 64, 1, 32, 2}}));
    EXPECT_EQ(sent()[1].opcode, 732);
    // The definition is followed by a 732 query, and an answer of 3 makes the slot return -1. The
    // reply affects that one call; the next definition succeeds.
    StubPipe::reply(732, 732, {3});
    EXPECT_EQ(slot<50>(nullptr, 1, 1, 0, 0), -1) << "refused by the node";
    // Set directly to reach the limit without thousands of calls: the next definition is number
    // 4095, the last one granted.
    artState.textureCount = 4094;
    EXPECT_EQ(slot<50>(nullptr, 1, 1, 0, 0), 4095);
    sent().clear();
    EXPECT_EQ(slot<50>(nullptr, 1, 1, 0, 0), -1);
    EXPECT_TRUE(sent().empty()) << "the 4096th sends nothing";
    // Slot 51 sets the count back, so numbering starts again at 1 after the limit was hit.
    slot<51>();
    EXPECT_EQ(slot<50>(nullptr, 1, 1, 0, 0), 1);
}

}  // namespace
}  // namespace renderertest
