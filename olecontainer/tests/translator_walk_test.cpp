// The metafile translator's record walk over small metafiles built here
// record by record: the state set-up, the object table, saves and
// restores, window origin and extent, escapes and clipping, faults and
// incomplete metafiles, the completion bar, the log, and the chain handed
// back.  A recording drawing interface snapshots the state at each drawing
// record.
#include "bramhold.h"
#include "bramhold_settings.h"
#include "gdilite.h"
#include "host_fixture.h"
#include "ole_test_support.h"
#include "wmfxlate_drawing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

using wmfxlate::DrawingState;
using wmfxlate::TranslatorState;

// A standard metafile, record by record (words little-endian).
class WmfBuilder {
public:
    // Only the type, header length and version words are filled; the size, object count and
    // largest-record fields stay 0. The header takes 18 bytes, which matters where one builder's
    // records are spliced onto another's.
    WmfBuilder() {
        const uint16_t header[9] = {1, 9, 0x300, 0, 0, 0, 0, 0, 0};
        for (uint16_t w : header) word(w);
    }
    WmfBuilder& rec(uint16_t type, std::initializer_list<uint16_t> params) {
        // A record's size counts 16-bit words and includes its own two size words and the type
        // word, hence the 3. A LINETO with two parameters is therefore 5 words long.
        return raw(uint32_t(3 + params.size()), type, params);
    }
    // A record with a size word of its own choosing.
    WmfBuilder& raw(uint32_t size, uint16_t type, std::initializer_list<uint16_t> params) {
        // The size goes out low word first and is not checked against the parameters, so a test
        // can declare a record longer or shorter than what follows it.
        word(uint16_t(size & 0xFFFF));
        word(uint16_t(size >> 16));
        word(type);
        for (uint16_t p : params) word(p);
        return *this;
    }
    WmfBuilder& eof() { return rec(0x0000, {}); }
    // Parameters are laid down in reverse of the usual argument order, so y comes before x. The
    // same holds for the window origin, extent and clip records that the tests write by hand.
    WmfBuilder& lineTo(int16_t x, int16_t y) { return rec(0x0213, {uint16_t(y), uint16_t(x)}); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    size_t words() const { return bytes_.size() / 2; }

private:
    void word(uint16_t w) {
        bytes_.push_back(uint8_t(w));
        bytes_.push_back(uint8_t(w >> 8));
    }
    std::vector<uint8_t> bytes_;
};

// What the translator's state looked like at one drawing record. The values are copied out because
// the walk goes on changing the state after the drawing call returns.
struct Snapshot {
    wmfxlate::ObjectEntry slot0;
    DrawingState state;
    size_t depth;
    std::vector<char> kinds;  // kind of each slot in use (0 for free: '-')
    int32_t live;
    size_t paletteEntries = 0;
};

class RecordingDrawing : public wmfxlate::WmfDrawing {
public:
    // Runs once for each record the walk hands over for drawing, so suppressed or faulted records
    // leave neither a type in drawn nor a snapshot in shots. The two vectors grow together, and
    // index i in both means the same record.
    void draw(TranslatorState& s, uint16_t type, const MetaRecordReader&) override {
        drawn.push_back(type);
        Snapshot shot{s.objects[0], s.current(), s.stack.size(), {}, s.liveObjects};
        // A slot that is in use but has kind 0 is shown as '0', to keep it apart from a free
        // slot's '-'. Only the first eight slots are listed, so expected vectors always have eight
        // entries.
        for (size_t i = 0; i < 8; ++i) shot.kinds.push_back(s.inUse[i] ? (s.objects[i].kind ? s.objects[i].kind : '0') : '-');
        // The palette is looked for in the whole table, not just the eight slots listed above.
        // With no palette in use the count stays 0.
        for (size_t i = 0; i < wmfxlate::kObjectSlots; ++i) {
            if (s.inUse[i] && s.objects[i].kind == 'C') shot.paletteEntries = s.objects[i].entries.size();
        }
        shots.push_back(std::move(shot));
        // Off by default, which leaves the chain empty and makes the build return -1 even when
        // records were drawn. A test that needs a real chain turns it on and gets one element per
        // drawing record.
        if (addElement) {
            ZelElmdscr* e = nullptr;
            zelElmdscr_new(&e, 3);
            zelElmdscr_initOrAddToChain(&s.chain, e);
        }
    }
    // Gives colours that are easy to predict: the low byte plus 1. White, 0xFFFFFF, becomes 255 +
    // 1 = 0x100 and black becomes 1, which are the background and text colours the set-up test
    // expects.
    int32_t elementColour(uint32_t rgb) override { return int32_t(rgb & 0xFF) + 1; }
    std::vector<uint16_t> drawn;
    std::vector<Snapshot> shots;
    bool addElement = false;
};

// Puts the recording drawing in the translator's place for the length of one test and offers a
// one-call way to translate a built metafile.
class TranslatorWalk : public vennadok::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // The former drawing is kept so that TearDown can put it back. The translator holds a
        // plain pointer to a member of this fixture, which must not stay installed once the
        // fixture is gone.
        previous_ = wmfxlate::setDrawing(&drawing_);
        initialize(0, 0, nullptr, 0x500);  // binds the host printer
        // Log file and white background start switched off; the tests that depend on either one
        // turn it on themselves.
        bramholdUtil_getConfiguration("CreateWmfxlateLogFile0 AddWhiteBackground0 DebugLogLevel0");
    }
    void TearDown() override {
        wmfxlate::setDrawing(previous_);
        HostFixture::TearDown();
    }
    // Returns the build result only. Any chain is freed at once, so tests that look into the
    // elements call the build function directly instead.
    int translate(const WmfBuilder& b) {
        HMETAFILE h = SetMetaFileBitsEx(UINT(b.bytes().size()), b.bytes().data());
        ZelElmdscr* chain = nullptr;
        const int result = bramhold_buildElmdscrFromMetafile(&chain, h);
        if (chain != nullptr) zelElmdscr_freeAll(&chain);
        return result;
    }
    // The search resumes one character after each hit, so overlapping matches would count
    // separately.
    static size_t count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    oletest::ScratchDir dir_;
    RecordingDrawing drawing_;
    wmfxlate::WmfDrawing* previous_ = nullptr;
};

