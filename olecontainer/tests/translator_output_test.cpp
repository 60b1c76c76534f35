// The translator's output as host elements: pen styles and weights, colour
// translation, long point lists as complex chains, and what lines,
// polylines, polygons, rectangles and ellipses become.
#include "bramhold.h"
#include "gdilite.h"
#include "host_fixture.h"
#include "ole_test_support.h"
#include "translator_output_fixture.h"
#include "wmfxlate_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using namespace oletest;

// n points whose x is their own index. A test can then tell from an element's x which point of the
// list it came from.
std::vector<ZelDPoint3d> line(size_t n) {
    std::vector<ZelDPoint3d> points;
    for (size_t i = 0; i < n; ++i) points.push_back({double(i), double(i * 2), 0});
    return points;
}


TEST(TranslatorPens, StylesWeightsAndTheSymbologyWord) {
    // Pairs of pen style and host line style. Styles past 4 and negative ones fall back to 0, the
    // solid line.
    const int32_t styles[][2] = {{0, 0}, {1, 3}, {2, 1}, {3, 4}, {4, 6}, {5, 0}, {6, 0}, {-1, 0}};
    for (const auto& [pen, line] : styles) EXPECT_EQ(wmfxlate::penLineStyle(pen), line) << pen;
    // The pairs fit width / 4 - 1 in whole numbers, held to the range 0 to 31: 11 gives 1, 12
    // gives 2, 128 just reaches 31 and 200 is held there.
    const int32_t weights[][2] = {{0, 0}, {7, 0}, {8, 1}, {11, 1}, {12, 2}, {128, 31}, {200, 31}, {-8, 0}};
    for (const auto& [width, weight] : weights) EXPECT_EQ(wmfxlate::penWeight(width), weight) << width;
    // The colour starts at bit 8, the weight at bit 3 and the style takes the bits below: 0xAB00 +
    // 40 + 3 = 0xAB2B. Weights up to 31 need five bits, which just fit under the colour.
    EXPECT_EQ(wmfxlate::symbologyWord(0xAB, 5, 3), 0xAB00 | 5 << 3 | 3);
}

TEST_F(TranslatorOutput, ColoursThroughTheMatchPalette) {
    uint8_t table[256][3] = {};
    // A grey ramp gives the other entries distinct colours; three of them are then replaced.
    // Palette numbers run one behind the table, so table entry 1 is palette entry 0 and table
    // entry 0 wraps round to 255.
    for (int k = 0; k < 256; ++k) table[k][0] = table[k][1] = table[k][2] = uint8_t(k);
    table[0][0] = 1, table[0][1] = 2, table[0][2] = 3;     // palette entry 255
    table[1][0] = 255, table[1][1] = 0, table[1][2] = 0;   // palette entry 0
    table[2][0] = 255, table[2][1] = 0, table[2][2] = 0;   // equal: the first wins
    vennadokTest_setColorTable(&table[0][0]);
    bramholdUtil_getConfiguration("DoesBlackAndWhiteInvert0 UseWindowsColorMatch1");
    // A negative first argument gives 0 whatever the colour.
    EXPECT_EQ(wmfxlate_cvtRGBToElementColor(-1, 0), 0);
    EXPECT_EQ(wmfxlate_cvtRGBToElementColor(0, 0x0000FF), 0);            // red
    EXPECT_EQ(wmfxlate_cvtRGBToElementColor(0, 0xFF0000FF), 0);          // high byte ignored
    // Colours have red in the low byte, so 0x030201 is red 1, green 2, blue 3, the exact colour of
    // table entry 0.
    EXPECT_EQ(wmfxlate_cvtRGBToElementColor(0, 0x030201), 255);
    // The numbers found without inversion are kept, so the checks below test the swap itself and
    // need not know which entries the match picks.
    const int white = wmfxlate_cvtRGBToElementColor(0, 0xFFFFFF), black = wmfxlate_cvtRGBToElementColor(0, 0);
    bramholdUtil_getConfiguration("DoesBlackAndWhiteInvert1");
    EXPECT_EQ(wmfxlate_cvtRGBToElementColor(0, 0xFFFFFF), black);
    EXPECT_EQ(wmfxlate_cvtRGBToElementColor(0, 0), white);
    bramholdUtil_getConfiguration("DoesBlackAndWhiteInvert0 UseWindowsColorMatch0");
    EXPECT_EQ(wmfxlate_cvtRGBToElementColor(0, 0x0000FF), zelColor_elementColorFromRGB(0, 0x0000FF));
    // The same red gave 0 through the palette match above. The different number shows that the
    // setting really changes the path taken.
    EXPECT_EQ(wmfxlate_cvtRGBToElementColor(0, 0x0000FF), 1);  // the host's own match: table entry 1
}

