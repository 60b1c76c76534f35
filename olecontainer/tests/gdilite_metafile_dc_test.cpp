// The metafile device context: the records GDI calls make (checked word by
// word against the standard metafile layout), lowest-free object slots,
// disk metafiles, playback into a context, and the translator reading what
// a server drew.
#include "bramhold.h"
#include "fake_servers.h"
#include "gdi_test_font.h"
#include "gdilite.h"
#include "host_fixture.h"
#include "ole_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::vector<uint16_t> wordsOf(HMETAFILE mf) {
    std::vector<uint8_t> b(GetMetaFileBitsEx(mf, 0, nullptr));
    GetMetaFileBitsEx(mf, UINT(b.size()), b.data());
    std::vector<uint16_t> w;
    for (size_t i = 0; i + 1 < b.size(); i += 2) w.push_back(uint16_t(b[i] | b[i + 1] << 8));
    return w;
}

// The records after the header: function and parameter words each.
std::vector<std::pair<uint16_t, std::vector<uint16_t>>> recordsOf(const std::vector<uint16_t>& w) {
    std::vector<std::pair<uint16_t, std::vector<uint16_t>>> out;
    for (size_t at = 9; at + 3 <= w.size();) {
        const size_t size = w[at] | size_t(w[at + 1]) << 16;
        if (size < 3 || at + size > w.size()) break;
        out.push_back({w[at + 2], std::vector<uint16_t>(w.begin() + long(at + 3), w.begin() + long(at + size))});
        at += size;
    }
    return out;
}

TEST(MetafileContext, RecordsWordForWord) {
    HDC dc = CreateMetaFileA(nullptr);
    ASSERT_NE(dc, nullptr);
    HPEN pen = CreatePen(PS_DASH, 2, 0x0000FF);
    EXPECT_NE(SelectObject(dc, pen), nullptr);  // the default pen
    const POINT p[3] = {{1, 2}, {3, -4}, {40000, 6}};
    EXPECT_TRUE(Polyline(dc, p, 3));
    EXPECT_TRUE(Rectangle(dc, 10, 20, 30, 40));
    EXPECT_TRUE(TextOutA(dc, 7, 8, "abc", 3));
    EXPECT_EQ(SetTextColor(dc, 0x00FF00), 0u);
    EXPECT_TRUE(SetWindowExtEx(dc, 100, 200, nullptr));
    DeleteObject(pen);
    HMETAFILE mf = CloseMetaFile(dc);
    ASSERT_NE(mf, nullptr);
    const std::vector<uint16_t> expected = {
        1, 9, 0x300, 63, 0, 1, 10, 0, 0,            // header: 63 words, one object, largest record 10
        8, 0, 0x02FA, 1, 2, 0, 0x00FF, 0,            // create pen: style, width (x, y), colour
        4, 0, 0x012D, 0,                             // select slot 0
        10, 0, 0x0325, 3, 1, 2, 3, 0xFFFC, 32767, 6, // polyline, 40000 clamped
        7, 0, 0x041B, 40, 30, 20, 10,                // rectangle: bottom, right, top, left
        8, 0, 0x0521, 3, 'a' | 'b' << 8, 'c', 8, 7,  // text out: count, text, y, x
        5, 0, 0x0209, 0xFF00, 0,                     // text colour
        5, 0, 0x020C, 200, 100,                      // window extent: y, x
        4, 0, 0x01F0, 0,                             // delete slot 0
        3, 0, 0,                                     // end
    };
    EXPECT_EQ(wordsOf(mf), expected);
    DeleteMetaFile(mf);
    EXPECT_EQ(gdilite::liveMetafileContexts(), 0u);
}

TEST(MetafileContext, ObjectsTakeTheLowestFreeSlot) {
    HDC dc = CreateMetaFileA(nullptr);
    HPEN a = CreatePen(PS_SOLID, 1, 0);
    HBRUSH b = CreateSolidBrush(0x123456);
    SelectObject(dc, a);
    SelectObject(dc, b);
    SelectObject(dc, a);  // already in the table: a select only
    DeleteObject(a);
    LOGFONTA f{};
    f.lfHeight = 12;
    std::strcpy(f.lfFaceName, "Arial");
    HFONT font = CreateFontIndirectA(&f);
    SelectObject(dc, font);
    HMETAFILE mf = CloseMetaFile(dc);
    DeleteObject(b);
    DeleteObject(font);
    const auto w = wordsOf(mf);
    EXPECT_EQ(w[5], 2);  // two slots at most
    std::vector<std::pair<uint16_t, uint16_t>> calls;  // function, first word
    for (const auto& [fn, params] : recordsOf(w)) calls.push_back({fn, params.empty() ? 0 : params[0]});
    const std::vector<std::pair<uint16_t, uint16_t>> expected = {
        {0x02FA, 0}, {0x012D, 0}, {0x02FC, 0}, {0x012D, 1}, {0x012D, 0},
        {0x01F0, 0}, {0x02FB, 12}, {0x012D, 0}, {0x0000, 0}};
    EXPECT_EQ(calls, expected);
    const auto fontRecord = recordsOf(w)[6].second;
    ASSERT_EQ(fontRecord.size(), 25u);  // 9 words, then the 32-byte face name
    EXPECT_EQ(fontRecord[9], 'A' | 'r' << 8);
    DeleteMetaFile(mf);
}

