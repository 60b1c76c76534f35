// Tests of damaged files: every cut length of a small file, random bit flips
// of a larger one, claimed sizes beyond the end of the file, huge counts and
// impossible layouts. Each open and load succeeds or fails with a negative
// code; nothing crashes and nothing is allocated from a claimed size.
#include <random>

#include "rscmgr_fixture.h"
#include "rscmgr_state.h"

using namespace rsctest;

namespace {

class RscBad : public RscFixture {
 protected:
  std::vector<uint8_t> good;

  void SetUp() override {
    RscFixture::SetUp();
    rfHandle h = createOpen("good.rsc");
    for (int32_t id = 0; id < 6; ++id) {
      std::vector<uint8_t> d = pattern(size_t(3 + id), uint8_t(id));
      std::string alias = "odd" + std::to_string(id);
      ASSERT_EQ(rscMgr_add(h, T_TEST, id, d.data(), int32_t(d.size()), id % 2 ? alias.c_str() : nullptr), 0);
    }
    ASSERT_EQ(rscMgr_add(h, T_OTHR, 9, "xyz", 3, nullptr), 0);
    rscMgr_closeFile(h);
    good = bytes("good.rsc");
  }

  // Points the type's directory (in the file's type table) at offset with
  // the given byte count, as another writer might have left it.
  static void moveDirectory(std::vector<uint8_t>& b, uint32_t type, uint32_t offset, uint32_t size) {
    uint32_t table = rscFile_getWord(b.data() + 76);
    uint32_t count = rscFile_getWord(b.data() + 80);
    for (uint32_t i = 0; i < count; ++i)
      if (rscFile_getWord(b.data() + table + 24 * i + 4) == type) {
        rscFile_putWord(b.data() + table + 24 * i + 8, offset);
        rscFile_putWord(b.data() + table + 24 * i + 12, size);
      }
  }

  // Opens a copy and touches everything in it; returns the open's result.
  int exercise(const std::vector<uint8_t>& b) {
    writeBytes("bad.rsc", b);
    rfHandle h = 0;
    int rc = rscMgr_openFile(&h, path("bad.rsc").c_str(), RSCOPEN_NOCOMPACT);
    EXPECT_LE(rc, 0);
    if (rc) return rc;
    rscMgr_forEachResource(h, 0, [](const RscResourceInfo&, void*) { return 0; }, nullptr);
    uint32_t types[64];
    int32_t n = 0;
    if (rscMgr_queryFile(&n, 4, h, RSCQF_ALL_TYPE_COUNT, nullptr) == 0 && n <= 64 &&
        rscMgr_queryFile(types, sizeof types, h, RSCQF_ALL_TYPES, nullptr) == 0) {
      for (int32_t t = 0; t < n; ++t) {
        int32_t count = 0;
        rscMgr_queryType(&count, 4, h, types[t], RSCQT_COUNT, 0);
        for (int32_t k = 0; k < count && k < 50; ++k) {
          int32_t id = 0;
          if (rscMgr_queryType(&id, 4, h, types[t], RSCQT_NTH_ID, k)) continue;
          void* d = rscMgr_load(h, types[t], id);
          if (d) rscMgr_free(d);
          else EXPECT_LT(zelErrno, 0);
        }
        int32_t v;
        rscMgr_queryType(&v, 4, h, types[t], RSCQT_HIGHEST, 0);
        rscMgr_queryType(&v, 4, h, types[t], RSCQT_FREE_FROM_ZERO, 0);
      }
    }
    int32_t platform = 0;
    RscMapType* map = nullptr;
    int count = rscMgr_getResourceMap(h, &platform, &map);
    if (count >= 0) rscMgr_freeResourceMap(map, count);
    rscMgr_closeFile(h);
    return 0;
  }
};

TEST_F(RscBad, EveryCutLength) {
  int opened = 0;
  for (size_t cut = 0; cut < good.size(); ++cut) {
    int rc = exercise(std::vector<uint8_t>(good.begin(), good.begin() + long(cut)));
    if (rc == 0) ++opened;
    else EXPECT_EQ(rc, RMERR_BADFILE) << cut;
  }
  EXPECT_EQ(exercise(good), 0);
  EXPECT_EQ(rscMgr_loadedCount(), 0);
}

TEST_F(RscBad, RandomBitFlips) {
  std::mt19937 rng(7);
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> b = good;
    int flips = 1 + int(rng() % 4);
    for (int i = 0; i < flips; ++i) b[rng() % b.size()] ^= uint8_t(1u << (rng() % 8));
    exercise(b);
  }
  EXPECT_EQ(rscMgr_loadedCount(), 0);
}