TEST_F(TranslatorOutput, LongPointListsBecomeComplexChains) {
    struct Case {
        size_t points;
        bool closed;
        int32_t type;
        std::vector<size_t> parts;  // points of each line string
    };
    // A line string holds at most 101 points, and the next one begins with the last point of the
    // one before. So 102 points are split as 101 + 2 and 201 as 101 + 101: the parts add up to one
    // more than the list for each join.
    const Case cases[] = {
        {101, false, ZEL_ELEMENT_LINE_STRING, {}},
        {102, false, ZEL_ELEMENT_COMPLEX_CHAIN, {101, 2}},
        {201, false, ZEL_ELEMENT_COMPLEX_CHAIN, {101, 101}},
        {50, true, ZEL_ELEMENT_SHAPE, {}},
        {150, true, ZEL_ELEMENT_COMPLEX_SHAPE, {101, 50}},
    };
    for (const Case& c : cases) {
        const std::vector<ZelDPoint3d> points = line(c.points);
        ZelElmdscr* made = wmfxlate::createLines(nullptr, points, c.closed, false);
        ASSERT_NE(made, nullptr);
        const std::vector<VennadokTestElement> e = elementsOf(made);
        EXPECT_EQ(e[0].type, c.type) << c.points;
        // The complex header comes first in the listing, followed by its parts at depth 1; a
        // simple element stands alone.
        ASSERT_EQ(e.size(), 1 + c.parts.size()) << c.points;
        double startX = 0;
        for (size_t i = 0; i < c.parts.size(); ++i) {
            EXPECT_EQ(e[1 + i].type, ZEL_ELEMENT_LINE_STRING);
            EXPECT_EQ(e[1 + i].depth, 1);
            EXPECT_EQ(e[1 + i].pointCount, c.parts[i]);
            EXPECT_EQ(e[1 + i].points[0].x, startX);  // starts where the last one ended
            startX = e[1 + i].points[e[1 + i].pointCount - 1].x;
        }
        if (!c.parts.empty()) {
            // The last part ends at the last point of the list, so no points were lost on the way.
            EXPECT_EQ(startX, double(c.points - 1));
        }
        zelElmdscr_freeAll(&made);
    }
    // A template's word at byte 36 goes into the complex header.
    ZelElmdscr* templ = wmfxlate::createLines(nullptr, line(3), false, false);
    ASSERT_NE(templ, nullptr);
    const int32_t word = 0x12345678;
    // The word is written and read with memcpy, as bytes at a fixed offset, so neither its
    // alignment nor the element's declared type matters.
    std::memcpy(reinterpret_cast<char*>(templ) + 36, &word, 4);
    ZelElmdscr* made = wmfxlate::createLines(templ, line(102), false, false);
    ASSERT_NE(made, nullptr);
    int32_t copied = 0;
    std::memcpy(&copied, reinterpret_cast<const char*>(made) + 36, 4);
    EXPECT_EQ(copied, word);
    zelElmdscr_freeAll(&made);
    zelElmdscr_freeAll(&templ);
}

// Records: pen red (width 8), brush blue, both selected.
TEST_F(TranslatorOutput, LinesAndPolylinesTakeThePen) {
    bramholdUtil_getConfiguration("UseWindowsColorMatch0 DoesBlackAndWhiteInvert0");
    auto records = kPenAndBrush;
    // Metafile records give y before x for moves and lines, so {20, 10} is x 10, y 20. Polyline
    // and polygon points, by contrast, have x first.
    records.push_back({0x0214, {20, 10}});                       // move to (10, 20)
    records.push_back({0x0213, {40, 30}});                       // line to (30, 40)
    // An opaque background is what lets rectangles be filled in ShapesFillsAndOutlines; the
    // polyline has to stay unfilled in spite of it.
    records.push_back({0x0102, {2}});                            // opaque background
    records.push_back({0x0325, {3, 0, 0, 10, 0, 10, 10}});       // polyline
    const std::vector<VennadokTestElement> e = translate(records);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].type, ZEL_ELEMENT_LINE);
    EXPECT_EQ(e[0].points[0].x, 10);
    EXPECT_EQ(e[0].points[0].y, -20);  // y up
    EXPECT_EQ(e[0].points[1].y, -40);
    EXPECT_EQ(e[0].colour, zelColor_elementColorFromRGB(0, 0x0000FF));
    // The pen's width of 8 is the smallest that gives weight 1.
    EXPECT_EQ(e[0].weight, 1);
    EXPECT_EQ(e[1].type, ZEL_ELEMENT_LINE_STRING);
    EXPECT_EQ(e[1].fill, -1);  // line strings are never filled
}

TEST_F(TranslatorOutput, LinesAreCutToTheClippingBlock) {
    auto records = kPenAndBrush;
    records.push_back({0x0416, {50, 50, 0, 0}});   // clip (0, 0)-(50, 50)
    records.push_back({0x0214, {10, 0}});          // move to (0, 10)
    // The line runs level from (0, 10), which is on the edge of the block, so cutting changes the
    // end's x and leaves its y.
    records.push_back({0x0213, {10, 100}});        // to (100, 10): cut at x 50
    records.push_back({0x0214, {80, 80}});
    records.push_back({0x0213, {90, 90}});         // wholly outside: dropped
    const std::vector<VennadokTestElement> e = translate(records);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].points[0].x, 0);
    EXPECT_EQ(e[0].points[1].x, 50);
    EXPECT_EQ(e[0].points[1].y, -10);
}

