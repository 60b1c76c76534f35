// The translator's single elements cut to the clipping block, hatches of
// pattern-brush fills, the range of a chain, double-byte text and stroked
// text.
#include "bramhold_settings.h"
#include "translator_output_fixture.h"
#include "wmfxlate_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace oletest;
constexpr double kPi = 3.14159265358979323846;

// Records after the pen and brush: the clip rectangle (0, 0)-(50, 50).
std::vector<std::pair<uint16_t, std::vector<uint16_t>>> clippedTo50() {
    auto records = kPenAndBrush;
    records.push_back({0x0416, {50, 50, 0, 0}});
    return records;
}

TEST_F(TranslatorOutput, SingleElementsAreCutToTheClippingBlock) {
    struct Case {
        const char* what;
        std::pair<uint16_t, std::vector<uint16_t>> record;
        size_t elements;
    };
    const Case cases[] = {
        {"arc inside", {0x0817, {20, 10, 10, 20, 20, 20, 0, 0}}, 1},
        {"arc reaching in (kept whole)", {0x0817, {60, 40, 40, 60, 60, 60, 30, 30}}, 1},
        {"arc outside", {0x0817, {120, 100, 100, 120, 120, 120, 100, 100}}, 0},
        {"text inside", textRecord("ab", 10, 10), 1},
        {"text outside", textRecord("ab", 300, 300), 0},
        {"line outside", {0x0213, {90, 90}}, 0},
    };
    for (const Case& c : cases) {
        auto records = clippedTo50();
        records.push_back({0x0214, {80, 80}});  // move to (80, 80)
        records.push_back(c.record);
        EXPECT_EQ(translate(records).size(), c.elements) << c.what;
    }
    // Without a clipping block nothing is dropped.
    auto records = kPenAndBrush;
    records.push_back({0x0817, {120, 100, 100, 120, 120, 120, 100, 100}});
    records.push_back(textRecord("ab", 300, 300));
    EXPECT_EQ(translate(records).size(), 2u);
}

TEST_F(TranslatorOutput, PatternBrushFillsGetTheHatchSettings) {
    bramholdUtil_getConfiguration("CrossHatchModifiers3 CrossHatchSpace1 2.5 CrossHatchSpace2 4");
    const bramhold::BramholdSettings& h = bramhold::settings();
    auto records = kPenAndBrush;
    records.push_back({0x061D, {0x0021, 0x00F0, 10, 20, 0, 0}});  // solid brush: no hatch
    records.push_back({0x01F9, {0}});                             // pattern brush in slot 2
    records.push_back({0x012D, {2}});
    records.push_back({0x061D, {0x0021, 0x00F0, 10, 20, 0, 0}});
    const std::vector<VennadokTestElement> e = translate(records);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].hatched, 0);
    EXPECT_EQ(e[1].hatched, 1);
    EXPECT_EQ(e[1].hatchModifiers, 3);
    EXPECT_EQ(e[1].hatchSpace1, 2.5);
    EXPECT_EQ(e[1].hatchSpace2, 4);
    EXPECT_EQ(e[1].hatchAngle1, bramhold::setting(h.crossHatchAngle1));
    EXPECT_EQ(e[1].hatchAngle2, bramhold::setting(h.crossHatchAngle2));
}

