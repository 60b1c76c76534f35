// The translator over metafiles made by an independent writer (libUEMF):
// the log lists the records libUEMF's own reader lists; the enhanced path
// over an enhanced metafile laid out here.
#include "bramhold.h"
#include "gdilite.h"
#include "host_fixture.h"
#include "ole_test_support.h"
#include "wmfxlate_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Reads a file from the OLE_TESTDATA directory as raw bytes. The string is only a carrier: the
// bytes go over one for one, zeros included.
std::vector<uint8_t> fixture(const std::string& name) {
    const std::string text = oletest::readFile(std::string(OLE_TESTDATA) + "/" + name);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Gives each test an initialized host with the translator's log switched on, so that
// loggedRecords() has a listing to read back.
class TranslatorFixtures : public vennadok::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        initialize(0, 0, nullptr, 0x500);
        bramholdUtil_getConfiguration("CreateWmfxlateLogFile1 AddWhiteBackground0 DebugLogLevel0");
    }
    void TearDown() override {
        // The log setting is undone while the host is still up, before the base class takes it
        // down.
        bramholdUtil_getConfiguration("CreateWmfxlateLogFile0");
        HostFixture::TearDown();
    }
    // The chain the translator makes of an enhanced metafile's bits.
    static ZelElmdscr* translateEnhanced(const std::vector<uint8_t>& bits) {
        // The translator leaves the handle alone (EnhancedStateAndTransform checks this), so it is
        // deleted here. The chain passes to the caller, who frees it with zelElmdscr_freeAll. The
        // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
        HENHMETAFILE h = SetEnhMetaFileBits(UINT(bits.size()), bits.data());
        ZelElmdscr* chain = nullptr;
        EXPECT_EQ(wmfxlate_translateEnhanced(&chain, h), 0);
        DeleteEnhMetaFile(h);
        return chain;
    }
    // (type's low byte, size in bytes) of each record the log lists.
    std::vector<std::pair<int, int>> loggedRecords() {
        std::vector<std::pair<int, int>> records;
        for (const std::string& line : oletest::linesOf(oletest::readFile(dir_.file("meta.txt")))) {
            unsigned type = 0, size = 0;
            // The record number is matched but not stored, so two conversions mean a record line;
            // other log lines give fewer and are passed over.
            if (std::sscanf(line.c_str(), "#%*d: 0x%x,%u,", &type, &size) == 2) {
                // The log counts a record's size in 16-bit words and libUEMF in bytes, hence the
                // doubling. A line "#4: 0x0213,5," becomes (0x13, 10). The high byte of the type
                // is masked off because the other listing has just the low byte.
                records.emplace_back(int(type & 0xFF), int(size * 2));
            }
        }
        return records;
    }
    oletest::ScratchDir dir_;
};

TEST_F(TranslatorFixtures, LogListsWhatLibuemfReads) {
#ifndef UEMF_RECORDS_PATH
    GTEST_SKIP() << "libUEMF not found";
#else
    for (const char* name : {"walk.wmf", "long.wmf"}) {
        std::vector<uint8_t> bytes = fixture(name);
        ASSERT_FALSE(bytes.empty()) << name;
        // The bytes are put in the scratch directory because the call below gets no metafile
        // handle, unlike the one in LongFixtureOpensTheBar.
        oletest::writeFile(dir_.file("m.wmf"), std::string(bytes.begin(), bytes.end()));
        EXPECT_EQ(bramhold_buildElmdscrFromMetafile(nullptr, nullptr), 0);
        EXPECT_EQ(std::string(vennadokTest_stderrText()).find("Error translating"), std::string::npos);
        // The second reader runs on the file in the test data itself, not on the scratch copy, so
        // both sides start from the same bytes but share no parsing code.
        const oletest::ProgramResult oracle =
            oletest::runProgram({UEMF_RECORDS_PATH, std::string(OLE_TESTDATA) + "/" + name}, {}, dir_.path());
        ASSERT_EQ(oracle.status, 0);
        std::vector<std::pair<int, int>> expected;
        for (const std::string& line : oletest::linesOf(oracle.out)) {
            const size_t type = line.find(" type:"), size = line.find(" rsize:");
            // The header listing printed before the records has lines without these two labels;
            // they are left out.
            if (type == std::string::npos || size == std::string::npos) continue;
            // The offsets 6 and 7 are the lengths of " type:" and " rsize:". std::stoi skips
            // blanks and stops at the first character that is not a digit, so the rest of the line
            // does no harm.
            expected.emplace_back(std::stoi(line.substr(type + 6)), std::stoi(line.substr(size + 7)));
        }
        // Without this, two empty lists would compare equal and the test would pass having read
        // nothing.
        ASSERT_GT(expected.size(), 3u) << name;
        EXPECT_EQ(loggedRecords(), expected) << name;
    }
#endif
}