TEST_F(TranslatorOutput, ShapesFillsAndOutlines) {
    bramholdUtil_getConfiguration("UseWindowsColorMatch0 DoesBlackAndWhiteInvert0");
    // The low byte is red, so 0x0000FF is red and 0xFF0000 is blue.
    const int32_t red = zelColor_elementColorFromRGB(0, 0x0000FF), blue = zelColor_elementColorFromRGB(0, 0xFF0000);
    auto records = kPenAndBrush;
    records.push_back({0x0102, {1}});                            // transparent background
    records.push_back({0x041B, {10, 10, 0, 0}});                 // rectangle: not filled
    records.push_back({0x0102, {2}});
    records.push_back({0x041B, {10, 10, 0, 0}});                 // filled
    records.push_back({0x0324, {3, 0, 0, 10, 0, 5, 5}});         // polygon: filled, closed by repeating
    records.push_back({0x0418, {10, 20, 0, 0}});                 // ellipse: filled, then outline
    // New objects take the lowest free slot. The pen and brush of kPenAndBrush hold 0 and 1, so
    // this pen becomes 2 and the hollow brush below 3.
    records.push_back({0x02FA, {5, 0, 0, 0, 0}});                // a null pen...
    records.push_back({0x012D, {2}});
    records.push_back({0x0324, {3, 0, 0, 10, 0, 5, 5}});         // ...outlines in the brush colour
    records.push_back({0x02FC, {1, 0, 0, 0}});                   // and a hollow brush
    records.push_back({0x012D, {3}});
    records.push_back({0x0324, {3, 0, 0, 10, 0, 5, 5}});         // draws nothing
    const std::vector<VennadokTestElement> e = translate(records);
    // Two rectangles, one polygon, the ellipse twice and the polygon with the null pen. The last
    // polygon has neither outline nor fill and adds nothing.
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[0].type, ZEL_ELEMENT_SHAPE);
    EXPECT_EQ(e[0].fill, -1);
    // Four corners and the first one repeated to close the shape; the three-point polygon likewise
    // ends up with four.
    EXPECT_EQ(e[0].pointCount, 5u);
    EXPECT_EQ(e[1].fill, blue);
    EXPECT_EQ(e[1].colour, red);
    EXPECT_EQ(e[2].pointCount, 4u);
    EXPECT_EQ(e[2].fill, blue);
    EXPECT_EQ(e[3].type, ZEL_ELEMENT_ELLIPSE);
    EXPECT_EQ(e[3].fill, blue);
    // The box is 20 wide and 10 high, so the half axes are 10 and 5 and the centre is at (10, 5),
    // which is y -5 in the design.
    EXPECT_EQ(e[3].primary, 10);
    EXPECT_EQ(e[3].secondary, 5);
    EXPECT_EQ(e[3].origin.y, -5);
    EXPECT_EQ(e[4].type, ZEL_ELEMENT_ELLIPSE);
    EXPECT_EQ(e[4].fill, -1);
    EXPECT_EQ(e[4].colour, red);
    EXPECT_EQ(e[5].colour, blue);  // null pen: the brush colour
}

TEST_F(TranslatorOutput, PaletteIndexedColoursTakeTheSelectedPalette) {
    // The colours are put at 5, 6 and 7 so that the number of a drawn element shows which colour
    // was looked up.
    uint8_t table[256][3] = {};
    table[5][0] = 255;  // red
    table[6][2] = 255;  // blue
    table[7][0] = 1;
    vennadokTest_setColorTable(&table[0][0]);
    bramholdUtil_getConfiguration("UseWindowsColorMatch0 DoesBlackAndWhiteInvert0");
    // The palette takes slot 0 and the pens slots 1 and 2. A pen's colour is two words, low word
    // first: 0x0001, 0x0100 is 0x01000001, whose high byte 1 makes the low part a palette index.
    // With high byte 2 the low three bytes are the colour, here red 1, which table entry 7 matches
    // exactly.
    const std::vector<std::pair<uint16_t, std::vector<uint16_t>>> records = {
        {0x00F7, {0x300, 2, 0x0000, 0x0000, 0x0000, 0x00FF}},  // entries: black, blue
        {0x0234, {0}},                                         // select the palette
        {0x02FA, {0, 8, 0, 0x0001, 0x0100}},                   // pen: palette index 1
        {0x012D, {1}},
        {0x02FA, {0, 8, 0, 0x0001, 0x0200}},                   // high byte 2: its own colour
        {0x0214, {0, 0}},
        {0x0213, {5, 5}},
        {0x012D, {2}},
        {0x0213, {9, 9}}};
    const std::vector<VennadokTestElement> e = translate(records);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].colour, 6);  // blue, from the palette
    EXPECT_EQ(e[1].colour, 7);  // 0x000001 itself
}

// |area| of a closed shape element's points.
double areaOf(const VennadokTestElement& e) {
    // Sums the cross products of neighbouring points. There is no step from the last point back to
    // the first, so the element must repeat its first point at the end, as closed shapes do here.
    // Taking the absolute value makes the direction of travel irrelevant.
    double twice = 0;
    for (size_t i = 0; i + 1 < e.pointCount; ++i) {
        twice += e.points[i].x * e.points[i + 1].y - e.points[i + 1].x * e.points[i].y;
    }
    return std::fabs(twice / 2);
}