TEST_F(TranslatorWalk, StateIsSetUpForEachMetafile) {
    vennadokTest_setActiveFont(4, 3.0, 2.5);
    // The expected text height of 2.0 comes from this cap height, not from the 3.0 given with the
    // active font; the width of 2.5 does come from the font.
    vennadokTest_setCapHeight(4, 2.0);
    WmfBuilder b;
    b.lineTo(1, 2).eof();
    EXPECT_EQ(translate(b), -1);  // nothing drawn into the chain
    ASSERT_EQ(drawing_.shots.size(), 1u);
    const DrawingState& d = drawing_.shots[0].state;
    EXPECT_EQ(d.transform.m[0][0], 1.0);
    // Metafile y grows downwards and design y upwards, so the starting transform already flips y.
    EXPECT_EQ(d.transform.m[1][1], -1.0);
    EXPECT_EQ(d.clip.left, -65535);
    EXPECT_EQ(d.clip.bottom, 65535);
    EXPECT_EQ(d.polyFillMode, 1);
    EXPECT_EQ(d.rasterOp, 13);
    EXPECT_FALSE(d.suppressed);
    EXPECT_TRUE(d.backgroundFilled);
    EXPECT_EQ(d.backgroundRgb, 0xFFFFFFu);
    EXPECT_EQ(d.backgroundColour, 0x100);
    EXPECT_EQ(d.textColour, 1);
    EXPECT_EQ(d.pen, 0);
    EXPECT_EQ(d.brush, 0);
    EXPECT_EQ(d.font, 0);
    EXPECT_EQ(drawing_.shots[0].kinds[0], '-');  // slot 0 holds defaults, not in use
    EXPECT_EQ(drawing_.shots[0].slot0.fontNumber, 4);
    EXPECT_EQ(drawing_.shots[0].slot0.textHeight, 2.0);
    EXPECT_EQ(drawing_.shots[0].slot0.textWidth, 2.5);
    EXPECT_EQ(drawing_.shots[0].slot0.colour, 0x100);  // white brush

    // A metafile without an end record leaves nothing for the next one.
    WmfBuilder noEnd;
    // Moves the window origin and suppresses output, then stops without an end record. If either
    // setting survived, the next metafile would show a shifted transform or no drawing at all.
    noEnd.rec(0x020B, {50, 100}).rec(0x0626, {38, 2, 1});
    translate(noEnd);
    WmfBuilder next;
    next.lineTo(0, 0).eof();
    // Drops the first metafile's snapshot, so that index 0 below belongs to the last translation.
    drawing_.shots.clear();
    translate(next);
    ASSERT_EQ(drawing_.shots.size(), 1u);
    EXPECT_EQ(drawing_.shots[0].state.transform.m[0][3], 0.0);
}