TEST_F(TranslatorFixtures, LongFixtureOpensTheBar) {
    vennadokTest_setDialog(-400, 1);
    std::vector<uint8_t> bytes = fixture("long.wmf");
    HMETAFILE h = SetMetaFileBitsEx(UINT(bytes.size()), bytes.data());
    bramhold_buildElmdscrFromMetafile(nullptr, h);
    const std::string screen = vennadokTest_stderrText();
    // The second "bar: " must follow the opening line directly, so a bar that opens and closes
    // with no other output would also match here; the close is checked on its own below.
    EXPECT_NE(screen.find("bar: open\nbar: "), std::string::npos) << screen;
    EXPECT_NE(screen.find("bar: close\n"), std::string::npos);
}

// An enhanced metafile, record by record (32-bit words).
class EmfBuilder {
public:
    // Writes the 88-byte header (22 words) that has to come first. The byte and record counts in
    // words 12 and 13 stay 0, so the header does not tell how much rec() appends later.
    EmfBuilder(uint16_t handles) {
        std::vector<uint32_t> h(22, 0);
        h[0] = 1;
        h[1] = 88;
        h[10] = 0x464D4520;  // " EMF"
        h[11] = 0x10000;
        h[14] = handles;     // nHandles in the low 16 bits at byte 56
        // Device size in pixels, then in millimetres. The 1024 comes back as deviceWidth in
        // EnhancedStateAndTransform.
        h[18] = 1024, h[19] = 768, h[20] = 320, h[21] = 240;
        for (uint32_t w : h) word(w);
    }
    // The size field is worked out from the parameters: the type and size words take 8 bytes and
    // each parameter 4, so {200, 100} gives 16. Returning the builder lets records be chained in
    // file order.
    EmfBuilder& rec(uint32_t type, std::initializer_list<uint32_t> params) {
        word(type);
        word(uint32_t(8 + 4 * params.size()));
        for (uint32_t p : params) word(p);
        return *this;
    }
    // The closing record is 8 + 12 = 20 bytes long, and its last word repeats that size (0x14).
    EmfBuilder& eof() { return rec(14, {0, 0x10, 0x14}); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    void word(uint32_t w) {
        // Low byte first whatever the machine's own byte order, as metafiles are stored.
        for (int i = 0; i < 4; ++i) bytes_.push_back(uint8_t(w >> (8 * i)));
    }
    std::vector<uint8_t> bytes_;
};

// Stands in for the real drawing and notes what the translator hands over at each drawing record,
// so a test can look at the state without going through host elements.
class EnhancedRecording : public wmfxlate::WmfDrawing {
public:
    void drawEnhanced(wmfxlate::TranslatorState& s, uint32_t type, const MetaRecordReader&) override {
        types.push_back(type);
        // A copy is needed: the records that follow go on changing the translator's current state.
        states.push_back(s.current());
        depths.push_back(s.stack.size());
        tableSizes.push_back(s.tableSize);
        // With the flag off the chain stays empty, which is how the test gets the 0x8000 result;
        // with it on, one element per drawing record makes the translation succeed.
        if (addElement) {
            ZelElmdscr* e = nullptr;
            zelElmdscr_new(&e, 4);
            zelElmdscr_initOrAddToChain(&s.chain, e);
        }
    }
    // Keeps the low byte, so a pen of 0xFF and a black brush stay easy to tell apart without a
    // colour table.
    int32_t elementColour(uint32_t rgb) override { return int32_t(rgb & 0xFF); }
    std::vector<uint32_t> types;
    std::vector<wmfxlate::DrawingState> states;
    std::vector<size_t> depths, tableSizes;
    bool addElement = false;
};

TEST_F(TranslatorFixtures, EnhancedStateAndTransform) {
    EnhancedRecording rec;
    // The drawing in use is shared by the whole program and rec is a local object, so the previous
    // one is put back at the end of the test.
    wmfxlate::WmfDrawing* previous = wmfxlate::setDrawing(&rec);
    EmfBuilder b(600);
    // Of these records the three of type 54 reach drawEnhanced and give states 0, 1 and 2; the
    // others change the state between them. Type 33 saves and 34 restores: the depth is 1 at the
    // start, 3 after two saves and 2 after the first restore. The last two restores take it to 1
    // and then find nothing left to pop.
    b.rec(9, {200, 100})    // window extent
        .rec(10, {10, 20})  // window origin
        .rec(11, {400, 50}) // viewport extent
        .rec(12, {5, 6})    // viewport origin
        .rec(54, {1, 1})
        .rec(31, {3, 0, 1, 2})  // scale viewport extent: x by 3/0 (left), y by 1/2
        .rec(33, {})
        .rec(33, {})
        .rec(54, {2, 2})
        .rec(34, {})
        .rec(38, {3, 0, 2, 0, 0xFF})  // create pen at 3
        .rec(37, {3})                 // select it
        .rec(37, {0x80000004})        // stock black brush
        .rec(38, {700, 0, 2, 0, 0x11})  // beyond the table: ignored
        .rec(30, {0, 0, 10, 10})
        .rec(54, {3, 3})
        .rec(34, {})
        .rec(34, {})  // at the bottom
        .eof();
    HENHMETAFILE h = SetEnhMetaFileBits(UINT(b.bytes().size()), b.bytes().data());
    ZelElmdscr* chain = nullptr;
    EXPECT_EQ(wmfxlate_translateEnhanced(&chain, h), 0x8000);  // no chain
    ASSERT_EQ(rec.types.size(), 3u);
    const wmfxlate::DrawingState& first = rec.states[0];
    EXPECT_EQ(first.transform.m[0][0], 2.0);   // 400 / 200
    EXPECT_EQ(first.transform.m[1][1], 0.5);   // 50 / 100
    EXPECT_EQ(first.transform.m[0][3], -15.0); // 5 - 2 x 10
    EXPECT_EQ(first.transform.m[1][3], -4.0);  // 6 - 0.5 x 20
    EXPECT_EQ(first.deviceWidth, 1024);
    EXPECT_EQ(rec.tableSizes[0], 500u);        // 600 handles: 500 kept
    EXPECT_EQ(rec.states[1].viewportExtentX, 400);
    // The y extent is 50 x 1 / 2 = 25, while the zero divisor leaves x at 400.
    EXPECT_EQ(rec.states[1].viewportExtentY, 25);
    EXPECT_EQ(rec.depths[1], 3u);
    EXPECT_EQ(rec.depths[2], 2u);               // 34 popped one
    // Pen 3 was selected after the first restore, so it is in force at the third drawing record
    // and still there after the ignored creation at 700.
    EXPECT_EQ(rec.states[2].penColour, 0xFF);
    EXPECT_EQ(rec.states[2].brushColour, 0);
    // The clip rectangle is kept as a closed polygon: four corners and the first one again.
    EXPECT_EQ(rec.states[2].clipShape.size(), 5u);
    EXPECT_NE(std::string(vennadokTest_stderrText()).find("Too many RESTOREs. Restore ignored\n"), std::string::npos);
    // A null buffer of size 0 asks for the length, which a live handle still answers.
    EXPECT_EQ(GetEnhMetaFileBits(h, 0, nullptr), b.bytes().size());  // not deleted
    DeleteEnhMetaFile(h);

    rec.addElement = true;
    EmfBuilder c(4);
    c.rec(54, {1, 1}).eof();
    h = SetEnhMetaFileBits(UINT(c.bytes().size()), c.bytes().data());
    ASSERT_EQ(wmfxlate_translateEnhanced(&chain, h), 0);
    VennadokTestElement e{};
    ASSERT_EQ(vennadokTest_chainElement(chain, 0, &e), 0);
    EXPECT_EQ(e.type, 4);
    EXPECT_EQ(e.header[5], 0);
    zelElmdscr_freeAll(&chain);
    DeleteEnhMetaFile(h);
    wmfxlate::setDrawing(previous);
}

// A point of a B-spline by de Boor's algorithm.
ZelDPoint3d deBoor(const VennadokTestElement& e, double t) {
    const int p = e.order - 1;
    const int n = int(e.pointCount);
    // Finds the knot span that holds t, stopping at the last one so that t = 1 has a span too.
    // With the knots of the test below, t = 0.5 passes the three equal knots and ends at k = 6,
    // the second segment's points 3 to 6.
    int k = p;
    while (k < n - 1 && t >= e.knots[k + 1]) ++k;
    std::vector<ZelDPoint3d> d(e.points + k - p, e.points + k + 1);
    for (int r = 1; r <= p; ++r) {
        // Runs downwards so that d[j - 1] still holds the value of the previous round when d[j] is
        // computed.
        for (int j = p; j >= r; --j) {
            const int i = k - p + j;
            const double denom = e.knots[i + p - r + 1] - e.knots[i];
            // Repeated knots make the span zero; the weight is then taken as 0 instead of dividing
            // by it.
            const double a = denom == 0 ? 0 : (t - e.knots[i]) / denom;
            d[size_t(j)].x = (1 - a) * d[size_t(j - 1)].x + a * d[size_t(j)].x;
            d[size_t(j)].y = (1 - a) * d[size_t(j - 1)].y + a * d[size_t(j)].y;
        }
    }
    return d[size_t(p)];
}

// A point of a cubic Bezier segment by de Casteljau.
ZelDPoint3d deCasteljau(std::vector<ZelDPoint3d> q, double t) {
    // Works in place on its own copy of the points. Going up in i is right here, since q[i + 1]
    // has not been overwritten yet in this round.
    for (size_t r = 1; r < q.size(); ++r) {
        for (size_t i = 0; i + r < q.size(); ++i) {
            q[i].x = (1 - t) * q[i].x + t * q[i + 1].x;
            q[i].y = (1 - t) * q[i].y + t * q[i + 1].y;
        }
    }
    return q[0];
}

TEST_F(TranslatorFixtures, EnhancedBeziersBecomeTheSameBsplines) {
    const int32_t xs[7] = {0, 10, 30, 40, 60, 80, 90}, ys[7] = {0, 40, 40, 0, -40, -20, 10};
    std::vector<uint32_t> params = {0, 0, 100, 100, 7};
    for (int i = 0; i < 7; ++i) params.push_back(uint32_t(xs[i])), params.push_back(uint32_t(ys[i]));
    EmfBuilder b(4);
    // rec() takes a braced list, which a vector filled in a loop cannot be passed as. The empty
    // record is 8 bytes long and is cut off again in the next step, leaving the bare header.
    b.rec(2, {});  // placeholder replaced below
    std::vector<uint8_t> bytes(b.bytes().begin(), b.bytes().end() - 8);
    auto word = [&](uint32_t w) {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(w >> (8 * i)));
    };
    word(2);
    // 5 leading words and 7 pairs make 19 parameters: 8 + 4 x 19 = 84 bytes.
    word(uint32_t(8 + 4 * params.size()));
    for (uint32_t p : params) word(p);
    // Six points: not a run of cubic segments, nothing made.
    word(2);
    word(8 + 4 * (5 + 12));
    for (uint32_t p : {0u, 0u, 1u, 1u, 6u}) word(p);
    for (int i = 0; i < 12; ++i) word(uint32_t(i));
    for (uint32_t w : {14u, 20u, 0u, 0x10u, 0x14u}) word(w);
    ZelElmdscr* chain = translateEnhanced(bytes);
    // Seven points are 1 + 3 x 2, two joined cubic segments; a single element also shows that the
    // six-point record gave none.
    ASSERT_EQ(vennadokTest_chainLength(chain), 1u);
    VennadokTestElement e{};
    ASSERT_EQ(vennadokTest_chainElement(chain, 0, &e), 0);
    EXPECT_EQ(e.type, ZEL_ELEMENT_BSPLINE);
    EXPECT_EQ(e.order, 4);
    ASSERT_EQ(e.pointCount, 7u);
    // 7 points and order 4 need 11 knots. The triple knot at 0.5 makes the curve pass through the
    // middle point (40, 0), so each half is exactly one Bezier segment.
    EXPECT_EQ(std::vector<double>(e.knots, e.knots + e.knotCount),
              (std::vector<double>{0, 0, 0, 0, .5, .5, .5, 1, 1, 1, 1}));
    for (int i = 0; i <= 50; ++i) {
        const double t = i / 50.0;
        const bool first = t < 0.5;
        std::vector<ZelDPoint3d> segment;
        // The segments share point 3, so the second one starts at index 3. The y values are
        // negated because the host's y axis points up.
        for (int j = 0; j < 4; ++j) segment.push_back({double(xs[first ? j : 3 + j]), -double(ys[first ? j : 3 + j]), 0});
        const ZelDPoint3d expected = deCasteljau(segment, first ? t * 2 : (t - 0.5) * 2);
        const ZelDPoint3d got = deBoor(e, t);
        EXPECT_NEAR(got.x, expected.x, 1e-9) << t;
        EXPECT_NEAR(got.y, expected.y, 1e-9) << t;
    }
    zelElmdscr_freeAll(&chain);
}

