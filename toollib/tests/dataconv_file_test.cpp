// Conversion through the resource-file manager: adds to files of other
// layouts store the file's layout and copy the type's definition set for it,
// loads give native data, writes store converted bytes, alias tables follow
// the file's layout, and a type without definition in a foreign file cannot
// be loaded. Stored bytes are checked raw against values worked by hand.
#include <cstring>

#include "rscmgr_fixture.h"
#include "toollib/dataconv.h"

using namespace rsctest;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t L = DTYPE_LONG, S = DTYPE_SHORT, D = DTYPE_DOUBLE, A = DTYPE_ARRAY, B = DTYPE_STRUCT,
                  E = DTYPE_ENDSTRUCT;
constexpr int32_t FIRST_LONG = FIRSTMEM | S_ALIGN(DTYPE_LONG);

Bytes le(const std::vector<int32_t>& words) {
  Bytes b;
  for (int32_t w : words)
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(w) >> (8 * i)));
  return b;
}

// The definition bytes of ('dDef', type) for items set for the native layout.
Bytes nativeDef(const std::vector<std::vector<int32_t>>& items) {
  std::vector<int32_t> def{int32_t(items.size())};
  for (const auto& it : items) def.insert(def.end(), it.begin(), it.end());
  int32_t* set = nullptr;
  EXPECT_EQ(dataConv_defToLayout(&set, def.data(), dataConv_getNativeLayout()), 0);
  Bytes b = le(std::vector<int32_t>(set, set + def.size()));
  dataConv_freeDef(set);
  return b;
}

// {long; short; double}: 16 bytes in both layouts of the test.
const std::vector<std::vector<int32_t>> kRecord = {{L, 0, 0, 0}, {S, 0, 0, 0}, {D, 0, 0, 0}};
const Bytes kRecordNative = {0x04, 0x03, 0x02, 0x01, 0x06, 0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F};  // 1.5
const Bytes kRecordSparc = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0, 0, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0};

class DataConvFile : public RscFixture {
 protected:
  // A native library file holding the definition of T_TEST.
  rfHandle library(const std::vector<std::vector<int32_t>>& items) {
    rfHandle lib = createOpen("lib.rsc");
    Bytes def = nativeDef(items);
    EXPECT_EQ(rscMgr_add(lib, RSCTYPE_DDEF, int32_t(T_TEST), def.data(), int32_t(def.size()), nullptr), 0);
    return lib;
  }
  Bytes stored(rfHandle h, uint32_t type, int32_t id) {
    RscEntryInfo info{};
    EXPECT_EQ(rscMgr_getEntryInfo(h, type, id, &info), 0);
    Bytes b(info.size);
    EXPECT_EQ(rscMgr_readRaw(b.data(), int32_t(b.size()), h, info.offset), 0);
    return b;
  }
  Bytes loaded(rfHandle h, uint32_t type, int32_t id, int32_t* memSize = nullptr, int32_t* storedSize = nullptr) {
    void* data = rscMgr_load(h, type, id);
    EXPECT_NE(data, nullptr) << zelErrno;
    if (!data) return {};
    int32_t size = 0, st = 0;
    rscMgr_queryResource(&size, data, RSCQ_SIZE);
    rscMgr_queryResource(&st, data, RSCQ_STORED);
    if (memSize) *memSize = size;
    if (storedSize) *storedSize = st;
    Bytes b(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    rscMgr_free(data);
    return b;
  }
};

}  // namespace

TEST_F(DataConvFile, NativeToSparcAddCopiesTheDefinitionSetForSparc) {
  library(kRecord);
  rfHandle s = createOpen("sparc.rsc", 4);
  ASSERT_EQ(rscMgr_add(s, T_TEST, 1, kRecordNative.data(), 16, nullptr), 0);
  EXPECT_EQ(stored(s, T_TEST, 1), kRecordSparc);
  // The definition, set for sparc: long aligned 4 big-endian, short 2
  // big-endian, double 8 big-endian.
  EXPECT_EQ(stored(s, RSCTYPE_DDEF, int32_t(T_TEST)), le({3, L, 4, 2, 0, S, 2, 1, 0, D, 8, 1, 0}));
  rscMgr_closeAll();

  // Alone, the sparc file converts through its own definition.
  s = open("sparc.rsc", RSCOPEN_WRITE);
  int32_t memSize = 0, storedSize = 0;
  EXPECT_EQ(loaded(s, T_TEST, 1, &memSize, &storedSize), kRecordNative);
  EXPECT_EQ(memSize, 16);
  EXPECT_EQ(storedSize, 16);
  // A write stores big-endian bytes again.
  auto* data = static_cast<uint8_t*>(rscMgr_load(s, T_TEST, 1));
  ASSERT_NE(data, nullptr);
  data[0] = 0x05;
  ASSERT_EQ(rscMgr_write(data), 0);
  rscMgr_free(data);
  Bytes expect = kRecordSparc;
  expect[3] = 0x05;
  EXPECT_EQ(stored(s, T_TEST, 1), expect);
  // A second add reuses the converter kept for the type.
  ASSERT_EQ(rscMgr_add(s, T_TEST, 2, kRecordNative.data(), 16, nullptr), 0);
  EXPECT_EQ(stored(s, T_TEST, 2), kRecordSparc);
}