TEST_F(TranslatorOutput, RangeOfAChainEntersComplexElements) {
    ZelDPoint3d low{}, high{};
    wmfxlate::rangeOfChain(&low, &high, nullptr, nullptr);
    EXPECT_EQ(low.x, 1.0e10);
    EXPECT_EQ(high.z, -1.0e10);

    // A line, and a complex chain whose line string reaches further.
    ZelElmdscr* chain = nullptr;
    const ZelDPoint3d ends[2] = {{0, 0, 0}, {10, 5, 0}};
    ZelElmdscr* line = nullptr;
    ASSERT_EQ(zelLine_create(&line, nullptr, ends), 0);
    zelElmdscr_initOrAddToChain(&chain, line);
    ZelElmdscr* complex = nullptr;
    ASSERT_EQ(zelComplexChain_createHeader(&complex, 0, 0), 0);
    const ZelDPoint3d far[3] = {{10, 5, 0}, {20, -4, 0}, {12, 30, 0}};
    ZelElmdscr* string = nullptr;
    ASSERT_EQ(zelLineString_create(&string, nullptr, far, 3), 0);
    zelElmdscr_addToChain(complex, string);
    zelElmdscr_initOrAddToChain(&chain, complex);
    zelElmdscr_validate(chain, 0);
    wmfxlate::rangeOfChain(&low, &high, chain, nullptr);
    EXPECT_EQ(low.x, 0);
    EXPECT_EQ(low.y, -4);
    EXPECT_EQ(high.x, 20);
    EXPECT_EQ(high.y, 30);
    // A quarter turn: x from -30 to 4, y from 0 to 20.
    ZelRMatrix r;
    zelRMatrix_fromAngle(&r, kPi / 2);
    wmfxlate::rangeOfChain(&low, &high, chain, &r);
    EXPECT_NEAR(low.x, -30, 1e-9);
    EXPECT_NEAR(high.x, 4, 1e-9);
    EXPECT_NEAR(low.y, 0, 1e-9);
    EXPECT_NEAR(high.y, 20, 1e-9);
    zelElmdscr_freeAll(&chain);
}

// Sets the process's ANSI code page for one test.
class DoubleByteText : public TranslatorOutput {
protected:
    void SetUp() override {
        TranslatorOutput::SetUp();
        ASSERT_TRUE(gdilite::setAnsiCodePage(932));
    }
    void TearDown() override {
        gdilite::setAnsiCodePage(1252);
        TranslatorOutput::TearDown();
    }
};

TEST_F(DoubleByteText, LeadAndTrailBytesMakeOneCharacter) {
    // "\x82\xA0" is hiragana a (U+3042), then "A".
    std::vector<VennadokTestElement> e = translate({textRecord("\x82\xA0" "A", 10, 10)});
    ASSERT_EQ(e.size(), 1u);
    ASSERT_EQ(e[0].textLength, 2u);
    EXPECT_EQ(e[0].text[0], 0x3042);
    EXPECT_EQ(e[0].text[1], 'A');
    // Spaced: one element a character, the pair as lead x 256 + trail,
    // advanced by both of its bytes' spacings.
    e = translate({{0x0A32, {0, 100, 3, 0, uint16_t(0x82 | 0xA0 << 8), uint16_t('A'), 10, 20, 30}}});
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].text[0], 0x82A0);
    EXPECT_EQ(e[1].text[0], 'A');
    EXPECT_NEAR(e[1].origin.x - e[0].origin.x, 30, 1e-9);
    // With position updates a double-byte character moves the position
    // once (the active font's width, 1 here).
    e = translate({{0x0214, {10, 10}}, {0x012E, {1}}, textRecord("\x82\xA0" "A", 0, 0), textRecord("B", 0, 0)});
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[1].origin.x - e[0].origin.x, 2);
    // A lone lead byte at the end cannot be converted: no text run.
    EXPECT_TRUE(translate({textRecord("A\x82", 10, 10)}).empty());
}

TEST_F(TranslatorOutput, WesternTextGoesThroughCodePage1252) {
    const std::vector<VennadokTestElement> e = translate({textRecord("\x80\xE9", 10, 10)});
    ASSERT_EQ(e.size(), 1u);
    ASSERT_EQ(e[0].textLength, 2u);
    EXPECT_EQ(e[0].text[0], 0x20AC);  // the euro sign
    EXPECT_EQ(e[0].text[1], 0xE9);
}

// A logical font record of a face at a height (negative: the em).
std::pair<uint16_t, std::vector<uint16_t>> fontRecord(int16_t height, const std::string& face) {
    std::vector<uint16_t> p = {uint16_t(height), 0, 0, 0, 400, 0, 0, 0, 0};
    std::string name = face;
    name.resize(32, '\0');
    for (size_t i = 0; i < name.size(); i += 2) p.push_back(uint16_t(uint8_t(name[i]) | uint8_t(name[i + 1]) << 8));
    return {0x02FB, p};
}