TEST_F(RscBad, ClaimedSizesBeyondTheEnd) {
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  };
  uint32_t table = rscFile_getWord(good.data() + 76);
  uint32_t dir = rscFile_getWord(good.data() + table + 12);
  Case cases[] = {
      {"type count", 80, 0x7FFFFFFF},
      {"type table offset", 76, 0xFFFFFFF0},
      {"entry count", table + 8, 0x40000000},
      {"directory offset", table + 12, uint32_t(good.size())},
      {"char alignment", 92, 3},
      {"double alignment", 112, 16},
      {"signature", 72, 0x72466930},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b = good;
    rscFile_putWord(b.data() + c.at, c.value);
    EXPECT_EQ(exercise(b), RMERR_BADFILE) << c.what;
  }
  // A data block beyond the end fails the load only.
  std::vector<uint8_t> b = good;
  rscFile_putWord(b.data() + dir + 12, 0x7FFFFFFF);
  ASSERT_EQ(exercise(b), 0);
  rfHandle h = open("bad.rsc");
  int32_t first = 0;
  ASSERT_EQ(rscMgr_queryType(&first, 4, h, T_TEST, RSCQT_NTH_ID, 0), 0);
  EXPECT_EQ(rscMgr_load(h, T_TEST, first), nullptr);
  EXPECT_EQ(zelErrno, RMERR_BADFILE);
}

TEST_F(RscBad, HugeAliasTableCountIsIgnored) {
  rfHandle h = open("good.rsc");
  RscEntryInfo info{};
  ASSERT_EQ(rscMgr_getEntryInfo(h, RSCTYPE_ALIA, int32_t(T_TEST), &info), 0);
  rscMgr_closeFile(h);
  std::vector<uint8_t> b = good;
  rscFile_putWord(b.data() + info.offset + 4, 0xFFFFFFFF);
  ASSERT_EQ(exercise(b), 0);
  h = open("bad.rsc");
  int32_t id = 0;
  EXPECT_EQ(rscMgr_getIdByAlias(&id, h, T_TEST, "odd1"), ZELERR_RSCNOTFOUND);
  EXPECT_NE(rscMgr_load(h, T_TEST, 2), nullptr);
}

TEST_F(RscBad, SharedBytesAreNotCompactedAway) {
  // Another writer pointed two entries at the same bytes; deleting one must
  // not let compaction destroy the other's data.
  rfHandle h = open("good.rsc");
  RscEntryInfo one{};
  ASSERT_EQ(rscMgr_getEntryInfo(h, T_TEST, 1, &one), 0);
  rscMgr_closeFile(h);
  std::vector<uint8_t> b = good;
  uint32_t table = rscFile_getWord(b.data() + 76);
  uint32_t dir = rscFile_getWord(b.data() + table + 12);
  for (size_t e = dir; e < dir + 6 * 32; e += 32)
    if (int32_t(rscFile_getWord(b.data() + e + 4)) == 2) {
      rscFile_putWord(b.data() + e + 8, one.offset);
      rscFile_putWord(b.data() + e + 12, one.size);
    }
  writeBytes("shared.rsc", b);
  h = open("shared.rsc", RSCOPEN_WRITE);
  auto* loaded = static_cast<uint8_t*>(rscMgr_load(h, T_TEST, 2));
  ASSERT_NE(loaded, nullptr);
  std::vector<uint8_t> before(loaded, loaded + one.size);
  rscMgr_free(loaded);
  ASSERT_EQ(rscMgr_delete(h, T_TEST, 1, nullptr), 0);
  rscMgr_closeFile(h);
  h = open("shared.rsc");
  auto* d = static_cast<uint8_t*>(rscMgr_load(h, T_TEST, 2));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(d, d + one.size), before);
  EXPECT_EQ(before, pattern(one.size, 1));
  rscMgr_free(d);
}