TEST_F(TranslatorWalk, ObjectsTakeTheLowestFreeSlot) {
    WmfBuilder b;
    // Records refer to objects by slot number, so the numbering must match the order of creation
    // and deletion exactly. Deleting slot 0 makes the font land there rather than in slot 3. The
    // face name is packed two characters to a word, low byte first.
    b.rec(0x02FA, {0, 1, 0, 0xFF, 0})   // pen: slot 0
        .rec(0x02FC, {0, 0xFF, 0, 0})   // brush: slot 1
        .rec(0x02FA, {0, 1, 0, 0, 0})   // pen: slot 2
        .rec(0x01F0, {0})               // delete slot 0
        .rec(0x02FB, {10, 0, 0, 0, 400, 0, 0, 0, 0, 'A' | 'r' << 8, 'i' | 'a' << 8, 'l'})  // font: slot 0
        .lineTo(0, 0)
        .rec(0x012D, {1})    // the brush
        .rec(0x012D, {0})    // the font
        .rec(0x012D, {2})    // the second pen
        .rec(0x012D, {7})    // free slot: ignored
        .rec(0x012D, {600})  // beyond the table: ignored
        .rec(0x01F0, {900})  // ignored
        .rec(0x06FF, {0})    // a region takes slot 3
        .rec(0x06FE, {0})    // a bitmap slot 4
        .rec(0x02FD, {0})    // a bitmap (indirect) slot 5
        .rec(0x02FA, {0, 1, 0, 0, 0})  // pen: slot 6
        .lineTo(0, 0)
        .eof();
    translate(b);
    ASSERT_EQ(drawing_.shots.size(), 2u);
    EXPECT_EQ(drawing_.shots[0].kinds, (std::vector<char>{'F', 'B', 'P', '-', '-', '-', '-', '-'}));
    EXPECT_EQ(drawing_.shots[0].live, 3);
    const Snapshot& after = drawing_.shots[1];
    // Regions and bitmaps are not given a kind, yet they must still occupy slots 3 to 5. If they
    // were skipped, the last pen would take slot 3 and every later slot number in a metafile would
    // point at the wrong object.
    EXPECT_EQ(after.kinds, (std::vector<char>{'F', 'B', 'P', '0', '0', '0', 'P', '-'}));
    EXPECT_EQ(after.state.brush, 1);
    EXPECT_EQ(after.state.font, 0);
    // Still the second pen: selecting free slot 7 and out-of-range slot 600 changed nothing, and
    // creating the pen in slot 6 did not select it.
    EXPECT_EQ(after.state.pen, 2);
}