TEST_F(TranslatorOutput, StrokedTextGivesClosedFilledFigures) {
    bramholdUtil_getConfiguration("WindowsToStrokeText1 UseWindowsColorMatch0 DoesBlackAndWhiteInvert0");
    auto records = kPenAndBrush;
    records.push_back(fontRecord(-100, "Liberation Sans"));
    records.push_back({0x012D, {2}});
    records.push_back({0x0209, {0xFF, 0}});  // text colour red
    records.push_back(textRecord("l", 10, 10));
    std::vector<VennadokTestElement> e = translate(records);
    const int32_t red = zelColor_elementColorFromRGB(0, 0x0000FF);
    // The 'l' of Liberation Sans is one contour of straight lines: a closed
    // filled shape about as high as the ascent of the font (0.72 em) and
    // as wide as its stem (0.09 em).
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].type, ZEL_ELEMENT_SHAPE);
    EXPECT_EQ(e[0].fill, red);
    EXPECT_EQ(e[0].colour, red);
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (size_t i = 0; i < e[0].pointCount; ++i) {
        minX = std::min(minX, e[0].points[i].x), maxX = std::max(maxX, e[0].points[i].x);
        minY = std::min(minY, e[0].points[i].y), maxY = std::max(maxY, e[0].points[i].y);
    }
    EXPECT_NEAR(maxY - minY, 72, 3);
    EXPECT_NEAR(maxX - minX, 9, 2);
    EXPECT_EQ(e[0].points[0].x, e[0].points[e[0].pointCount - 1].x);

    // An 'o': two curved contours, each a closed filled complex shape of
    // B-splines of order 4.
    records.back() = textRecord("o", 10, 10);
    e = translate(records);
    int shapes = 0;
    for (const VennadokTestElement& x : e) {
        if (x.depth == 0) {
            EXPECT_EQ(x.type, ZEL_ELEMENT_COMPLEX_SHAPE);
            EXPECT_EQ(x.fill, red);
            ++shapes;
        } else if (x.type == ZEL_ELEMENT_BSPLINE) {
            EXPECT_EQ(x.order, 4);
            EXPECT_EQ((x.pointCount - 1) % 3, 0u);
        }
    }
    EXPECT_EQ(shapes, 2);

    // Baseline right alignment: the 'l' stands on the baseline (y 10, -10
    // in the design) and ends, but for its side bearing, at x 200.
    records.back() = {0x012E, {26}};
    records.push_back(textRecord("l", 200, 10));
    e = translate(records);
    ASSERT_EQ(e.size(), 1u);
    minX = 1e9, maxX = -1e9, minY = 1e9;
    for (size_t i = 0; i < e[0].pointCount; ++i) {
        minX = std::min(minX, e[0].points[i].x), maxX = std::max(maxX, e[0].points[i].x);
        minY = std::min(minY, e[0].points[i].y);
    }
    EXPECT_NEAR(minY, -10, 1);
    EXPECT_LE(maxX, 200);
    EXPECT_GE(maxX, 190);

    // With position updates the text starts at the current position (not
    // where the update leaves it).
    records.pop_back();
    records.back() = {0x012E, {1}};
    records.push_back({0x0214, {0, 300}});  // move to (300, 0)
    records.push_back(textRecord("l", 0, 0));
    e = translate(records);
    ASSERT_EQ(e.size(), 1u);
    minX = 1e9;
    for (size_t i = 0; i < e[0].pointCount; ++i) minX = std::min(minX, e[0].points[i].x);
    EXPECT_GE(minX, 300);
    EXPECT_LE(minX, 310);

    // Without the setting the same record is a host text element.
    bramholdUtil_getConfiguration("WindowsToStrokeText0");
    e = translate(records);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].type, ZEL_ELEMENT_TEXT);
}

}  // namespace