// Four corners without a closing point. The casts keep the bit pattern, so negative coordinates
// survive in unsigned words.
std::vector<uint16_t> square(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    return {uint16_t(x0), uint16_t(y0), uint16_t(x1), uint16_t(y0), uint16_t(x1), uint16_t(y1), uint16_t(x0), uint16_t(y1)};
}

// Lays out a polypolygon record: the number of polygons, the point count of each, then the points
// of them all one after another. Two squares give 2, 4, 4 and 16 coordinate words. The counts are
// half the vector sizes, so each polygon needs whole x, y pairs.
std::vector<uint16_t> polyPolygon(const std::vector<std::vector<uint16_t>>& polygons) {
    std::vector<uint16_t> params = {uint16_t(polygons.size())};
    for (const auto& p : polygons) params.push_back(uint16_t(p.size() / 2));
    for (const auto& p : polygons) params.insert(params.end(), p.begin(), p.end());
    return params;
}

TEST_F(TranslatorOutput, PolygonsWithHolesByParity) {
    struct Case {
        const char* what;
        std::vector<std::vector<uint16_t>> polygons;
        std::vector<std::pair<uint16_t, std::vector<uint16_t>>> before;
        size_t outers, holes;
        double area;  // of the outer shapes, less the holes
    };
    // The bow-tie's edges cross at (5, 5) and leave two triangles of base 10 and height 5, so 2 x
    // 25 = 50. In the clip path case the polygon between the two escape records is the clip, a 40
    // x 40 square, which leaves 1600 of the large one.
    const std::vector<Case> cases = {
        {"square in a square", {square(0, 0, 100, 100), square(25, 25, 75, 75)}, {}, 1, 1, 10000 - 2500},
        {"two squares apart", {square(0, 0, 10, 10), square(20, 0, 30, 10)}, {}, 2, 0, 200},
        {"bow-tie", {{0, 0, 10, 10, 10, 0, 0, 10}}, {}, 2, 0, 50},
        {"zero area", {{0, 0, 10, 0, 20, 0}}, {}, 0, 0, 0},
        {"clip rectangle", {square(0, 0, 100, 100)}, {{0x0416, {50, 50, 0, 0}}}, 1, 0, 2500},
        {"clip path",
         {square(0, 0, 100, 100)},
         {{0x0626, {4096, 0}}, {0x0324, {4, 0, 0, 40, 0, 40, 40, 0, 40}}, {0x0626, {4097, 2, 2}}},
         1, 0, 1600},
    };
    for (const Case& c : cases) {
        auto records = kPenAndBrush;
        records.insert(records.end(), c.before.begin(), c.before.end());
        records.push_back({0x0538, polyPolygon(c.polygons)});
        const std::vector<VennadokTestElement> e = translate(records);
        size_t outers = 0, holes = 0;
        double area = 0;
        for (const VennadokTestElement& x : e) {
            // Passes over the cell header that groups an outline with its holes; it has no outline
            // of its own to count.
            if (x.type != ZEL_ELEMENT_SHAPE) continue;
            (x.hole ? holes : outers) += 1;
            // Holes are taken off, so the square in a square comes to 10000 - 2500 = 7500.
            area += x.hole ? -areaOf(x) : areaOf(x);
        }
        EXPECT_EQ(outers, c.outers) << c.what;
        EXPECT_EQ(holes, c.holes) << c.what;
        EXPECT_NEAR(area, c.area, 1e-6) << c.what;
        if (c.holes != 0) {
            ASSERT_FALSE(e.empty());
            EXPECT_EQ(e[0].type, ZEL_ELEMENT_CELL) << c.what;
            EXPECT_EQ(e[0].groupedHole, 1) << c.what;
            // The cell counts the outer shapes and the holes together, 1 + 1 in the case that has
            // a hole.
            EXPECT_EQ(e[0].components, int32_t(c.outers + c.holes)) << c.what;
        }
    }
}

// A font record: height, width, escapement, weight, italic, name.
std::pair<uint16_t, std::vector<uint16_t>> fontRecord(int16_t height, int16_t width, int16_t escapement,
                                                      int16_t weight, bool italic, const std::string& name) {
    // Nine words come before the face name: height, width, escapement, orientation, weight and
    // then the byte-sized fields in pairs.
    std::vector<uint16_t> p = {uint16_t(height), uint16_t(width), uint16_t(escapement), 0, uint16_t(weight),
                               uint16_t(italic ? 1 : 0), 0, 0, 0};
    // The name needs its closing zero, and a second one when that leaves an odd length, because
    // the loop below packs two bytes into each word.
    std::string padded = name + '\0';
    if (padded.size() % 2 != 0) padded += '\0';
    for (size_t i = 0; i < padded.size(); i += 2) p.push_back(uint16_t(uint8_t(padded[i]) | uint8_t(padded[i + 1]) << 8));
    return {0x02FB, p};
}