TEST_F(DataConvFile, MacLoadIsLargerInMemoryThanStored) {
  // {short; long}: 6 bytes in the mac layout, 8 natively.
  library({{B, 0, 0, L}, {S, 0, 0, FIRST_LONG}, {L, 0, 0, 0}, {E, 0, S, L}});
  rfHandle m = createOpen("mac.rsc", 3);
  Bytes native = {0x34, 0x12, 0, 0, 0xEF, 0xBE, 0xAD, 0xDE};
  ASSERT_EQ(rscMgr_add(m, T_TEST, 7, native.data(), 8, nullptr), 0);
  EXPECT_EQ(stored(m, T_TEST, 7), (Bytes{0x12, 0x34, 0xDE, 0xAD, 0xBE, 0xEF}));
  rscMgr_closeAll();
  m = open("mac.rsc");
  int32_t memSize = 0, storedSize = 0;
  EXPECT_EQ(loaded(m, T_TEST, 7, &memSize, &storedSize), native);
  EXPECT_EQ(memSize, 8);
  EXPECT_EQ(storedSize, 6);
}

TEST_F(DataConvFile, SparcOpenArrayAndTruncatedData) {
  // {long n; short v[];}
  library({{B, 0, 0, L}, {L, 0, 0, FIRST_LONG}, {A, 0, 0, 1}, {S, 0, 0, ARRAYMEM}, {E, 0, L, L}});
  rfHandle s = createOpen("sparc.rsc", 4);
  Bytes native = {3, 0, 0, 0, 1, 0, 2, 0, 3, 0, 0, 0};
  ASSERT_EQ(rscMgr_add(s, T_TEST, 1, native.data(), int32_t(native.size()), nullptr), 0);
  EXPECT_EQ(stored(s, T_TEST, 1), (Bytes{0, 0, 0, 3, 0, 1, 0, 2, 0, 3, 0, 0}));
  // A count reaching past the data is refused on the way in and out.
  Bytes lying = {200, 0, 0, 0, 1, 0};
  EXPECT_EQ(rscMgr_add(s, T_TEST, 2, lying.data(), int32_t(lying.size()), nullptr), DATACONV_SHORTDATA);
  RscEntryInfo info{};
  ASSERT_EQ(rscMgr_getEntryInfo(s, T_TEST, 1, &info), 0);
  uint8_t big[4] = {0x7F, 0, 0, 0};
  ASSERT_EQ(rscMgr_writeRaw(big, 4, s, info.offset, 0), 0);
  EXPECT_EQ(rscMgr_load(s, T_TEST, 1), nullptr);
  EXPECT_EQ(zelErrno, DATACONV_SHORTDATA);
  EXPECT_EQ(rscMgr_loadedCount(), 0);
}

TEST_F(DataConvFile, TypeWithoutDefinition) {
  Bytes native = {1, 2, 3, 4};
  // A native file stores and loads it unconverted.
  rfHandle n = createOpen("native.rsc");
  ASSERT_EQ(rscMgr_add(n, T_OTHR, 1, native.data(), 4, nullptr), 0);
  EXPECT_EQ(loaded(n, T_OTHR, 1), native);
  rscMgr_closeAll();
  // A mac file refuses it both ways.
  rfHandle m = createOpen("mac.rsc", 3);
  EXPECT_EQ(rscMgr_add(m, T_OTHR, 1, native.data(), 4, nullptr), ZELERR_DATADEFNOTFOUND);
  Bytes def = le({1, L, 2, 2, 0});
  ASSERT_EQ(rscMgr_add(m, RSCTYPE_DDEF, int32_t(T_OTHR), def.data(), int32_t(def.size()), nullptr), 0);
  ASSERT_EQ(rscMgr_add(m, T_OTHR, 1, native.data(), 4, nullptr), 0);
  EXPECT_EQ(stored(m, T_OTHR, 1), (Bytes{4, 3, 2, 1}));
  ASSERT_EQ(rscMgr_delete(m, RSCTYPE_DDEF, int32_t(T_OTHR), nullptr), 0);
  rscMgr_closeAll();
  m = open("mac.rsc");
  EXPECT_EQ(rscMgr_load(m, T_OTHR, 1), nullptr);
  EXPECT_EQ(zelErrno, ZELERR_DATADEFNOTFOUND);
}