TEST_F(TranslatorWalk, PaletteEntriesBeyond511AreIgnored) {
    WmfBuilder b;
    // The palette's version and entry count come first, then two words per entry: 2 + 1200
    // parameter words, which gives a record size of 1205.
    std::vector<uint16_t> params = {0x300, 600};
    for (int i = 0; i < 600; ++i) {
        params.push_back(uint16_t(i));
        params.push_back(0);
    }
    // The builder takes an initializer list; lay the record out by hand.
    WmfBuilder p;
    // Writes just the size and type words. The declared size already covers the parameters
    // appended below.
    p.raw(uint32_t(3 + params.size()), 0x00F7, {});
    std::vector<uint8_t> bytes = p.bytes();
    for (uint16_t w : params) {
        bytes.push_back(uint8_t(w));
        bytes.push_back(uint8_t(w >> 8));
    }
    WmfBuilder tail;
    tail.lineTo(0, 0).eof();
    // Skips the tail builder's own 18-byte header, which would otherwise be read as records in the
    // middle of the metafile.
    bytes.insert(bytes.end(), tail.bytes().begin() + 18, tail.bytes().end());
    HMETAFILE h = SetMetaFileBitsEx(UINT(bytes.size()), bytes.data());
    EXPECT_EQ(bramhold_buildElmdscrFromMetafile(nullptr, h), -1);
    ASSERT_EQ(drawing_.shots.size(), 1u);
    EXPECT_EQ(drawing_.shots[0].paletteEntries, 511u);
}

TEST_F(TranslatorWalk, SavesAndRestoresAreBounded) {
    WmfBuilder b;
    // The stack starts with one state and accepts 150 saves, so the 151st is refused with a
    // message. Of the 152 restores, 150 bring the depth from 151 back to 1 and the last two are
    // refused, as the first state must remain.
    for (int i = 0; i < 151; ++i) b.rec(0x001E, {});
    b.lineTo(0, 0);
    for (int i = 0; i < 152; ++i) b.rec(0x0127, {0xFFFF});
    b.lineTo(0, 0).eof();
    translate(b);
    ASSERT_EQ(drawing_.shots.size(), 2u);
    EXPECT_EQ(drawing_.shots[0].depth, 151u);  // the first state and 150 saved ones
    EXPECT_EQ(drawing_.shots[1].depth, 1u);
    const std::string printed = vennadokTest_stderrText();
    EXPECT_EQ(count(printed, "Too many SAVEDCs. Save ignored\n"), 1u);
    EXPECT_EQ(count(printed, "Too many RESTOREs. Restore ignored\n"), 2u);
}

TEST_F(TranslatorWalk, WindowOriginAndExtent) {
    WmfBuilder b;
    b.rec(0x020B, {50, 100}).lineTo(0, 0);                // origin (100, 50)
    b.rec(0x0103, {8}).rec(0x020C, {uint16_t(-200), 100}).lineTo(0, 0);  // negative y extent
    b.rec(0x020C, {50, uint16_t(-30)}).lineTo(0, 0);     // negative x extent
    b.rec(0x0103, {1}).rec(0x020C, {7, 7}).lineTo(0, 0);  // mapping mode 1: ignored
    b.eof();
    translate(b);
    ASSERT_EQ(drawing_.shots.size(), 4u);
    // Starts from values other than the expected 0, so the check can only pass if apply writes
    // both results.
    double x = -1, y = -1;
    drawing_.shots[0].state.transform.apply(100, 50, x, y);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    const DrawingState& mirrored = drawing_.shots[1].state;
    EXPECT_EQ(mirrored.windowExtentX, 100);
    // The extent is stored as a magnitude, 200 for the given -200, and the sign moves to mirrorY.
    // The mirror's -1 times the usual y flip of -1 gives the 1.0 in the transform.
    EXPECT_EQ(mirrored.windowExtentY, 200);
    EXPECT_EQ(mirrored.mirrorY, -1);
    EXPECT_EQ(mirrored.mirrorX, 1);
    EXPECT_EQ(mirrored.transform.m[1][1], 1.0);  // y no longer flipped: mirrored
    const DrawingState& mirroredX = drawing_.shots[2].state;
    EXPECT_EQ(mirroredX.windowExtentX, 30);
    EXPECT_EQ(mirroredX.mirrorX, -1);
    EXPECT_EQ(mirroredX.transform.m[0][0], -1.0);
    // The extent of 7 was not taken over, so the 30 from the previous record stands.
    EXPECT_EQ(drawing_.shots[3].state.windowExtentX, 30);
}

