// The enhanced metafile device context: what libUEMF and emf2svg read in
// the records a server drew, disk files, wide points, bad handles, and the
// translator reading the same metafile.
#include "bramhold.h"
#include "fake_servers.h"
#include "gdilite.h"
#include "host_fixture.h"
#include "ole_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kScript =
    "pen 0 1 ff;line 0 0 10 10;poly 0 0 5 5 10 0;brush ff00;shape 0 0 9 0 9 9;"
    "ellipse 0 0 20 10;font 12 Arial;text 3 4 hello;nobrush";

std::vector<uint8_t> bitsOf(HENHMETAFILE emf) {
    std::vector<uint8_t> b(GetEnhMetaFileBits(emf, 0, nullptr));
    GetEnhMetaFileBits(emf, UINT(b.size()), b.data());
    return b;
}

// The server's picture in the disk enhanced metafile "c:\~0a.emf".
HENHMETAFILE drawnToDisk() {
    const char description[] = "Tavromesquin\0Object 1\0";
    HDC dc = CreateEnhMetaFileA(nullptr, "c:\\~0a.emf", nullptr, description);
    if (dc == nullptr) return nullptr;
    fakeserver::drawScript(dc, kScript);
    return CloseEnhMetaFile(dc);
}

class EnhancedMetafileContext : public vennadok::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        initialize(0, 0, nullptr, 0x500);
        bramholdUtil_getConfiguration(nullptr);
    }
    oletest::ScratchDir dir_;
};

TEST_F(EnhancedMetafileContext, LibuemfReadsEachRecordTheServerDrew) {
    HENHMETAFILE emf = drawnToDisk();
    ASSERT_NE(emf, nullptr);
    const std::vector<uint8_t> bits = bitsOf(emf);
    const std::string file = oletest::readFile(dir_.file("~0a.emf"));
    EXPECT_EQ(file, std::string(bits.begin(), bits.end()));
    DeleteEnhMetaFile(emf);
#ifndef UEMF_EMF_CHECK_PATH
    GTEST_SKIP() << "libUEMF not found";
#else
    const oletest::ProgramResult read =
        oletest::runProgram({UEMF_EMF_CHECK_PATH, dir_.file("~0a.emf")}, {}, dir_.path());
    EXPECT_EQ(read.status, 0) << read.out;
    // Type and size of each record, and what libUEMF reads in it.
    const std::vector<std::string> expected = {
        "1 156 bytes " + std::to_string(file.size()) +
            " records 18 handles 4 bounds 0 0 19 10 description [Tavromesquin|Object 1||]",
        "38 28 index 1 style 0 width 1 colour 0000ff",
        "37 12 0x1",
        "27 16 0,0",
        "54 16 10,10",
        "87 40 0,0 5,5 10,0",
        "39 24",
        "37 12 0x2",
        "86 40 0,0 9,0 9,9",
        "42 24",
        "82 332",
        "37 12 0x3",
        "84 108 3,4 [hello]",
        "37 12 0x80000005",  // the stock null brush
        "40 12 0x1",
        "40 12 0x2",
        "40 12 0x3",
        "14 20",
    };
    EXPECT_EQ(oletest::linesOf(read.out), expected);
#endif
}

TEST_F(EnhancedMetafileContext, Emf2svgDrawsTheServersPicture) {
#ifndef EMF2SVG_CONV_PATH
    GTEST_SKIP() << "emf2svg-conv not found";
#else
    HENHMETAFILE emf = drawnToDisk();
    ASSERT_NE(emf, nullptr);
    DeleteEnhMetaFile(emf);
    const oletest::ProgramResult run = oletest::runProgram(
        {EMF2SVG_CONV_PATH, "-i", dir_.file("~0a.emf"), "-o", dir_.file("out.svg")}, {}, dir_.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string svg = oletest::readFile(dir_.file("out.svg"));
    EXPECT_NE(svg.find("hello"), std::string::npos) << svg;
    EXPECT_NE(svg.find("<ellipse"), std::string::npos) << svg;
    EXPECT_NE(svg.find("stroke=\"#FF0000\""), std::string::npos) << svg;  // the red pen
#endif
}

TEST_F(EnhancedMetafileContext, TheTranslatorReadsWhatWasWritten) {
    HENHMETAFILE emf = drawnToDisk();
    ASSERT_NE(emf, nullptr);
    ZelElmdscr* chain = nullptr;
    ASSERT_EQ(wmfxlate_translateEnhanced(&chain, emf), 0);
    std::vector<int> types;
    for (size_t i = 0; i < vennadokTest_chainLength(chain); ++i) {
        VennadokTestElement e;
        vennadokTest_chainElement(chain, i, &e);
        if (e.depth == 0) types.push_back(e.type);
    }
    // The enhanced path's records: the line, the polyline, the polygon and
    // the text (the rectangle and ellipse records are not in its table).
    const std::vector<int> expected = {ZEL_ELEMENT_LINE, ZEL_ELEMENT_LINE_STRING, ZEL_ELEMENT_SHAPE, ZEL_ELEMENT_TEXT};
    EXPECT_EQ(types, expected);
    zelElmdscr_freeAll(&chain);
    DeleteEnhMetaFile(emf);
}

TEST_F(EnhancedMetafileContext, WidePointsMemoryMetafilesAndBadHandles) {
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    const POINT wide[2] = {{0, 0}, {40000, -5}};
    EXPECT_TRUE(Polygon(dc, wide, 2));
    EXPECT_FALSE(Polyline(dc, nullptr, 2));
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    ASSERT_NE(emf, nullptr);
    const std::vector<uint8_t> b = bitsOf(emf);
    const auto u32 = [&](size_t at) {
        return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
    };
    ASSERT_EQ(b.size(), 108u + 44 + 20);
    EXPECT_EQ(u32(40), 0x464D4520u);   // the signature
    EXPECT_EQ(u32(60), 0u);            // no description
    EXPECT_EQ(u32(108), 3u);           // a polygon of 32-bit points
    EXPECT_EQ(u32(108 + 36), 40000u);  // its second point
    EXPECT_EQ(int32_t(u32(108 + 40)), -5);
    DeleteEnhMetaFile(emf);

    EXPECT_EQ(CloseEnhMetaFile(dc), nullptr);  // gone already
    EXPECT_FALSE(LineTo(dc, 1, 1));
    EXPECT_EQ(CreateEnhMetaFileA(nullptr, "c:\\..\\out.emf", nullptr, nullptr), nullptr);
    HDC standard = CreateMetaFileA(nullptr);
    EXPECT_EQ(CloseEnhMetaFile(standard), nullptr);  // a standard context is not one
    DeleteMetaFile(CloseMetaFile(standard));
    EXPECT_EQ(gdilite::liveMetafileContexts(), 0u);
}

}  // namespace