TEST_F(TranslatorFixtures, EnhancedPolygonsAndLines) {
    EmfBuilder b(4);
    // Each word holds one point, x in the low half and y in the high half: 10 | 10u << 16 is (10,
    // 10).
    b.rec(86, {0, 0, 10, 10, 4, 0 | 0u << 16, 10 | 0u << 16, 10 | 10u << 16, 0 | 10u << 16})  // 16-bit square
        .rec(87, {0, 0, 10, 10, 2, 1 | 2u << 16, 3 | 4u << 16})                                  // 16-bit polyline
        .rec(27, {5, 5})
        .rec(54, {7, 9})
        .rec(86, {0, 0, 10, 10, 400, 0})  // count past the record: skipped
        .eof();
    ZelElmdscr* chain = translateEnhanced(b.bytes());
    // The square, the polyline and the line. The move makes no element, and the polygon that
    // claims 400 points is left out without stopping the translation.
    ASSERT_EQ(vennadokTest_chainLength(chain), 3u);
    VennadokTestElement e{};
    vennadokTest_chainElement(chain, 0, &e);
    EXPECT_EQ(e.type, ZEL_ELEMENT_SHAPE);
    vennadokTest_chainElement(chain, 1, &e);
    EXPECT_EQ(e.type, ZEL_ELEMENT_LINE_STRING);
    EXPECT_EQ(e.points[1].y, -4);  // flipped in y
    vennadokTest_chainElement(chain, 2, &e);
    EXPECT_EQ(e.type, ZEL_ELEMENT_LINE);
    EXPECT_EQ(e.points[0].x, 5);
    EXPECT_EQ(e.points[1].y, -9);
    zelElmdscr_freeAll(&chain);
}