TEST_F(TranslatorWalk, EscapesSuppressOutputAndManageTheClippingGraph) {
    WmfBuilder b;
    // The escape parameters are the function number, the byte count of the data and then the data,
    // so a count of 2 means one word. Function 38 turns suppression on with 1 and off with 0.
    b.rec(0x0626, {38, 2, 1}).lineTo(1, 1).rec(0x0626, {38, 2, 0}).lineTo(2, 2);
    b.rec(0x0626, {4096, 0}).lineTo(3, 3);          // begin path: clip-path mode and a graph
    b.rec(0x0626, {4097, 2, 2}).lineTo(4, 4);       // clip to path (inclusive): mode ends
    // Freeing the graph in the saved state also affects the state beneath it. After the restore
    // that state must not go on referring to a graph that no longer exists.
    b.rec(0x001E, {}).rec(0x0626, {4097, 2, 1});    // in a saved state: free its graph
    b.lineTo(5, 5).rec(0x0127, {0}).lineTo(6, 6);   // the popped state had none: neither has the one below
    // The counterpart: the graph is untouched between save and restore, so the lower state keeps
    // it.
    b.rec(0x0626, {4096, 0}).rec(0x001E, {}).rec(0x0127, {0}).lineTo(7, 7);
    b.rec(0x0626, {1234, 0}).eof();
    translate(b);
    ASSERT_EQ(drawing_.shots.size(), 6u);  // the suppressed line is not drawn
    EXPECT_FALSE(drawing_.shots[0].state.suppressed);
    EXPECT_TRUE(drawing_.shots[1].state.clipPathMode);
    EXPECT_TRUE(drawing_.shots[1].state.clipGraph.exists());
    EXPECT_FALSE(drawing_.shots[2].state.clipPathMode);
    EXPECT_TRUE(drawing_.shots[2].state.clipGraph.exists());
    EXPECT_FALSE(drawing_.shots[3].state.clipGraph.exists());
    EXPECT_FALSE(drawing_.shots[4].state.clipGraph.exists());
    EXPECT_TRUE(drawing_.shots[5].state.clipGraph.exists());  // kept: the saved copy had one
}

TEST_F(TranslatorWalk, ClipRectanglesIntersectAndExcludeIsIgnored) {
    WmfBuilder b;
    // The rectangles are (0, 0)-(100, 100) and (10, 20)-(50, 200) as left, top, right, bottom.
    // Their overlap takes the larger left and top and the smaller right and bottom: 10, 20, 50,
    // 100.
    b.rec(0x0416, {100, 100, 0, 0}).rec(0x0416, {200, 50, 20, 10}).lineTo(0, 0);  // bottom, right, top, left
    b.rec(0x0415, {5, 5, 1, 1}).lineTo(0, 0).eof();
    translate(b);
    ASSERT_EQ(drawing_.shots.size(), 2u);
    const auto& c = drawing_.shots[0].state.clip;
    EXPECT_EQ(c.left, 10);
    EXPECT_EQ(c.top, 20);
    EXPECT_EQ(c.right, 50);
    EXPECT_EQ(c.bottom, 100);
    ASSERT_TRUE(drawing_.shots[0].state.clipBlock.has_value());
    // The flip swaps the roles of the edges too: the clip's bottom of 100 becomes the block's top
    // of -100.
    EXPECT_EQ(drawing_.shots[0].state.clipBlock->top, -100);  // in design terms: y flipped
    EXPECT_EQ(drawing_.shots[1].state.clip.left, 10);
}