TEST(MetafileContext, DiskMetafilesAndBadHandles) {
    oletest::ScratchDir dir;
    HDC dc = CreateMetaFileA("c:\\~0a.wmf");
    ASSERT_NE(dc, nullptr);
    Ellipse(dc, 0, 0, 5, 5);
    HMETAFILE mf = CloseMetaFile(dc);
    ASSERT_NE(mf, nullptr);
    const auto w = wordsOf(mf);
    EXPECT_EQ(w[0], 2);  // a disk metafile
    const std::string file = oletest::readFile(dir.file("~0a.wmf"));
    EXPECT_EQ(file.size(), w.size() * 2);
    EXPECT_EQ(uint8_t(file[0]), 2);
    DeleteMetaFile(mf);

    EXPECT_EQ(CreateMetaFileA("c:\\..\\out.wmf"), nullptr);
    EXPECT_EQ(CloseMetaFile(dc), nullptr);  // gone already
    EXPECT_FALSE(LineTo(dc, 1, 1));
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), nullptr);
    HDC other = CreateMetaFileA(nullptr);
    EXPECT_EQ(SelectObject(other, other), nullptr);  // not a drawing object
    EXPECT_FALSE(Polyline(other, nullptr, 2));
    EXPECT_FALSE(RestoreDC(other, -1));  // nothing saved
    EXPECT_EQ(SaveDC(other), 1);
    EXPECT_TRUE(RestoreDC(other, -1));
    DeleteMetaFile(CloseMetaFile(other));
    // A stock object deleted comes back.
    DeleteObject(GetStockObject(WHITE_PEN));
    EXPECT_NE(w32lite::findHandle(static_cast<HANDLE>(GetStockObject(WHITE_PEN))), nullptr);
    EXPECT_EQ(gdilite::liveMetafileContexts(), 0u);
}