// A plain text record at (x, y).
TEST_F(TranslatorOutput, TextJustificationRotationAndFonts) {
    vennadokTest_setFont("Arial", 7);
    // Font 7 gets a cap height so that the case of height 0 further down has a value to fall back
    // on.
    vennadokTest_setCapHeight(7, 9.0);
    struct Case {
        uint16_t align;
        int32_t justification;
    };
    // Pairs of text alignment flags and the host's justification code. The horizontal part is in
    // 0, 2 and 6 and the vertical part in 8 and 24, so 26 is right on the baseline and 30 centred
    // on it. Both bottom alignments tested share the code 127.
    const Case cases[] = {{0, 0}, {2, 12}, {6, 6}, {8, 127}, {10, 127}, {24, 2}, {26, 14}, {30, 8}};
    for (const Case& c : cases) {
        const std::vector<VennadokTestElement> e = translate(
            {fontRecord(-60, 20, 900, 700, true, "Arial"), {0x012D, {0}}, {0x012E, {c.align}}, textRecord("Hi", 10, 20)});
        ASSERT_EQ(e.size(), 1u) << c.align;
        EXPECT_EQ(e[0].type, ZEL_ELEMENT_TEXT);
        EXPECT_EQ(e[0].justification, c.justification) << c.align;
        EXPECT_EQ(textOf(e[0]), "Hi");
        EXPECT_EQ(e[0].font, 7);
        EXPECT_EQ(e[0].height, 60);       // negative heights count as positive
        EXPECT_EQ(e[0].width, 20);
        // The escapement is in tenths of a degree, so 900 is a quarter turn; the sign changes with
        // the direction of the y axis.
        EXPECT_EQ(e[0].rotation, -90.0);  // escapement 900
        EXPECT_EQ(e[0].slant, -15.0);
        EXPECT_EQ(e[0].lineWeight, 2);    // weight 700
        EXPECT_EQ(e[0].origin.x, 10);
        EXPECT_EQ(e[0].origin.y, -30);    // 20 + 60 / 6, y up
    }
    // Height 0 takes the cap height; a width outside 1..100 becomes 0.7 x the height.
    std::vector<VennadokTestElement> e =
        translate({fontRecord(0, 500, 0, 400, false, "Arial"), {0x012D, {0}}, textRecord("x", 0, 0)});
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].height, 9.0);
    // The width of 500 is out of range, so it becomes 0.7 x 9.0 = 6.3.
    EXPECT_NEAR(e[0].width, 6.3, 1e-12);
    EXPECT_EQ(e[0].lineWeight, 0);
    EXPECT_EQ(e[0].rotation, 0.0);
    // Empty text and a single blank give nothing.
    EXPECT_TRUE(translate({textRecord("", 0, 0), textRecord(" ", 0, 0)}).empty());
}

TEST_F(TranslatorOutput, UnknownFontsAreSubstitutedWithAMessage) {
    oletest::useHostTexts(dir_.file("host.rsc"), {{7, "Font %s replaced by %s"}, {9, "Links:"}});
    // The configuration is read again after the host texts have been replaced, here and for the
    // second set below.
    bramholdUtil_getConfiguration(nullptr);
    translate({fontRecord(10, 5, 0, 400, false, "Nowhere")});
    // The replacement's name is empty in this test, so the message ends right after "by ". The
    // same text is expected once as a message and once under the "Links:" heading.
    EXPECT_NE(std::string(vennadokTest_stderrText()).find("message: Font Nowhere replaced by \n"), std::string::npos)
        << vennadokTest_stderrText();
    EXPECT_NE(std::string(vennadokTest_stderrText()).find("Links: Font Nowhere replaced by \n"), std::string::npos);
    // Clears the earlier message so that the empty string below can only mean that the System font
    // was accepted silently.
    vennadokTest_clearStderr();
    translate({fontRecord(10, 5, 0, 400, false, "System")});
    EXPECT_STREQ(vennadokTest_stderrText(), "");
    // A host text with other conversions is printed as it stands.
    oletest::useHostTexts(dir_.file("host2.rsc"), {{7, "Font %d%n %s"}});
    bramholdUtil_getConfiguration(nullptr);
    translate({fontRecord(10, 5, 0, 400, false, "Nowhere")});
    // Handed to printf as a format, %d and %n would look for arguments that are not there, and %n
    // would write through one. So the whole text must come out unchanged.
    EXPECT_NE(std::string(vennadokTest_stderrText()).find("message: Font %d%n %s\n"), std::string::npos);
}

TEST_F(TranslatorOutput, SpacedTextGivesOneElementPerCharacter) {
    vennadokTest_setFont("Arial", 7);
    bramholdUtil_getConfiguration("UseInterCharacterSpacing1");
    // Extended text: y, x, count, options 0, "abc" padded, spacing 10, 20, 30.
    const std::vector<VennadokTestElement> e =
        translate({fontRecord(12, 6, 0, 400, false, "Arial"), {0x012D, {0}},
                   {0x0A32, {0, 100, 3, 0, uint16_t('a' | 'b' << 8), uint16_t('c'), 10, 20, 30}}});
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(textOf(e[0]) + textOf(e[1]) + textOf(e[2]), "abc");
    // The spacings add up from x 100: 100, then + 10 = 110, then + 20 = 130. The last spacing, 30,
    // moves no element here.
    EXPECT_EQ(e[0].origin.x, 100);
    EXPECT_EQ(e[1].origin.x, 110);
    EXPECT_EQ(e[2].origin.x, 130);
    bramholdUtil_getConfiguration("UseInterCharacterSpacing0");
    EXPECT_EQ(translate({fontRecord(12, 6, 0, 400, false, "Arial"), {0x012D, {0}},
                         {0x0A32, {0, 100, 3, 0, uint16_t('a' | 'b' << 8), uint16_t('c'), 10, 20, 30}}})
                  .size(),
              1u);
}

