// ARTinit and the screen: the message order of the start (read back from
// the "host" trace), PPM_SCREEN_SIZE, refused sizes, sizes that no longer
// shrink at each start, render contexts and viewports, and the table switch.
#include "stub_pipe.h"

#include "art_state.h"
#include "node_link.h"

#include <gtest/gtest.h>

namespace renderertest {
namespace {

using Messages = std::vector<SentMessage>;

// The records of a "host" trace file.
Messages traceRecords(const std::string& bytes) {
    Messages records;
    auto word = [&](size_t at) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        // Bytes are joined lowest first. The top byte is widened to unsigned before its shift,
        // since 0x80 or more shifted by 24 would not fit a signed int.
        return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    };
    for (size_t at = 0; at + 4 <= bytes.size();) {
        const uint32_t header = word(at);
        at += 4;
        // A header of 0x00100002 reads as opcode 16 with two words to follow.
        SentMessage m{static_cast<int>(header >> 16), {}};
        // The second condition stops at the end of the data, so a record that was cut short yields
        // fewer words than its header announces and fails the comparison.
        for (uint32_t i = 0; i < (header & 0xffff) && at + 4 <= bytes.size(); ++i, at += 4) m.words.push_back(word(at));
        records.push_back(m);
    }
    return records;
}

using ArtStart = BoardFixture;

TEST_F(ArtStart, InitSendsTheStartAndTheDefaultRenderStateInOrder) {
    vennadokTest_setConfig("PPM_FEEDBACK", "host:start.d");
    // A fresh state is needed because repeated settings can be suppressed, as with an unchanged
    // viewport; leftovers could shorten the list.
    artState = ArtState{};
    ASSERT_EQ(artCall<1>(0), 0);
    artCall<0>();
    const Messages records = traceRecords(readFile("start.d"));
    // The list opens with the system command for node type 0 and closes with the one from the exit
    // call. Sizes go out as counts, 1280 | 1024 << 16, but viewport limits as last coordinates:
    // 1279 << 16 is the range 0 to 1279 packed low half first.
    const Messages expected = {
        {0, {12, 0}},
        {8, {}},
        {16, {1280 | 1024u << 16, 1280 | 1024u << 16}},
        {96, {1279u << 16, 1023u << 16}},
        {108, {f(-1), f(0)}},
        {348, {3}},
        {368, {0, 0}},
        {360, {16, 16}},
        {356, {16, 16}},
        {128, {0}},
        {500, {f(0)}}, {504, {f(0)}}, {508, {f(0)}},
        {124, {0}},
        {576, {0}}, {608, {0}}, {616, {0}},
        {128, {0}}, {124, {0}},
        {68, {f(1), f(1), f(1)}},
        {72, {0}},
        {384, {f(1), 0, 0, 0, 0, f(1), 0, 0, 0, 0, f(1), 0, 0, 0, 0, f(1)}},
        {660, {f(0), f(1279), f(0), f(1023)}},
        {168, {f(0.7f), f(0.7f)}},
        {556, {0}},
        {176, {0}},
        {600, {f(1), f(1), f(1)}},
        {604, {f(1), f(1), f(1), 0, 0, 0, 0, 0, 0, f(1), 0, 0}},
        {0, {0}},
    };
    EXPECT_EQ(records, expected);
}

using ArtScreen = CommandLayer;

TEST_F(ArtScreen, ScreenSizeFromTheEnvironment) {
    vennadokTest_setConfig("PPM_SCREEN_SIZE", "640 480");
    ASSERT_EQ(slot<1>(0), 0);
    // The globals hold the largest coordinate, one less than the size, while slot 132 gives back
    // the full 640 and 480.
    EXPECT_EQ(ARTscreen_x, 639);
    EXPECT_EQ(ARTscreen_y, 479);
    int32_t w = 0, h = 0;
    slot<132>(&w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);

    // A refused size makes the start return 2 after opcode 8 has gone out, and the screen of the
    // previous start stays in force.
    vennadokTest_setConfig("PPM_SCREEN_SIZE", "0 0");
    printedTexts().clear();
    sent().clear();
    EXPECT_EQ(slot<1>(0), 2);
    EXPECT_EQ(ARTscreen_x, 639);
    EXPECT_EQ(ARTscreen_y, 479);
    EXPECT_EQ(printedCount("put_screen: Error, invalid screen size: 0 x 0\n"), 1);
    EXPECT_EQ(StubPipe::opcodes(), std::vector<int>{8}) << "no screen size is sent";
}

TEST_F(ArtScreen, RepeatedStartsKeepTheScreenSize) {
    // The unset case has to come first, since a setting stays in the configuration once made.
    // "800" gives a width alone, so the height keeps its default of 1024.
    for (const char* setting : {static_cast<const char*>(nullptr), "800"}) {
        if (setting != nullptr) vennadokTest_setConfig("PPM_SCREEN_SIZE", setting);
        // Three starts in a row would expose a largest coordinate being reused as a size: the
        // second would end at 1022 instead of 1023.
        for (int start = 0; start < 3; ++start) ASSERT_EQ(slot<1>(0), 0);
        EXPECT_EQ(ARTscreen_y, 1023) << (setting ? setting : "unset");
    }
    EXPECT_EQ(ARTscreen_x, 799);
    // The 0x8000 bit is not part of the width: 0x8000 | 100 counts as 100, so the largest x is 99.
    EXPECT_EQ(slot<131>(0x8000 | 100, 50), 0);
    EXPECT_EQ(ARTscreen_x, 99);
    // A zero width and a negative height are both refused with 1 and leave the earlier 99 in
    // place.
    EXPECT_EQ(slot<131>(0, 50), 1);
    EXPECT_EQ(slot<131>(10, -2), 1);
    EXPECT_EQ(ARTscreen_x, 99);
}

TEST_F(ArtScreen, RenderContextsKeepShadingModeAndScreen) {
    slot<37>(5);
    // The limits 0 to 99 and 0 to 49 are inclusive, so the message carries 100 and 50, with 0x8000
    // set beside the width.
    slot<135>(0, 99, 0, 49, 0);
    EXPECT_EQ(sent(), (Messages{{176, {5}}, {16, {100 | 0x8000 | 50u << 16, 1280 | 1024u << 16}}}));
    sent().clear();
    slot<133>(40);  // above 31: context 0
    EXPECT_EQ(sent(), (Messages{{724, {0}}, {176, {5}}}));
    EXPECT_EQ(ARTscreen_x, 99);
    sent().clear();
    slot<133>(3);
    EXPECT_EQ(sent(), (Messages{{724, {3}}, {176, {0}}}));
    EXPECT_EQ(ARTscreen_x, 0) << "a fresh context has no screen";
    slot<37>(7);
    slot<133>(0);
    // Bit 0x80 is set in this result, 0x85, and clear in the one after the switch to context 3,
    // which is plain 7.
    EXPECT_EQ(slot<38>(), 5 ^ 0x80);
    slot<133>(3);
    EXPECT_EQ(slot<38>(), (7 ^ 0x80) ^ 0x80);

    // The same viewport again does nothing; a virtual screen sends height 1.
    sent().clear();
    slot<133>(0);
    sent().clear();
    slot<135>(0, 99, 0, 49, 0);
    EXPECT_TRUE(sent().empty());
    // From 10 to 109 is still 100 wide, so the size to be sent has not changed.
    slot<135>(10, 109, 0, 49, 0);
    EXPECT_TRUE(sent().empty()) << "a move alone sends no screen";
    slot<135>(10, 109, 0, 49, 1);
    EXPECT_EQ(sent(), (Messages{{16, {100 | 0x8000 | 50u << 16, 1280 | 1u << 16}}}));
    int32_t x0, x1, y0, y1;
    slot<140>(&x0, &x1, &y0, &y1);
    EXPECT_EQ((std::vector<int32_t>{x0, x1, y0, y1}), (std::vector<int32_t>{10, 109, 0, 49}));

    // The reset reads back as -1 in all four limits and also clears the context's largest x.
    slot<136>();
    slot<140>(&x0, &x1, &y0, &y1);
    EXPECT_EQ((std::vector<int32_t>{x0, x1, y0, y1}), (std::vector<int32_t>{-1, -1, -1, -1}));
    EXPECT_EQ(artState.contexts[0].largestX, 0);
}

TEST_F(ArtScreen, ViewportStackAndDepthRange) {
    slot<134>(0, 9, 0, 19);
    slot<137>(0.25f, 0.75f);
    // The stack takes 32 entries; the 33rd push returns -2 and sends nothing.
    for (int i = 0; i < 32; ++i) ASSERT_EQ(slot<138>(), 0);
    sent().clear();
    EXPECT_EQ(slot<138>(), -2);
    EXPECT_TRUE(sent().empty());
    // The message drops the origin: 5 to 6 and 7 to 8 both go out as 0 to 1, hence 1 << 16 twice.
    // The pop that follows adds opcode 100 without words.
    slot<134>(5, 6, 7, 8);
    EXPECT_EQ(slot<139>(), 0);
    EXPECT_EQ(sent(), (Messages{{96, {1u << 16, 1u << 16}}, {100, {}}}));
    int32_t x0, x1, y0, y1;
    slot<140>(&x0, &x1, &y0, &y1);
    EXPECT_EQ(x1, 9);
    EXPECT_EQ(y1, 19);
    float n = 0, fa = 0;
    slot<141>(&n, &fa);
    EXPECT_EQ(n, 0.25f);
    EXPECT_EQ(fa, 0.75f);
    // One pop is already done, so 31 more empty the 32 entries and the next returns -1.
    for (int i = 0; i < 31; ++i) ASSERT_EQ(slot<139>(), 0);
    EXPECT_EQ(slot<139>(), -1);
}

TEST_F(ArtScreen, TableSwitchSkipsThePlaceholderAndRemembersItsChoice) {
    EXPECT_EQ(artTable_switch(1), ART_functions) << "the second table is only a placeholder";
    ArtEntry other[art::kSlotCount];
    std::copy(ART_functions, ART_functions + art::kSlotCount, other);
    // The unary plus turns the lambda into a plain function pointer, which the cast to ArtEntry
    // needs. The 77 it returns shows which table a slot call goes through.
    other[2] = reinterpret_cast<ArtEntry>(+[]() -> int32_t { return 77; });
    EXPECT_EQ(artTable_switch(reinterpret_cast<intptr_t>(other)), other);
    EXPECT_EQ(slot<2>(), 77);
    EXPECT_EQ(artTable_switch(-1), ART_functions) << "the first choice is remembered";
    EXPECT_NE(slot<2>(), 77);
    // All entries are null, so the table has no exit in slot 0. The switch returns null and the
    // first table's exit remains current.
    ArtEntry placeholder[art::kSlotCount] = {};
    EXPECT_EQ(artTable_switch(reinterpret_cast<intptr_t>(placeholder)), nullptr) << "a table without an exit";
    EXPECT_EQ(DRUXexit[0], ART_functions[0]);
    EXPECT_EQ(artTable_startNodeType(0), 0) << "type 0 runs already";
    sent().clear();
    // After the exit, type 0 no longer runs, so the next call really starts it and sets its
    // started flag again.
    slot<0>();
    EXPECT_EQ(artTable_startNodeType(0), 0);
    EXPECT_EQ(nodeLink.started[0], 1);
}

}  // namespace
}  // namespace renderertest