TEST_F(TranslatorFixtures, EnhancedPolygonsAreCutByTheClipShape) {
    // Window (0, 0) extent 10 x 10 onto a viewport twice as large: the clip
    // shape is kept in design terms and still cuts the record's square.
    EmfBuilder b(4);
    b.rec(9, {10, 10})
        .rec(11, {20, 20})
        .rec(30, {2, 3, 6, 8})  // clip to x 2-6, y 3-8
        .rec(86, {0, 0, 10, 10, 4, 0 | 0u << 16, 10 | 0u << 16, 10 | 10u << 16, 0 | 10u << 16})
        .eof();
    ZelElmdscr* chain = translateEnhanced(b.bytes());
    ASSERT_EQ(vennadokTest_chainLength(chain), 1u);
    VennadokTestElement e{};
    vennadokTest_chainElement(chain, 0, &e);
    ASSERT_EQ(e.type, ZEL_ELEMENT_SHAPE);
    double lowX = 1e9, highX = -1e9, lowY = 1e9, highY = -1e9;
    // Compares the bounding box, so the test does not depend on the corner or direction in which
    // the cut polygon starts.
    for (size_t i = 0; i < e.pointCount; ++i) {
        lowX = std::min(lowX, e.points[i].x), highX = std::max(highX, e.points[i].x);
        lowY = std::min(lowY, e.points[i].y), highY = std::max(highY, e.points[i].y);
    }
    // The viewport is twice the window, so x 2 to 6 becomes 4 to 12, and y 3 to 8 becomes -6 to
    // -16.
    EXPECT_EQ(lowX, 4);  // 2 x 2
    EXPECT_EQ(highX, 12);
    EXPECT_EQ(lowY, -16);  // flipped in y
    EXPECT_EQ(highY, -6);
    zelElmdscr_freeAll(&chain);
}