TEST_F(TranslatorOutput, OpaqueTextBoxAndPositionUpdates) {
    bramholdUtil_getConfiguration("AllowFilledBackgroundText1");
    // Options 2 (opaque) with the box (0, 0, 50, 10).
    std::vector<VennadokTestElement> e =
        translate({{0x0A32, {5, 5, 2, 2, 0, 0, 50, 10, uint16_t('o' | 'k' << 8)}}});
    // The box comes before the text in the chain, so the text is drawn over it and not hidden.
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].type, ZEL_ELEMENT_SHAPE);
    EXPECT_NE(e[0].fill, -1);
    EXPECT_EQ(e[1].type, ZEL_ELEMENT_TEXT);
    bramholdUtil_getConfiguration("AllowFilledBackgroundText0");
    e = translate({{0x0A32, {5, 5, 2, 2, 0, 0, 50, 10, uint16_t('o' | 'k' << 8)}}});
    ASSERT_EQ(e.size(), 1u);
    // With the update flag the text starts at the current position, and the
    // position moves on: a second text starts after the first one's width.
    e = translate({fontRecord(12, 6, 0, 400, false, "Arial"), {0x012D, {0}}, {0x012E, {1}}, {0x0214, {0, 40}},
                   textRecord("ab", 0, 0), textRecord("c", 0, 0)});
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].origin.x, 40);
    // Two characters of width 6 move the position by 12, from 40 to 52.
    EXPECT_EQ(e[1].origin.x, 52);
}

TEST_F(TranslatorOutput, TextCountsPastTheRecordFaultIt) {
    // The first record claims 40 characters and carries 2; the second claims 9 and has a single
    // word after its options. Neither may be read past its end, so no text comes out.
    EXPECT_TRUE(translate({{0x0521, {40, uint16_t('a' | 'b' << 8)}}, {0x0A32, {0, 0, 9, 0, 1}}}).empty());
}

TEST_F(TranslatorOutput, ArcsPiesAndChords) {
    const double pi = 3.14159265358979323846;
    // Box (0, 0)-(100, 100); start at the right (100, 50), end at the top (50, 0).
    const std::vector<uint16_t> params = {0, 50, 50, 100, 100, 100, 0, 0};
    std::vector<VennadokTestElement> e = translate({{0x0817, params}});
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].type, ZEL_ELEMENT_ARC);
    EXPECT_NEAR(e[0].start, 0, 1e-12);
    EXPECT_NEAR(e[0].sweep, pi / 2, 1e-12);  // counter-clockwise, y up
    EXPECT_EQ(e[0].primary, 50);
    EXPECT_EQ(e[0].origin.y, -50);
    // End below the centre: a negative angle, the sweep made positive.
    e = translate({{0x0817, {100, 50, 50, 100, 100, 100, 0, 0}}});
    ASSERT_EQ(e.size(), 1u);
    // The end at (50, 100) lies at -90 degrees seen from the centre; adding a full turn gives 270,
    // that is 3 pi / 2.
    EXPECT_NEAR(e[0].sweep, 3 * pi / 2, 1e-12);

    auto records = kPenAndBrush;
    records.push_back({0x081A, params});  // pie
    e = translate(records);
    ASSERT_EQ(e.size(), 5u);  // the shape, its arc and line string, then both once more
    EXPECT_EQ(e[0].type, ZEL_ELEMENT_COMPLEX_SHAPE);
    EXPECT_NE(e[0].fill, -1);
    EXPECT_EQ(e[1].type, ZEL_ELEMENT_ARC);
    EXPECT_EQ(e[2].type, ZEL_ELEMENT_LINE_STRING);
    // The line string joins the two ends of the arc by way of the centre, which closes the pie.
    EXPECT_EQ(e[2].pointCount, 3u);
    EXPECT_NEAR(e[2].points[1].x, 50, 1e-9);  // through the centre
    // Depth 0 again: the second arc and line string stand beside the filled shape and are not
    // parts of it.
    EXPECT_EQ(e[3].depth, 0);
    EXPECT_EQ(e[3].type, ZEL_ELEMENT_ARC);
    EXPECT_EQ(e[4].type, ZEL_ELEMENT_LINE_STRING);
    // The chord record has the same parameters as the pie, so changing the type of the last record
    // is enough.
    records.back().first = 0x0830;  // chord: a line instead
    e = translate(records);
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[2].type, ZEL_ELEMENT_LINE);
    // No box: nothing, and no division by zero.
    EXPECT_TRUE(translate({{0x0817, {0, 0, 0, 0, 10, 5, 10, 5}}}).empty());
}

