// Tests of the resource-file format: the alias hash, the headers that a
// create writes (checked by the independent Python reader and by raw
// bytes), the built-in data definitions and their setting for a layout.
#include <sys/stat.h>

#include <cstring>

#include "rscmgr_fixture.h"
#include "toollib/datadef.h"

using namespace rsctest;

namespace {

uint32_t word(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

}  // namespace

TEST(RscFormat, HashNameVectors) {
  // Worked by hand: h = 2h + c, x ^= c over signed bytes, h ^ (x << 24).
  struct Case {
    const char* text;
    int fold;
    uint32_t hash;
  } cases[] = {
      {"alias", 0, 0x76000C49},
      {"", 0, 0},
      {"a", 0, 0x61000061},
      {"\xE9", 0, 0x16FFFFE9},  // -23: h = 0xFFFFFFE9, x = 0xE9
      {"ALIAS", 1, 0x76000C49},
      {"ALIAS", 0, 0x56000869},
  };
  for (const Case& c : cases) EXPECT_EQ(rscMgr_hashName(c.text, c.fold), c.hash) << c.text;
  EXPECT_EQ(rscMgr_hashName("moo", 0), rscMgr_hashName("nnm", 0));
}

class RscCreate : public RscFixture {};

TEST_F(RscCreate, PlatformZeroIsRFilAndNativeIsRFl5) {
  ASSERT_EQ(rscMgr_createFileForPlatform(path("zero.rsc").c_str(), nullptr, 0, 0), 0);
  ASSERT_EQ(rscMgr_createFileForPlatform(path("native.rsc").c_str(), nullptr, 0x1234, PLATFORM_NATIVE), 0);
  ASSERT_EQ(rscMgr_createFileForPlatform(path("sparc.rsc").c_str(), "T", 0, 4), 0);
  EXPECT_EQ(oracle("zero.rsc"),
            "header rFil 1024 0 0 0 Tavromesquin Resource File - Version 5.0\nlayout 0 0 0 0 0 0 0 0 0\n");
  EXPECT_EQ(oracle("native.rsc"),
            "header rFl5 1280 4660 10 1 Tavromesquin Resource File - Version 5.0\nlayout 1 2 4 4 4 8 0 0 0\n");
  EXPECT_EQ(oracle("sparc.rsc"), "header rFl5 1280 0 4 1 T\nlayout 1 2 4 4 4 8 1 2 1\n");
  for (const char* n : {"zero.rsc", "native.rsc", "sparc.rsc"}) {
    std::vector<uint8_t> b = bytes(n);
    ASSERT_EQ(b.size(), 340u) << n;
    EXPECT_EQ(word(b, 76), 0u);
    EXPECT_EQ(word(b, 80), 0u);
    for (size_t i = 128; i < 340; ++i) ASSERT_EQ(b[i], 0) << n << " reserved byte " << i;
  }
  std::vector<uint8_t> z = bytes("zero.rsc");
  EXPECT_EQ(std::vector<uint8_t>(z.begin() + 72, z.begin() + 76), (std::vector<uint8_t>{0x6C, 0x69, 0x46, 0x72}));
  EXPECT_EQ(z[40], 0x1A);
  EXPECT_EQ(z[41], 0);
}

TEST_F(RscCreate, LongTitleKeepsSixtyThreeCharacters) {
  std::string title(70, 'x');
  for (size_t i = 0; i < title.size(); ++i) title[i] = char('A' + i % 26);
  ASSERT_EQ(rscMgr_createFileForPlatform(path("t.rsc").c_str(), title.c_str(), 0, 0), 0);
  std::vector<uint8_t> b = bytes("t.rsc");
  EXPECT_EQ(std::string(b.begin(), b.begin() + 63), title.substr(0, 63));
  EXPECT_EQ(b[63], 0x1A);
  rfHandle h = open("t.rsc");
  char text[80];
  ASSERT_EQ(rscMgr_queryFile(text, sizeof text, h, RSCQF_TITLE, nullptr), 0);
  EXPECT_EQ(std::string(text), title.substr(0, 63));
}

TEST_F(RscCreate, UnknownPlatformLeavesNoFile) {
  for (int32_t id : {8, 11, 99, -1}) {
    EXPECT_EQ(rscMgr_createFileForPlatform(path("u.rsc").c_str(), nullptr, 0, id), RMERR_BADPLATFORM);
    struct stat st;
    EXPECT_NE(stat(path("u.rsc").c_str(), &st), 0);
  }
}

TEST_F(RscCreate, UnwritablePlaceIsAnError) {
  EXPECT_EQ(rscMgr_createFile(path("no/such/dir/f.rsc").c_str(), nullptr, 0), RMERR_BADFILE);
  EXPECT_EQ(rscMgr_createFile(nullptr, nullptr, 0), RMERR_BADARG);
}

TEST(RscDataDef, BuiltinDefinitions) {
  int32_t size = 0;
  const int32_t* d = dataConv_getBuiltinDataDef(RSCTYPE_DDEF, &size);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(size, 100);
  const int32_t ddef[] = {6, 3, 1, 0, 14, 5, 0, 0, 4, 3, 1, 0, 15, 3, 1, 0, 1, 3, 1, 0, 1, 3, 1, 0, 1};
  EXPECT_EQ(std::memcmp(d, ddef, sizeof ddef), 0);
  const int32_t* a = dataConv_getBuiltinDataDef(RSCTYPE_ALIA, &size);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(size, 148);
  const int32_t alia[] = {9, 3, 1, 0, 14, 3, 1, 0, 0, 5, 0, 0, 4, 3, 1, 0, 15, 5, 0, 0, 1,
                          3, 1, 0, 15, 3, 1, 0, 1, 5, 0, 0, 1, 1, 1, 0, 1};
  EXPECT_EQ(std::memcmp(a, alia, sizeof alia), 0);
  EXPECT_EQ(dataConv_getBuiltinDataDef(RSCTYPE_STRL, &size), nullptr);
  EXPECT_EQ(size, 0);
}

TEST(RscDataDef, DefToLayoutSetsAlignmentsAndOrders) {
  // {short, FIRSTMEM long-aligned char, double, struct(long) .. endstruct}
  const int32_t def[] = {5, DTYPE_SHORT, 9, 9, 0, DTYPE_CHAR, 9, 9, FIRSTMEM | S_ALIGN(DTYPE_LONG),
                         DTYPE_DOUBLE, 9, 9, 0, DTYPE_STRUCT, 9, 0, DTYPE_LONG, DTYPE_ENDSTRUCT, 9, 3, DTYPE_LONG};
  struct Case {
    int32_t platform;
    int32_t expect[21];
  } cases[] = {
      {4, {5, 2, 2, 1, 0, 1, 4, 0, 14, 4, 8, 1, 0, 7, 4, 0, 3, 8, 4, 3, 3}},   // sparc
      {1, {5, 2, 1, 0, 0, 1, 1, 0, 14, 4, 1, 0, 0, 7, 1, 0, 3, 8, 1, 3, 3}},   // pc
      {5, {5, 2, 1, 0, 0, 1, 1, 0, 14, 4, 1, 2, 0, 7, 1, 0, 3, 8, 1, 3, 3}},   // vax: D doubles
  };
  for (const Case& c : cases) {
    int32_t* set = nullptr;
    ASSERT_EQ(dataConv_defToLayout(&set, def, dataConv_getPlatformLayout(c.platform)), 0);
    for (int i = 0; i < 21; ++i) EXPECT_EQ(set[i], c.expect[i]) << "platform " << c.platform << " word " << i;
    dataConv_freeDef(set);
  }
  int32_t* none = nullptr;
  const int32_t negative[] = {-1};
  EXPECT_EQ(dataConv_defToLayout(&none, negative, dataConv_getNativeLayout()), RMERR_BADARG);
}