TEST_F(RscBad, DirectoryOverTheHeaderIsNotCompacted) {
  // Another writer placed a type's directory over the header; rewriting it
  // during compaction would overwrite the header.
  std::vector<uint8_t> b = good;
  moveDirectory(b, T_OTHR, 4, 0);
  writeBytes("over.rsc", b);
  rfHandle h = open("over.rsc", RSCOPEN_WRITE);
  ASSERT_EQ(rscMgr_delete(h, T_TEST, 0, nullptr), 0);
  rscMgr_closeFile(h);
  std::vector<uint8_t> after = bytes("over.rsc");
  ASSERT_GE(after.size(), 340u);
  EXPECT_EQ(rscFile_getWord(after.data() + 72), RSCFILE_SIG_RFL5);
  h = open("over.rsc");
  for (int32_t id = 1; id < 6; ++id) {
    auto* d = static_cast<uint8_t*>(rscMgr_load(h, T_TEST, id));
    ASSERT_NE(d, nullptr) << id;
    EXPECT_EQ(std::vector<uint8_t>(d, d + 3 + id), pattern(size_t(3 + id), uint8_t(id)));
    rscMgr_free(d);
  }
}

TEST_F(RscBad, DirectoryOverTheHeaderWordsKeepsItsEntries) {
  // Another writer placed a type's directory at offset 4: its third entry
  // holds the header's type-table words as data offset and size. A flush
  // that rewrites those words must not change the type's entries.
  std::vector<uint8_t> b = good;
  moveDirectory(b, T_OTHR, 4, 4);
  writeBytes("words.rsc", b);
  using Entries = std::vector<std::tuple<int32_t, uint32_t, uint32_t>>;
  auto entries = [](rfHandle h) {
    Entries out;
    rscMgr_forEachResource(
        h, T_OTHR,
        [](const RscResourceInfo& info, void* user) {
          static_cast<Entries*>(user)->emplace_back(info.id, info.offset, info.size);
          return 0;
        },
        &out);
    return out;
  };
  rfHandle h = open("words.rsc", RSCOPEN_WRITE);
  const Entries before = entries(h);
  ASSERT_FALSE(before.empty());
  ASSERT_EQ(rscMgr_delete(h, T_TEST, 0, nullptr), 0);
  rscMgr_closeFile(h);
  h = open("words.rsc");
  EXPECT_EQ(entries(h), before);
  for (int32_t id = 1; id < 6; ++id) {
    auto* d = static_cast<uint8_t*>(rscMgr_load(h, T_TEST, id));
    ASSERT_NE(d, nullptr) << id;
    EXPECT_EQ(std::vector<uint8_t>(d, d + 3 + id), pattern(size_t(3 + id), uint8_t(id)));
    rscMgr_free(d);
  }
}

TEST_F(RscBad, RawReadersCheckTheirBounds) {
  FILE* f = rscMgr_fopen(path("good.rsc").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  RscTypeEntry types[2];
  EXPECT_EQ(rscMgr_readTypeTable(types, 2, int64_t(good.size()) - 24, f), RMERR_BADFILE);
  RscDirEntry* entries = nullptr;
  EXPECT_EQ(rscMgr_readDirectory(&entries, f, 340, 0x10000000, 1), RMERR_BADFILE);
  EXPECT_EQ(entries, nullptr);
  EXPECT_EQ(rscMgr_readDirectory(nullptr, f, 340, 1, 1), RMERR_BADARG);
  EXPECT_EQ(rscMgr_readDirectory(&entries, f, 340, 0, 1), RMERR_BADARG);
  std::fclose(f);
  EXPECT_EQ(rscMgr_fopen(path("none.rsc").c_str(), "rb"), nullptr);
  EXPECT_EQ(zelErrno, RMERR_OPENFAILED);
  writeBytes("short.rsc", std::vector<uint8_t>(good.begin(), good.begin() + 200));
  EXPECT_EQ(rscMgr_isResourceFile(path("short.rsc").c_str()), 0);
  EXPECT_EQ(rscMgr_isResourceFile(path("good.rsc").c_str()), 1);
}

}  // namespace