// A stretch-DIB record's parameters for a w x h bitmap of depth bits whose
// pixel (x, y) (y from the top) has colour index or RGB pixel(x, y).
std::vector<uint16_t> stretchDib(int w, int h, int bits, bool topDown, const std::vector<uint32_t>& table,
                                 uint32_t (*pixel)(int, int)) {
    std::vector<uint8_t> dib;
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) dib.push_back(uint8_t(v >> (8 * i)));
    };
    // A 40-byte bitmap header. A negative height marks rows stored from the top down; otherwise
    // the bottom row comes first.
    put(40, 4), put(uint32_t(w), 4), put(uint32_t(topDown ? -h : h), 4), put(1, 2), put(uint32_t(bits), 2);
    put(0, 4), put(0, 4), put(0, 4), put(0, 4), put(uint32_t(table.size()), 4), put(0, 4);
    for (uint32_t c : table) put(c, 4);  // 0x00RRGGBB as B, G, R, 0
    // Rows are padded to whole 32-bit units: 3 pixels of 24 bits are 72 bits, which take 3 units
    // or 12 bytes.
    const size_t stride = (size_t(w) * size_t(bits) + 31) / 32 * 4;
    for (int row = 0; row < h; ++row) {
        const int y = topDown ? row : h - 1 - row;  // stored rows
        std::vector<uint8_t> line(stride, 0);
        for (int x = 0; x < w; ++x) {
            const uint32_t v = pixel(x, y);
            if (bits >= 16) {
                // Stops after blue, green and red, so the fourth byte of a 32-bit pixel stays 0.
                for (int k = 0; k < bits / 8 && k < 3; ++k) {
                    line[size_t(x) * size_t(bits / 8) + size_t(k)] = uint8_t(v >> (8 * k));
                }
            } else {
                const size_t bit = size_t(x) * size_t(bits);
                // Several pixels share a byte with the leftmost in the highest bits. At 4 bits, x
                // 0 is shifted by 4 and x 1 by 0.
                line[bit / 8] |= uint8_t(v << (8 - bits - bit % 8));
            }
        }
        dib.insert(dib.end(), line.begin(), line.end());
    }
    if (dib.size() % 2 != 0) dib.push_back(0);
    // Raster operation in two words (a plain copy), colour use, source height and width, source y
    // and x, destination height 20 and width 30, then destination y and x. The bitmap itself
    // starts at word 11.
    std::vector<uint16_t> params = {0x0020, 0x00CC, 0, uint16_t(h), uint16_t(w), 0, 0, 20, 30, 5, 7};
    for (size_t i = 0; i < dib.size(); i += 2) params.push_back(uint16_t(dib[i] | dib[i + 1] << 8));
    return params;
}

TEST_F(TranslatorOutput, BitmapsBecomeRastersOfExactRows) {
    const std::vector<uint32_t> table = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x123456};
    auto indexed = [](int x, int y) -> uint32_t { return uint32_t((x + 2 * y) % 2); };
    // Over 3 x 2 pixels x + 2y runs from 0 to 4, so each of the five table colours is used; the
    // one-bit version keeps to the first two.
    auto indexed4 = [](int x, int y) -> uint32_t { return uint32_t((x + 2 * y) % 5); };
    // Each channel follows a different rule, so swapped colours, rows or columns would show up as
    // wrong values.
    auto direct = [](int x, int y) -> uint32_t { return uint32_t(x * 40 | (y * 90) << 8 | (x + y) << 16); };
    struct Case {
        int bits;
        bool topDown;
        bool useTable;
        uint32_t (*pixel)(int, int);
    };
    const Case cases[] = {{1, false, true, indexed}, {4, false, true, indexed4}, {8, true, true, indexed4},
                          {24, false, false, direct}, {32, true, false, direct}};
    const int w = 3, h = 2;
    for (const Case& c : cases) {
        const std::vector<uint32_t> t = c.useTable ? table : std::vector<uint32_t>{};
        const std::vector<VennadokTestElement> e = translate({{0x0F43, stretchDib(w, h, c.bits, c.topDown, t, c.pixel)}});
        ASSERT_EQ(e.size(), 1u) << c.bits;
        ASSERT_EQ(e[0].type, ZEL_ELEMENT_RASTER);
        EXPECT_EQ(e[0].pixelsWide, w);
        EXPECT_EQ(e[0].pixelsHigh, h);
        for (int row = 0; row < h; ++row) {
            // The raster's row order is the same whether the bitmap was stored top down or bottom
            // up; the case list has both kinds.
            const int y = h - 1 - row;  // rows from the bottom up
            for (int x = 0; x < w; ++x) {
                const uint32_t v = c.useTable ? t[c.pixel(x, y)] : c.pixel(x, y);
                // A row is three runs of w bytes, all its reds, then greens, then blues, so with w
                // 3 the second row starts at byte 9.
                const uint8_t* planes = e[0].rgb + size_t(row) * w * 3;
                EXPECT_EQ(planes[x], uint8_t(v >> 16)) << c.bits << " red " << x << "," << y;
                EXPECT_EQ(planes[w + x], uint8_t(v >> 8)) << c.bits << " green";
                EXPECT_EQ(planes[2 * w + x], uint8_t(v)) << c.bits << " blue";
            }
        }
        // The size in the design comes from the destination rectangle, not from the 3 x 2 pixels.
        EXPECT_EQ(e[0].rasterWidth, 30);  // destination 30 x 20
        EXPECT_EQ(e[0].rasterHeight, 20);
    }
    // 16 bits per pixel: no raster; bits cut short, an index past the
    // table, a huge header size: the record is skipped.
    EXPECT_TRUE(translate({{0x0F43, stretchDib(w, h, 16, false, {}, direct)}}).empty());
    std::vector<uint16_t> cut = stretchDib(w, h, 24, false, {}, direct);
    // Takes 4 words, or 8 bytes, off the pixel data, which leaves 16 of the 24 bytes needed.
    cut.resize(cut.size() - 4);
    EXPECT_TRUE(translate({{0x0F43, cut}}).empty());
    // The table has two colours while the pixels use indices up to 4.
    EXPECT_TRUE(translate({{0x0F43, stretchDib(w, h, 4, false, {0, 1}, indexed4)}}).empty());
    std::vector<uint16_t> huge = stretchDib(w, h, 24, false, {}, direct);
    // Words 11 and 12 are the header's own size, so the width is in 13 and 14 and the height in 15
    // and 16, low word first. Both become 0x7FFFFFFF, whose product with the pixel size is far
    // beyond 32 bits.
    huge[13] = 0xFFFF, huge[14] = 0x7FFF;  // width
    huge[15] = 0xFFFF, huge[16] = 0x7FFF;  // height
    EXPECT_TRUE(translate({{0x0F43, huge}}).empty());
}

