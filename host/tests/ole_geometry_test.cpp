// The host's geometry calls for the OLE container: range words in scan
// format, rotations, vectors, rectangle overlap, clipping elements against
// a block and associative hatches.
#include "host_fixture.h"
#include "vennadok.h"
#include "vennadok_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

class OleGeometry : public vennadok::HostFixture {};

std::vector<VennadokTestElement> elementsOf(const ZelElmdscr* chain) {
    std::vector<VennadokTestElement> out(vennadokTest_chainLength(chain));
    for (size_t i = 0; i < out.size(); ++i) vennadokTest_chainElement(chain, i, &out[i]);
    return out;
}

TEST_F(OleGeometry, RangeWordsAreScanFormatOfWholeUnits) {
    const ZelDPoint3d ends[2] = {{-2.5, 3, 0}, {10.2, -7, 0}};
    ZelElmdscr* line = nullptr;
    ASSERT_EQ(zelLine_create(&line, nullptr, ends), 0);
    ASSERT_EQ(zelElmdscr_validate(line, 0), 0);
    uint32_t words[6];
    std::memcpy(words, reinterpret_cast<const char*>(line) + ZEL_ELMDSCR_RANGE_BYTE, sizeof words);
    // Unsigned order is numeric order: low x (-3) below high x (11).
    EXPECT_EQ(words[0], uint32_t(-3) ^ 0x80000000u);
    EXPECT_LT(words[0], words[3]);
    ZelIPoint3d range[2];
    zelCnv_fromScanFormat(range, words, 2);
    EXPECT_EQ(range[0].x, -3);
    EXPECT_EQ(range[0].y, -7);
    EXPECT_EQ(range[1].x, 11);
    EXPECT_EQ(range[1].y, 3);
    ZelDPoint3d box[2];
    zelCnv_IPointToDPointArray(box, range, 2);
    EXPECT_EQ(box[1].x, 11.0);
    zelElmdscr_freeAll(&line);
}

TEST_F(OleGeometry, RotationsVectorsAndOverlaps) {
    ZelRMatrix r;
    zelRMatrix_fromAngle(&r, kPi / 2);
    ZelDPoint3d low{0, 0, 0}, high{2, 1, 0};
    zelRMatrix_rotateRange(&low, &high, &r);
    EXPECT_NEAR(low.x, -1, 1e-12);
    EXPECT_NEAR(high.x, 0, 1e-12);
    EXPECT_NEAR(low.y, 0, 1e-12);
    EXPECT_NEAR(high.y, 2, 1e-12);

    ZelDPoint3d n{};
    const ZelDPoint3d a{3, 4, 0}, o{0, 0, 0};
    EXPECT_DOUBLE_EQ(zelVec_computeNormal(&n, &a, &o), 5);
    EXPECT_DOUBLE_EQ(n.x, 0.6);
    EXPECT_DOUBLE_EQ(zelVec_dotProduct(&n, &a), 5);
    EXPECT_EQ(zelVec_computeNormal(&n, &o, &o), 0);
    EXPECT_EQ(n.x, 0);

    struct Case {
        ZelRect a, b;
        int overlaps;
        ZelRect cut;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 20}, 1, {5, 5, 10, 10}},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, 1, {2, 3, 4, 5}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, 0, {}},  // touching edges only
        {{0, 0, 10, 10}, {20, 20, 30, 30}, 0, {}},
    };
    for (const Case& c : cases) {
        ZelRect out{-1, -1, -1, -1};
        EXPECT_EQ(zelDialog_rectOverlap(&out, &c.a, &c.b), c.overlaps);
        if (c.overlaps == 0) {
            EXPECT_EQ(out.left, -1);  // untouched
            continue;
        }
        EXPECT_EQ(out.left, c.cut.left);
        EXPECT_EQ(out.top, c.cut.top);
        EXPECT_EQ(out.right, c.cut.right);
        EXPECT_EQ(out.bottom, c.cut.bottom);
    }
}