TEST(MetafileContext, PlayingRenumbersThePlayedObjects) {
    HDC inner = CreateMetaFileA(nullptr);
    HBRUSH brush = CreateSolidBrush(0xFF);
    SelectObject(inner, brush);
    Rectangle(inner, 0, 0, 1, 1);
    HMETAFILE picture = CloseMetaFile(inner);
    DeleteObject(brush);

    HDC dc = CreateMetaFileA(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    SelectObject(dc, pen);  // slot 0 taken
    EXPECT_TRUE(PlayMetaFile(dc, picture));
    HMETAFILE mf = CloseMetaFile(dc);
    DeleteObject(pen);
    std::vector<std::pair<uint16_t, uint16_t>> calls;
    for (const auto& [fn, params] : recordsOf(wordsOf(mf))) calls.push_back({fn, params.empty() ? 0 : params[0]});
    const std::vector<std::pair<uint16_t, uint16_t>> expected = {
        {0x02FA, 0}, {0x012D, 0}, {0x02FC, 0}, {0x012D, 1}, {0x041B, 1}, {0x01F0, 1}, {0x0000, 0}};
    EXPECT_EQ(calls, expected);

    // A truncated metafile plays up to the bad record and fails.
    std::vector<uint8_t> bits(GetMetaFileBitsEx(picture, 0, nullptr));
    GetMetaFileBitsEx(picture, UINT(bits.size()), bits.data());
    bits.resize(bits.size() - 8);
    HMETAFILE cut = SetMetaFileBitsEx(UINT(bits.size()), bits.data());
    HDC again = CreateMetaFileA(nullptr);
    EXPECT_FALSE(PlayMetaFile(again, cut));
    DeleteMetaFile(CloseMetaFile(again));
    DeleteMetaFile(cut);
    DeleteMetaFile(picture);
    DeleteMetaFile(mf);
}

// One font object serves the metafile context (its creation record) and
// the screen context (its FreeType face); each context refuses the calls
// of the other kind.
TEST(BothContexts, OneFontAndEachContextsOwnCalls) {
    HFONT font = oletest::createFont(-40, "Liberation Sans");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);

    HDC meta = CreateMetaFileA(nullptr);
    HDC screen = GetDC(nullptr);
    ASSERT_NE(meta, nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(SelectObject(meta, font), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(SelectObject(screen, font), nullptr);  // nothing selected before
    TEXTMETRICA m{};
    ASSERT_TRUE(GetTextMetricsA(screen, &m));
    EXPECT_NEAR(m.tmAscent, 36, 1);  // Liberation Sans: ascent 0.905 em
    EXPECT_EQ(SetBkMode(meta, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(screen, TRANSPARENT), OPAQUE);
    EXPECT_TRUE(TextOutA(meta, 1, 2, "a", 1));
    EXPECT_TRUE(TextOutA(screen, 1, 2, "a", 1));  // no path open: nothing drawn
    // A pen is only remembered by the screen context; the stock system font
    // gets a face of its own there.
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    EXPECT_EQ(SelectObject(screen, pen), nullptr);
    EXPECT_EQ(SelectObject(screen, GetStockObject(BLACK_PEN)), pen);
    EXPECT_EQ(SelectObject(screen, GetStockObject(SYSTEM_FONT)), font);
    EXPECT_TRUE(GetTextMetricsA(screen, &m));
    EXPECT_GT(m.tmHeight, 0);

    // Screen calls on the metafile context and metafile calls on the
    // screen context fail and leave both contexts alive.
    SIZE extent{};
    EXPECT_FALSE(GetTextMetricsA(meta, &m));
    EXPECT_FALSE(GetTextExtentPoint32A(meta, "a", 1, &extent));
    EXPECT_FALSE(BeginPath(meta));
    EXPECT_EQ(GetPath(meta, nullptr, nullptr, 0), -1);
    EXPECT_EQ(ReleaseDC(nullptr, meta), 0);
    EXPECT_FALSE(LineTo(screen, 1, 1));
    EXPECT_EQ(SetTextColor(screen, 0xFF), CLR_INVALID);
    EXPECT_EQ(CloseMetaFile(screen), nullptr);
    EXPECT_TRUE(GetTextMetricsA(screen, &m));
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    DeleteObject(pen);
    DeleteObject(font);  // frees its slot in the metafile context

    HMETAFILE mf = CloseMetaFile(meta);
    ASSERT_NE(mf, nullptr);
    std::vector<uint16_t> calls;
    for (const auto& [fn, params] : recordsOf(wordsOf(mf))) calls.push_back(fn);
    const std::vector<uint16_t> expected = {0x02FB, 0x012D, 0x0102, 0x0521, 0x01F0, 0x0000};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(recordsOf(wordsOf(mf))[0].second[0], uint16_t(-40));  // the logical height
    DeleteMetaFile(mf);
    EXPECT_EQ(gdilite::liveMetafileContexts(), 0u);
}

class ServerPictures : public vennadok::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        initialize(0, 0, nullptr, 0x500);
        bramholdUtil_getConfiguration(nullptr);
    }
    oletest::ScratchDir dir_;
};

TEST_F(ServerPictures, TheTranslatorMeetsTheServersPrimitivesInOrder) {
    HDC dc = CreateMetaFileA(nullptr);
    fakeserver::drawScript(dc,
                           "pen 0 1 ff;line 0 0 10 10;poly 0 0 5 5 10 0;brush ff00;shape 0 0 9 0 9 9;"
                           "ellipse 0 0 20 10;font 12 Arial;text 3 4 hello");
    HMETAFILE mf = CloseMetaFile(dc);
    ZelElmdscr* chain = nullptr;
    bramhold_buildElmdscrFromMetafile(&chain, mf);
    std::vector<int> types;
    for (size_t i = 0; i < vennadokTest_chainLength(chain); ++i) {
        VennadokTestElement e;
        vennadokTest_chainElement(chain, i, &e);
        if (e.depth == 0) types.push_back(e.type);
    }
    const std::vector<int> expected = {ZEL_ELEMENT_LINE, ZEL_ELEMENT_LINE_STRING, ZEL_ELEMENT_SHAPE,
                                       ZEL_ELEMENT_ELLIPSE,  // filled by the brush,
                                       ZEL_ELEMENT_ELLIPSE,  // then its outline
                                       ZEL_ELEMENT_TEXT};
    EXPECT_EQ(types, expected);
    zelElmdscr_freeAll(&chain);
    DeleteMetaFile(mf);
}

}  // namespace