TEST_F(TranslatorOutput, PatternFills) {
    bramholdUtil_getConfiguration("UseWindowsColorMatch0 DoesBlackAndWhiteInvert0 AllowFullImageFill1 FillPatternedAreas0");
    const int32_t white = zelColor_elementColorFromRGB(0, 0xFFFFFF), black = zelColor_elementColorFromRGB(0, 0);
    const int32_t blue = zelColor_elementColorFromRGB(0, 0xFF0000);
    auto records = kPenAndBrush;
    // Fill records hold the raster operation in two words, then height, width, y and x, so these
    // areas are 20 wide and 10 high.
    records.push_back({0x061D, {0x0062, 0x00FF, 10, 20, 0, 0}});  // whiteness
    records.push_back({0x061D, {0x0042, 0x0000, 10, 20, 0, 0}});  // blackness
    records.push_back({0x061D, {0x0021, 0x00F0, 10, 20, 0, 0}});  // pattern copy: the brush
    records.push_back({0x0416, {5, 5, 0, 0}});
    records.push_back({0x061D, {0x0021, 0x00F0, 10, 20, 0, 0}});  // cut to 5 x 5
    records.push_back({0x061D, {0x0021, 0x00F0, 10, 20, 50, 50}});  // clipped away
    std::vector<VennadokTestElement> e = translate(records);
    // Five fills were sent and the one at (50, 50) lies outside the clip, which leaves four.
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].fill, white);
    EXPECT_EQ(e[1].fill, black);
    EXPECT_EQ(e[2].fill, blue);
    // Point 2 is the corner opposite the origin; the 20 x 10 area has been cut to 5 x 5 there.
    EXPECT_EQ(e[3].points[2].x, 5);
    EXPECT_EQ(e[3].points[2].y, -5);
    // Without full image fills a window-sized fill is skipped; with
    // FillPatternedAreas a pattern brush leaves the shape unfilled.
    bramholdUtil_getConfiguration("AllowFullImageFill0 FillPatternedAreas1");
    // The window is 20 x 10 and the first fill covers exactly that, so it is skipped. The 3 x 3
    // fill with the pattern brush is the one element left.
    e = translate({{0x0103, {8}}, {0x020C, {10, 20}}, {0x061D, {0x0021, 0x00F0, 10, 20, 0, 0}},
                   {0x01F9, {0}}, {0x012D, {0}}, {0x061D, {0x0021, 0x00F0, 3, 3, 0, 0}}});
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].fill, -1);
}

TEST_F(TranslatorOutput, ClipPathPolygonsAreNotDrawn) {
    auto records = kPenAndBrush;
    // The escape records 4096 and 4097 open and close a path. The triangle between them becomes
    // the clip; the same triangle sent afterwards fits inside it and is drawn.
    records.push_back({0x0626, {4096, 0}});
    records.push_back({0x0324, {3, 0, 0, 10, 0, 5, 5}});
    records.push_back({0x0626, {4097, 2, 2}});
    records.push_back({0x0324, {3, 0, 0, 10, 0, 5, 5}});
    EXPECT_EQ(translate(records).size(), 1u);
}

TEST_F(TranslatorOutput, PolygonCountsPastTheRecordFaultIt) {
    auto records = kPenAndBrush;
    // Claims 40 points and holds 2. The polypolygon below holds 3 points, but its second polygon
    // alone claims 300, so the counts have to be checked against the record's length before the
    // points are read.
    records.push_back({0x0324, {40, 0, 0, 10, 0}});
    records.push_back({0x0538, {2, 3, 300, 0, 0, 1, 1, 2, 2}});
    EXPECT_TRUE(translate(records).empty());
}

}  // namespace