TEST_F(TranslatorWalk, FaultingRecordsCostOnlyThemselves) {
    // Text 9 supplies the prefix of the error messages checked below.
    oletest::useHostTexts(dir_.file("host.rsc"), {{9, "Live links:"}});
    bramholdUtil_getConfiguration(nullptr);
    WmfBuilder b;
    b.rec(0x02FA, {}).rec(0x0201, {1}).rec(0x020B, {});  // parameters missing
    EXPECT_EQ(translate(b), -1);
    const std::string printed = vennadokTest_stderrText();
    // Record numbers in the messages start at 0, and each of the three faults is reported once,
    // which shows the walk went on after the first and second.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(count(printed, "Live links: Error translating metafile record " + std::to_string(i) + ".\n"), 1u)
            << printed;
    }
    // A size past the end faults the last record only; the others stand.
    vennadokTest_clearStderr();
    WmfBuilder past;
    past.lineTo(1, 1).raw(4000, 0x0213, {1});
    translate(past);
    // The second LINETO never reached the drawing, since draw notes the type before doing anything
    // else.
    EXPECT_EQ(drawing_.drawn.size(), 1u);
    EXPECT_EQ(count(vennadokTest_stderrText(), "Error translating metafile record 1."), 1u);
}

TEST_F(TranslatorWalk, RecordsTooSmallForTheirHeaderEndTheWalk) {
    bramholdUtil_getConfiguration("CreateWmfxlateLogFile1");
    // A record needs at least 3 words for its size and type. A size of 0 would not even move the
    // walk forward, so such records end it and the second line is never drawn.
    for (uint32_t size : {0u, 1u, 2u}) {
        drawing_.drawn.clear();
        WmfBuilder b;
        b.lineTo(1, 1).raw(size, 0x0213, {1, 1}).lineTo(2, 2).eof();
        EXPECT_EQ(translate(b), -1);
        EXPECT_EQ(drawing_.drawn.size(), 1u) << size;
        const std::string log = oletest::readFile(dir_.file("meta.txt"));
        // The count includes the record that ended the walk: one good line plus the bad one.
        EXPECT_NE(log.find("Image is incomplete. processed 2 records\n"), std::string::npos) << log;
    }
}

TEST_F(TranslatorWalk, TheLogListsEveryRecord) {
    bramholdUtil_getConfiguration("CreateWmfxlateLogFile1");
    WmfBuilder b;
    b.rec(0x0103, {8}).lineTo(1, 1).rec(0x7777, {}).eof();
    translate(b);
    const std::vector<std::string> lines = oletest::linesOf(oletest::readFile(dir_.file("meta.txt")));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "#  0: 0x0103,  4, SETMAPMODE           ");
    EXPECT_EQ(lines[1], "#  1: 0x0213,  5, LINETO               ");
    EXPECT_EQ(lines[2], "#  2: 0x7777,  3, ??                   ");
    EXPECT_EQ(lines[3], "#  3: 0x0000,  3, EOF                  ");
}

TEST_F(TranslatorWalk, LongMetafilesShowTheCompletionBar) {
    vennadokTest_setDialog(-400, 1);
    // The bar appears only above 1024 words, so the test takes the last length without it and the
    // first with it.
    for (size_t words : {size_t(1024), size_t(1025)}) {
        vennadokTest_clearStderr();
        WmfBuilder b;
        // 4-word and 3-word records between the header (9) and the end (3).
        const size_t rest = words - 9 - 3;
        // Picks the number of 3-word records that leaves a multiple of 4. For 1025 words the rest
        // is 1013: 3039 % 4 gives 3, and (1013 - 9) / 4 gives 251 four-word records. For 1024 the
        // rest is 1012, and 253 four-word records fill it alone.
        const size_t threes = (3 * rest) % 4;
        for (size_t i = 0; i < (rest - 3 * threes) / 4; ++i) b.rec(0x0103, {8});
        for (size_t i = 0; i < threes; ++i) b.rec(0x001E, {});
        b.eof();
        ASSERT_EQ(b.words(), words);
        translate(b);
        const std::string screen = vennadokTest_stderrText();
        EXPECT_EQ(count(screen, "bar: open\n"), words > 1024 ? 1u : 0u) << words;
        EXPECT_EQ(count(screen, "bar: close\n"), words > 1024 ? 1u : 0u) << words;
        if (words > 1024) {
            // The open and close lines both match "bar: ", so more than two matches means progress
            // was shown in between.
            EXPECT_GT(count(screen, "bar: "), 2u);
        }
    }
}

