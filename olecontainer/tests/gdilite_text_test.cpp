// gdilite's text: code pages 1252 and 932 (values as Python's codecs give
// them), lead bytes, fonts found through fontconfig and paths of text
// outlines on the screen context.
#include "gdi_test_font.h"
#include "gdilite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint16_t> wide(UINT page, const std::string& bytes) {
    const int n = MultiByteToWideChar(page, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    std::vector<uint16_t> out(size_t(n > 0 ? n : 0));
    if (n > 0) {
        EXPECT_EQ(MultiByteToWideChar(page, 0, bytes.data(), int(bytes.size()), out.data(), n), n);
    }
    return out;
}

TEST(GdiCodePages, BytesToWideCharacters) {
    struct Case {
        UINT page;
        std::string bytes;
        std::vector<uint16_t> expected;  // empty: refused
    };
    const std::vector<Case> cases = {
        {1252, "A\x80\x9F\xFF", {'A', 0x20AC, 0x0178, 0xFF}},
        {1252, "\x81\x8D", {0x81, 0x8D}},  // undefined: their own values
        {932, "\x82\xA0\x88\x9F", {0x3042, 0x4E9C}},
        {932, "\x83\x41Z\x81\x5F", {0x30A2, 'Z', 0xFF3C}},
        {932, "A\x82", {}},  // a lead byte without its trail
        {437, "A", {}},      // a code page we do not have
    };
    for (const Case& c : cases) EXPECT_EQ(wide(c.page, c.bytes), c.expected) << c.page << " " << c.bytes;
    // -1 counts the terminating zero; a buffer too small is refused.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "ab", -1, nullptr, 0), 3);
    uint16_t one[1];
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "ab", 2, one, 1), 0);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, nullptr, 2, one, 1), 0);
}

TEST(GdiCodePages, LeadBytesFollowTheAnsiCodePage) {
    EXPECT_EQ(gdilite::ansiCodePage(), 1252u);
    EXPECT_FALSE(IsDBCSLeadByte(0x82));
    EXPECT_FALSE(gdilite::setAnsiCodePage(437));
    ASSERT_TRUE(gdilite::setAnsiCodePage(932));
    for (int b : {0x81, 0x9F, 0xE0, 0xFC}) EXPECT_TRUE(IsDBCSLeadByte(uint8_t(b))) << b;
    for (int b : {0x41, 0x80, 0xA0, 0xDF, 0xFD}) EXPECT_FALSE(IsDBCSLeadByte(uint8_t(b))) << b;
    EXPECT_EQ(wide(CP_ACP, "\x82\xA0"), std::vector<uint16_t>{0x3042});
    gdilite::setAnsiCodePage(1252);
}

TEST(GdiTextPath, GlyphContoursAreClosedFigures) {
    HFONT font = oletest::createFont(-100, "Liberation Sans");
    ASSERT_NE(font, nullptr);
    HDC dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetPath(dc, nullptr, nullptr, 0), -1);  // no path yet
    EXPECT_EQ(SelectObject(dc, font), nullptr);
    TEXTMETRICA m{};
    ASSERT_TRUE(GetTextMetricsA(dc, &m));
    EXPECT_NEAR(m.tmAscent, 90, 2);  // Liberation Sans: ascent 0.905 em
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    ASSERT_TRUE(BeginPath(dc));
    ASSERT_TRUE(TextOutA(dc, 10, 20, "oI", 2));
    EXPECT_EQ(GetPath(dc, nullptr, nullptr, 0), -1);  // still open
    ASSERT_TRUE(EndPath(dc));
    const int n = GetPath(dc, nullptr, nullptr, 0);
    ASSERT_GT(n, 0);
    std::vector<POINT> points(static_cast<size_t>(n));
    std::vector<uint8_t> kinds(static_cast<size_t>(n));
    EXPECT_EQ(GetPath(dc, points.data(), kinds.data(), n - 1), -1);
    ASSERT_EQ(GetPath(dc, points.data(), kinds.data(), n), n);
    // 'o' two contours, 'I' one: three figures, each a move, lines and
    // Bezier triples, closed at its last point; 'I' all lines.
    int figures = 0, beziers = 0;
    for (int i = 0; i < n; ++i) {
        const uint8_t kind = kinds[size_t(i)] & uint8_t(~PT_CLOSEFIGURE);
        if (kind == PT_MOVETO) {
            ++figures;
            EXPECT_EQ(kinds[size_t(i)], PT_MOVETO);
            if (i > 0) {
                EXPECT_NE(kinds[size_t(i - 1)] & PT_CLOSEFIGURE, 0);
            }
        }
        if (kind == PT_BEZIERTO) ++beziers;
        // Below the top of the text and above its baseline (20 + ascent).
        EXPECT_GE(points[size_t(i)].y, 20);
        EXPECT_LE(points[size_t(i)].y, 20 + m.tmAscent + 1);
    }
    EXPECT_EQ(kinds.front(), PT_MOVETO);
    EXPECT_NE(kinds.back() & PT_CLOSEFIGURE, 0);
    EXPECT_EQ(figures, 3);
    EXPECT_GT(beziers, 0);
    EXPECT_EQ(beziers % 3, 0);
    // The advance of "oI": 'o' 0.556 em and 'I' 0.278 em in Liberation Sans.
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "oI", 2, &extent));
    EXPECT_NEAR(extent.cx, 83, 2);
    EXPECT_EQ(extent.cy, m.tmHeight);
    EXPECT_FALSE(GetTextExtentPoint32A(nullptr, "oI", 2, &extent));
    // Bad handles fail without harm.
    EXPECT_EQ(SelectObject(nullptr, font), nullptr);
    EXPECT_FALSE(TextOutA(nullptr, 0, 0, "a", 1));
    EXPECT_FALSE(GetTextMetricsA(nullptr, &m));
    EXPECT_EQ(SetBkMode(dc, 7), 0);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    EXPECT_FALSE(TextOutA(dc, 0, 0, "a", 1));  // released
}

}  // namespace