TEST_F(TranslatorFixtures, EnhancedWideText) {
    EmfBuilder b(4);
    // Bounds, graphics mode, scales, reference (7, 9), 2 characters at
    // offset 76, options, rectangle, spacing offset; then "Hi".
    b.rec(84, {0, 0, 0, 0, 1, 0, 0, 7, 9, 2, 76, 0, 0, 0, 0, 0, 0, 'H' | 'i' << 16})
        .rec(84, {0, 0, 0, 0, 1, 0, 0, 7, 9, 200, 76, 0, 0, 0, 0, 0, 0, 0})  // characters past the record
        .eof();
    ZelElmdscr* chain = translateEnhanced(b.bytes());
    ASSERT_EQ(vennadokTest_chainLength(chain), 1u);
    VennadokTestElement e{};
    vennadokTest_chainElement(chain, 0, &e);
    EXPECT_EQ(e.type, ZEL_ELEMENT_TEXT);
    ASSERT_EQ(e.textLength, 2u);
    EXPECT_EQ(e.text[0], 'H');
    EXPECT_EQ(e.text[1], 'i');
    EXPECT_EQ(e.origin.x, 7);
    EXPECT_EQ(e.origin.y, -9);
    zelElmdscr_freeAll(&chain);
}

TEST(GdiMath, MulDiv) {
    EXPECT_EQ(MulDiv(10, 3, 4), 8);   // 7.5 rounds away from zero
    EXPECT_EQ(MulDiv(-10, 3, 4), -8);
    EXPECT_EQ(MulDiv(7, 1, 0), -1);
    EXPECT_EQ(MulDiv(0x7FFFFFFF, 2, 1), -1);
    // The result would be 0x80000000, one more than a signed 32-bit number holds.
    EXPECT_EQ(MulDiv(0x40000000, 4, 2), -1);
    // The product 2^31 does not fit in 32 bits but the quotient does, so the product has to be
    // formed in a wider type.
    EXPECT_EQ(MulDiv(1 << 30, 2, 4), 1 << 29);
}

}  // namespace