TEST_F(TranslatorWalk, TheChainGoesToTheHostApplicationWithAddWhiteBackground) {
    drawing_.addElement = true;
    publishToDlm.callbackWord1 = 11;
    publishToDlm.callbackWord2 = 22;
    vennadokTest_setRecordCopySize(32);
    bramholdUtil_getConfiguration("AddWhiteBackground1");
    WmfBuilder b;
    b.lineTo(1, 1).lineTo(2, 2).eof();
    HMETAFILE h = SetMetaFileBitsEx(UINT(b.bytes().size()), b.bytes().data());
    ZelElmdscr* chain = nullptr;
    // With elements in the chain the build returns 0, unlike the -1 seen where nothing is added.
    ASSERT_EQ(bramhold_buildElmdscrFromMetafile(&chain, h), 0);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(vennadokTest_chainLength(chain), 2u);
    VennadokTestElement first{};
    ASSERT_EQ(vennadokTest_chainElement(chain, 0, &first), 0);
    EXPECT_EQ(first.header[5], 0);
    EXPECT_EQ(first.header[0], 3);  // validated
    // Without this flag the loop would pass silently if the host function had never been called.
    bool called = false;
    for (size_t i = 0; i < vennadokTest_callCount(); ++i) {
        const VennadokTestCall* c = vennadokTest_call(i);
        if (std::strcmp(c->function, "dlmSystem_callZelFunction") != 0) continue;
        called = true;
        EXPECT_EQ(c->words[0], 11);
        EXPECT_EQ(c->words[1], 22);
    }
    EXPECT_TRUE(called);
    zelElmdscr_freeAll(&chain);
    // Checks that the freed chain accounted for every element, leaving none behind in the
    // translator.
    EXPECT_EQ(vennadokTest_liveElements(), 0u);
    // This is global data, so the callback words are cleared before another test runs.
    publishToDlm = DlmPublish{};
}

TEST_F(TranslatorWalk, FileInputAndMissingBits) {
    WmfBuilder b;
    b.lineTo(1, 1).eof();
    // A placeable header of 22 bytes stands in front of the standard metafile; only its key is
    // filled in and the rest stays zero.
    std::string bytes(22, '\0');
    const uint8_t key[4] = {0xD7, 0xCD, 0xC6, 0x9A};
    std::memcpy(bytes.data(), key, 4);
    bytes.append(reinterpret_cast<const char*>(b.bytes().data()), b.bytes().size());
    oletest::writeFile(dir_.file("m.wmf"), bytes);
    // With no handle the metafile is read from m.wmf. The recorded LINETO shows the 22 bytes were
    // skipped, as the -1 alone would also result from a failed read.
    EXPECT_EQ(bramhold_buildElmdscrFromMetafile(nullptr, nullptr), -1);
    EXPECT_EQ(drawing_.drawn, std::vector<uint16_t>{0x0213});

    std::filesystem::remove(dir_.file("m.wmf"));
    EXPECT_EQ(bramhold_buildElmdscrFromMetafile(nullptr, nullptr), -1);
    EXPECT_NE(std::string(vennadokTest_stderrText()).find("Image fetch failure! ("), std::string::npos);
    // A handle without bits fails as well, but it does not fall back to the file as a null handle
    // does.
    HMETAFILE empty = SetMetaFileBitsEx(0, nullptr);
    EXPECT_EQ(bramhold_buildElmdscrFromMetafile(nullptr, empty), -1);
    EXPECT_EQ(GetMetaFileBitsEx(empty, 0, nullptr), 0u);  // consumed
}

}  // namespace