TEST_F(DataConvFile, AliasTablesFollowTheFileLayout) {
  library(kRecord);
  rfHandle s = createOpen("sparc.rsc", 4);
  ASSERT_EQ(rscMgr_add(s, T_TEST, 5, kRecordNative.data(), 16, "five"), 0);
  ASSERT_EQ(rscMgr_flushFile(s), 0);
  // One member: 4 information words {hash, number 1, id 5, 0}, text "five".
  uint32_t hash = rscMgr_hashName("five", 0);
  Bytes be;
  for (uint32_t w : {4u, 1u, 4u, hash, 1u, 5u, 0u, 5u})
    for (int i = 3; i >= 0; --i) be.push_back(uint8_t(w >> (8 * i)));
  for (char c : std::string("five")) be.push_back(uint8_t(c));
  be.insert(be.end(), {0, 0, 0, 0});
  EXPECT_EQ(stored(s, RSCTYPE_ALIA, int32_t(T_TEST)), be);
  rscMgr_closeAll();
  s = open("sparc.rsc");
  int32_t id = 0;
  EXPECT_EQ(rscMgr_getIdByAlias(&id, s, T_TEST, "five"), 0);
  EXPECT_EQ(id, 5);
  EXPECT_EQ(loaded(s, T_TEST, 5), kRecordNative);
}

TEST_F(DataConvFile, ProbeConvertsThroughTheManager) {
  // The definition lives in a file given with --open; the sparc file gets
  // big-endian data and its own copy of the definition.
  Bytes def = nativeDef(kRecord);
  std::string hex;
  char x[3];
  for (uint8_t b : def) {
    std::snprintf(x, sizeof x, "%02x", b);
    hex += x;
  }
  ASSERT_EQ(probe(path("lib.rsc") + " create 10 -- add dDef 1413829460 " + hex).status, 0);
  CommandResult r = probe("--open " + path("lib.rsc") + " " + path("sp.rsc") +
                          " create 4 -- add TEST 1 0403020106050000000000000000f83f");
  ASSERT_EQ(r.status, 0) << r.out;
  r = probe(path("sp.rsc") + " load TEST 1");
  EXPECT_EQ(r.out, "id=1 size=16 stored=16\n0403020106050000000000000000f83f\n");
  rfHandle h = open("sp.rsc");
  EXPECT_EQ(stored(h, T_TEST, 1), kRecordSparc);
  rscMgr_closeAll();

  // A definition already in the sparc file, set for sparc.
  hex.clear();
  for (uint8_t b : le({3, L, 4, 2, 0, S, 2, 1, 0, D, 8, 1, 0})) {
    std::snprintf(x, sizeof x, "%02x", b);
    hex += x;
  }
  r = probe(path("own.rsc") + " create 4 -- add dDef 1413829460 " + hex +
            " -- add TEST 1 0403020106050000000000000000f83f -- write TEST 1 0503020106050000000000000000f83f");
  ASSERT_EQ(r.status, 0) << r.out;
  h = open("own.rsc");
  Bytes expect = kRecordSparc;
  expect[3] = 0x05;
  EXPECT_EQ(stored(h, T_TEST, 1), expect);
}

TEST_F(DataConvFile, ConversionCallsBuildTheTypesConverterFromTheOwnersFiles) {
  // The owner's only definition is set for sparc (in a sparc file).
  rfHandle s = createOpen("sparc.rsc", 4);
  Bytes def = le({3, L, 4, 2, 0, S, 2, 1, 0, D, 8, 1, 0});
  ASSERT_EQ(rscMgr_add(s, RSCTYPE_DDEF, int32_t(T_TEST), def.data(), int32_t(def.size()), nullptr), 0);
  int32_t hasDoubles = -1, size = -1;
  ASSERT_EQ(dataConv_toNative(&hasDoubles, &size, nullptr, 0, nullptr, kRecordSparc.data(), 16, T_TEST, 0), 0);
  EXPECT_EQ(size, 16);
  EXPECT_EQ(hasDoubles, 1);
  Bytes native(16, 0xEE);
  ASSERT_EQ(dataConv_toNative(nullptr, &size, native.data(), 16, nullptr, kRecordSparc.data(), 16, T_TEST, 1), 0);
  EXPECT_EQ(native, kRecordNative);
  Bytes platform(16, 0xEE);
  ASSERT_EQ(dataConv_toPlatform(&size, platform.data(), 16, nullptr, native.data(), 16, T_TEST, 1), 0);
  EXPECT_EQ(platform, kRecordSparc);
  EXPECT_EQ(dataConv_toPlatform(&size, nullptr, 0, nullptr, native.data(), 16, T_TEST, 1), DATACONV_NULLDEST);
  EXPECT_EQ(dataConv_toNative(nullptr, &size, native.data(), 16, nullptr, kRecordSparc.data(), 16, T_OTHR, 1),
            ZELERR_DATADEFNOTFOUND);

  // Set for another target: the pc layout packs the double after the short.
  DataConverter* pc = nullptr;
  int32_t inPlace = -1;
  ASSERT_EQ(dataConv_typeConverter(&inPlace, nullptr, &pc, dataConv_getPlatformLayout(1), 0, T_TEST), 0);
  EXPECT_EQ(inPlace, 0);
  ASSERT_EQ(dataConv_toPlatform(&size, platform.data(), 16, pc, native.data(), 16, T_TEST, 0), 0);
  EXPECT_EQ(size, 14);
  dataConv_freeConverter(pc);
  EXPECT_EQ(rscMgr_loadedCount(), 0);  // the definitions were released
}