TEST_F(OleGeometry, ClippingCutsLinesAndKeepsOrDropsOthers) {
    const ZelClipBlock block{{0, 0, 0}, {10, 10, 0}};
    // A line string leaving and entering again: two inside runs.
    const ZelDPoint3d zigzag[4] = {{5, 5, 0}, {15, 5, 0}, {15, 8, 0}, {5, 8, 0}};
    ZelElmdscr* string = nullptr;
    ASSERT_EQ(zelLineString_create(&string, nullptr, zigzag, 4), 0);
    ZelElmdscr* inside = nullptr;
    ASSERT_EQ(zelClip_element(&inside, string, &block, -1), 0);
    std::vector<VennadokTestElement> e = elementsOf(inside);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].type, ZEL_ELEMENT_LINE);
    EXPECT_EQ(e[0].points[1].x, 10);
    EXPECT_EQ(e[1].points[0].x, 10);
    EXPECT_EQ(e[1].points[1].x, 5);
    zelElmdscr_freeAll(&inside);
    // Wholly outside: clipped, nothing inside; another view: not clipped.
    const ZelDPoint3d far[2] = {{20, 20, 0}, {30, 30, 0}};
    ZelElmdscr* line = nullptr;
    ASSERT_EQ(zelLine_create(&line, nullptr, far), 0);
    inside = string;
    EXPECT_EQ(zelClip_element(&inside, line, &block, -1), 0);
    EXPECT_EQ(inside, nullptr);
    EXPECT_NE(zelClip_element(&inside, line, &block, 0), 0);
    // An ellipse reaching into the block is kept whole.
    const ZelDPoint3d centre{12, 5, 0};
    ZelElmdscr* ellipse = nullptr;
    ASSERT_EQ(zelEllipse_create(&ellipse, nullptr, &centre, 4, 4, 0, 0), 0);
    ASSERT_EQ(zelClip_element(&inside, ellipse, &block, -1), 0);
    e = elementsOf(inside);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].primary, 4);
    zelElmdscr_freeAll(&inside);
    for (ZelElmdscr* d : {string, line, ellipse}) zelElmdscr_freeAll(&d);
    EXPECT_EQ(vennadokTest_liveElements(), 0u);
}

TEST_F(OleGeometry, TransformsOfPointsAndElements) {
    // x' = 2x + 1, y' = -3y + 5.
    const ZelTMatrix t{{{2, 0, 0, 1}, {0, -3, 0, 5}, {0, 0, 1, 0}}};
    ZelDPoint3d p[2] = {{1, 1, 0}, {0, 2, 7}};
    zelTMatrix_transformPointArray(p, &t, p, 2);
    EXPECT_EQ(p[0].x, 3);
    EXPECT_EQ(p[0].y, 2);
    EXPECT_EQ(p[1].y, -1);
    EXPECT_EQ(p[1].z, 7);
    // A text: its origin moved, its sizes scaled by the column lengths
    // (the mirror in y leaves the height positive).
    const uint16_t chars[1] = {'a'};
    const ZelDPoint3d origin{1, 1, 0};
    ZelElmdscr* text = nullptr;
    ASSERT_EQ(zelText_createWide(&text, nullptr, chars, 1, &origin, 0, 10, 4, 0, 0, 0, 0), 0);
    ASSERT_EQ(zelElement_transform(text, &t), 0);
    VennadokTestElement e{};
    ASSERT_EQ(vennadokTest_chainElement(text, 0, &e), 0);
    EXPECT_EQ(e.origin.x, 3);
    EXPECT_EQ(e.origin.y, 2);
    EXPECT_EQ(e.height, 30);
    EXPECT_EQ(e.width, 8);
    EXPECT_NE(zelElement_transform(nullptr, &t), 0);
    zelElmdscr_freeAll(&text);
}

TEST_F(OleGeometry, CallsAreLogged) {
    vennadokTest_clearCalls();
    ZelDPoint3d p{1, 2, 0};
    const ZelTMatrix t{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    zelTMatrix_transformPointArray(&p, &t, &p, 1);
    ZelRect a{0, 0, 1, 1}, out{};
    zelDialog_rectOverlap(&out, &a, &a);
    ASSERT_EQ(vennadokTest_callCount(), 2u);
    EXPECT_STREQ(vennadokTest_call(0)->function, "zelTMatrix_transformPointArray");
    EXPECT_EQ(vennadokTest_call(0)->words[0], 1);
    EXPECT_STREQ(vennadokTest_call(1)->function, "zelDialog_rectOverlap");
}

TEST_F(OleGeometry, HatchesGoOnClosedElementsOnly) {
    const ZelDPoint3d square[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    ZelElmdscr* shape = nullptr;
    ZelElmdscr* string = nullptr;
    ASSERT_EQ(zelShape_create(&shape, nullptr, square, 5, 1), 0);
    ASSERT_EQ(zelLineString_create(&string, nullptr, square, 4), 0);
    EXPECT_EQ(zelPattern_addAssociative(shape, 15, 10, kPi / 4, 20, -kPi / 4), 0);
    EXPECT_NE(zelPattern_addAssociative(string, 15, 10, 0, 10, 0), 0);
    VennadokTestElement e{};
    ASSERT_EQ(vennadokTest_chainElement(shape, 0, &e), 0);
    EXPECT_EQ(e.hatched, 1);
    EXPECT_EQ(e.hatchModifiers, 15);
    EXPECT_EQ(e.hatchSpace2, 20);
    EXPECT_DOUBLE_EQ(e.hatchAngle2, -kPi / 4);
    zelElmdscr_freeAll(&shape);
    zelElmdscr_freeAll(&string);
}

}  // namespace
