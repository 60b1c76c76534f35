// Tests of directories and aliases: ranges of 128-entry blocks, the bound
// on loaded ranges, look-ups by id, alias and position, entries flagged
// deleted on disk, live counts taken after the open, equal alias hashes,
// damaged alias words, the 16-character alias field of 'rFil' files,
// flushing, and the read cache.
#include <algorithm>
#include <cstring>
#include <unistd.h>

#include "rscmgr_fixture.h"
#include "rscmgr_state.h"

using namespace rsctest;

namespace {

class RscDir : public RscFixture {
 protected:
  // A file of TEST resources with the ids given (one byte each: the low byte
  // of the id), closed.
  void makeFile(const std::string& name, const std::vector<int32_t>& ids, int32_t platform = PLATFORM_NATIVE) {
    rfHandle h = createOpen(name, platform);
    for (int32_t id : ids) {
      uint8_t b = uint8_t(id);
      ASSERT_EQ(rscMgr_add(h, T_TEST, id, &b, 1, nullptr), 0) << id;
    }
    rscMgr_closeFile(h);
  }
  RscTypeMapEntry* typeOf(rfHandle h, uint32_t type) { return rscMgr_findType(rscMgr_slot(h)->file, type, false); }
  // Sets the flag word of the TEST directory's entries given by position to
  // their position + 1 (any non-zero value deletes).
  void flagOnDisk(const std::string& name, const std::vector<int32_t>& entries) {
    std::vector<uint8_t> b = bytes(name);
    const uint32_t table = rscFile_getWord(b.data() + 76);
    for (uint32_t i = 0; i < rscFile_getWord(b.data() + 80); ++i) {
      const uint8_t* e = b.data() + table + 24 * i;
      if (rscFile_getWord(e + 4) != T_TEST) continue;
      for (int32_t d : entries) rscFile_putWord(b.data() + rscFile_getWord(e + 12) + 32 * d, uint32_t(d + 1));
    }
    writeBytes(name, b);
  }
  // The TEST directory's offset in a file, from its type table.
  uint32_t testDirectory(const std::string& name) {
    std::vector<uint8_t> b = bytes(name);
    const uint32_t table = rscFile_getWord(b.data() + 76);
    for (uint32_t i = 0; i < rscFile_getWord(b.data() + 80); ++i) {
      const uint8_t* e = b.data() + table + 24 * i;
      if (rscFile_getWord(e + 4) == T_TEST) return rscFile_getWord(e + 12);
    }
    ADD_FAILURE() << "no TEST type";
    return 0;
  }
};

std::vector<int32_t> iota(int32_t from, int32_t n) {
  std::vector<int32_t> v;
  for (int32_t i = 0; i < n; ++i) v.push_back(from + i);
  return v;
}

TEST_F(RscDir, RangesGiveBackTheLastGroupOfEqualIds) {
  makeFile("r.rsc", iota(0, 300));
  rfHandle h = open("r.rsc");
  RscTypeMapEntry* t = typeOf(h, T_TEST);
  ASSERT_EQ(t->ranges.size(), 3u);
  std::vector<uint32_t> counts;
  for (auto& r : t->ranges) counts.push_back(r.diskCount);
  EXPECT_EQ(counts, (std::vector<uint32_t>{127, 127, 46}));
  EXPECT_EQ(t->ranges[0].first, INT32_MIN);
  EXPECT_EQ(t->ranges[0].last, 126);
  EXPECT_EQ(t->ranges[1].first, 127);
  EXPECT_EQ(t->ranges[2].last, INT32_MAX);
  for (int32_t id : {0, 126, 127, 253, 254, 299}) {
    auto* d = static_cast<uint8_t*>(rscMgr_load(h, T_TEST, id));
    ASSERT_NE(d, nullptr) << id;
    EXPECT_EQ(d[0], uint8_t(id));
    rscMgr_free(d);
  }
  int32_t nth = 0;
  ASSERT_EQ(rscMgr_queryType(&nth, 4, h, T_TEST, RSCQT_NTH_ID, 200), 0);
  EXPECT_EQ(nth, 200);
}

TEST_F(RscDir, TwoHundredEqualIdsFormOneRange) {
  rfHandle h = createOpen("e.rsc");
  for (int i = 0; i < 200; ++i) {
    std::string alias = "a" + std::to_string(i);
    ASSERT_EQ(rscMgr_add(h, T_TEST, 5, alias.c_str(), int32_t(alias.size()), alias.c_str()), 0) << i;
  }
  rscMgr_closeFile(h);
  h = open("e.rsc");
  RscTypeMapEntry* t = typeOf(h, T_TEST);
  ASSERT_EQ(t->ranges.size(), 1u);
  EXPECT_EQ(t->ranges[0].diskCount, 200u);
  char* d = static_cast<char*>(rscMgr_loadByAlias(h, T_TEST, 5, "a123"));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(std::string(d, 4), "a123");
}

TEST_F(RscDir, OnlyEightyUnchangedRangesStayLoaded) {
  makeFile("big.rsc", iota(0, 127 * 82));
  rfHandle h = open("big.rsc");
  RscTypeMapEntry* t = typeOf(h, T_TEST);
  ASSERT_GE(t->ranges.size(), 82u);
  // An add into the first range, which then stays loaded however many
  // ranges are loaded after it.
  uint8_t b = 0xEE;
  ASSERT_EQ(rscMgr_delete(h, T_TEST, 3, nullptr), RMERR_NOTWRITABLE);
  rscMgr_closeFile(h);
  h = open("big.rsc", RSCOPEN_WRITE);
  t = typeOf(h, T_TEST);
  ASSERT_EQ(rscMgr_delete(h, T_TEST, 3, nullptr), 0);
  ASSERT_EQ(rscMgr_add(h, T_TEST, 3, &b, 1, nullptr), 0);
  for (size_t k = 1; k <= 81; ++k) {
    void* d = rscMgr_load(h, T_TEST, int32_t(k * 127));
    ASSERT_NE(d, nullptr);
    rscMgr_free(d);
  }
  EXPECT_EQ(rscMgr_state().loadedRanges.size(), 80u);
  EXPECT_FALSE(t->ranges[1].loaded);  // the oldest unchanged one went
  EXPECT_TRUE(t->ranges[0].loaded);   // changed ranges stay
  auto* d = static_cast<uint8_t*>(rscMgr_load(h, T_TEST, 3));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d[0], 0xEE);
  rscMgr_free(d);
  d = static_cast<uint8_t*>(rscMgr_load(h, T_TEST, 130));  // reloaded
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d[0], uint8_t(130));
  rscMgr_free(d);
}

TEST_F(RscDir, FlushTwiceWritesNothingTheSecondTime) {
  ASSERT_EQ(rscMgr_createFileForPlatform(path("f.rsc").c_str(), "Kept", 77, PLATFORM_NATIVE), 0);
  std::vector<uint8_t> created = bytes("f.rsc");
  rfHandle h = open("f.rsc", RSCOPEN_WRITE);
  uint8_t b[4] = {1, 2, 3, 4};
  ASSERT_EQ(rscMgr_add(h, T_TEST, 1, b, 4, "one"), 0);
  ASSERT_EQ(rscMgr_flushFile(h), 0);
  int64_t size = rscMgr_getFileSize(h);
  ASSERT_EQ(rscMgr_flushFile(h), 0);
  EXPECT_EQ(rscMgr_getFileSize(h), size);
  rscMgr_closeFile(h);
  // Only the type-table words of the header were rewritten.
  std::vector<uint8_t> flushed = bytes("f.rsc");
  for (size_t i = 0; i < 340; ++i) {
    if (i < 76 || i >= 84) {
      ASSERT_EQ(flushed[i], created[i]) << "header byte " << i;
    }
  }
  // Independent reader: the table and header words were written.
  std::string listing = oracle("f.rsc", true);
  EXPECT_NE(listing.find("res TEST 1 4 340 one\n"), std::string::npos) << listing;
}

TEST_F(RscDir, EntriesFlaggedDeletedOnDiskAreSkippedAndCounted) {
  makeFile("d.rsc", {10, 20, 30});
  // Flag the entry of id 20 with the value 2 (any non-zero value deletes).
  std::vector<uint8_t> b = bytes("d.rsc");
  uint32_t table = rscFile_getWord(b.data() + 76);
  uint32_t count = rscFile_getWord(b.data() + 80);
  bool patched = false;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = b.data() + table + 24 * i;
    if (rscFile_getWord(e + 4) != T_TEST) continue;
    uint32_t dirOffset = rscFile_getWord(e + 12);
    rscFile_putWord(b.data() + dirOffset + 32, 2);  // second entry: id 20
    patched = true;
  }
  ASSERT_TRUE(patched);
  writeBytes("d.rsc", b);
  rfHandle h = open("d.rsc");
  EXPECT_EQ(rscMgr_load(h, T_TEST, 20), nullptr);
  EXPECT_EQ(zelErrno, ZELERR_RSCNOTFOUND);
  int32_t n = 0;
  ASSERT_EQ(rscMgr_queryType(&n, 4, h, T_TEST, RSCQT_COUNT, 0), 0);
  EXPECT_EQ(n, 2);
  ASSERT_EQ(rscMgr_queryType(&n, 4, h, T_TEST, RSCQT_NTH_ID, 1), 0);
  EXPECT_EQ(n, 30);
  EXPECT_EQ(rscMgr_queryType(&n, 4, h, T_TEST, RSCQT_NTH_ID, 2), RMERR_GENERAL);
  ASSERT_EQ(rscMgr_queryType(&n, 4, h, T_TEST, RSCQT_HAS_RECORD, 20), 0);
  EXPECT_EQ(n, 1);  // the record is there, deleted
  ASSERT_EQ(rscMgr_queryType(&n, 4, h, T_TEST, RSCQT_FREE_ABOVE, 19), 0);
  EXPECT_EQ(n, 20);
  rscMgr_closeFile(h);
  // The id is free for an add.
  h = open("d.rsc", RSCOPEN_WRITE);
  uint8_t v = 0x20;
  EXPECT_EQ(rscMgr_add(h, T_TEST, 20, &v, 1, nullptr), 0);
  rscMgr_closeFile(h);
  // The old bytes of the entry deleted by another writer are not known to
  // be free, so they stay.
  EXPECT_NE(oracle("d.rsc").find("res TEST 20 1 "), std::string::npos);
}

TEST_F(RscDir, DeletedFlagsAndAliasTextAreFoundInEveryPlaceOfALongDirectory) {
  // The directory is looked at four entries at a time with the rest one by
  // one: deleted entries and alias texts in each place of a group and in
  // the rest, in 'rFil' files whose directory holds the alias text.
  struct Case {
    int32_t count;
    std::vector<int32_t> deleted;  // entry numbers, which are the ids
    std::vector<int32_t> named;    // ids given an alias
  } cases[] = {
      {9, {0, 1, 2, 3, 8}, {5}},
      {130, {4, 9, 14, 19, 128, 129}, {127}},
      {7, {}, {6}},
      {12, {11}, {8}},
      {16, {}, {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "l" + std::to_string(n++) + ".rsc";
    SCOPED_TRACE(name);
    rfHandle h = createOpen(name, 0);
    for (int32_t id = 0; id < c.count; ++id) {
      uint8_t b = uint8_t(id);
      const bool named = std::find(c.named.begin(), c.named.end(), id) != c.named.end();
      const std::string alias = "name" + std::to_string(id);
      ASSERT_EQ(rscMgr_add(h, T_TEST, id, &b, 1, named ? alias.c_str() : nullptr), 0) << id;
    }
    rscMgr_closeFile(h);
    std::vector<uint8_t> b = bytes(name);
    const uint32_t table = rscFile_getWord(b.data() + 76);
    for (uint32_t i = 0; i < rscFile_getWord(b.data() + 80); ++i) {
      const uint8_t* e = b.data() + table + 24 * i;
      if (rscFile_getWord(e + 4) != T_TEST) continue;
      for (int32_t d : c.deleted) rscFile_putWord(b.data() + rscFile_getWord(e + 12) + 32 * d, uint32_t(d + 1));
    }
    writeBytes(name, b);
    h = open(name);
    int32_t live = 0;
    ASSERT_EQ(rscMgr_queryType(&live, 4, h, T_TEST, RSCQT_COUNT, 0), 0);
    EXPECT_EQ(live, c.count - int32_t(c.deleted.size()));
    EXPECT_EQ(typeOf(h, T_TEST)->deletedCount, c.deleted.size());
    for (int32_t id = 0; id < c.count; ++id) {
      const bool gone = std::find(c.deleted.begin(), c.deleted.end(), id) != c.deleted.end();
      void* d = rscMgr_load(h, T_TEST, id);
      EXPECT_EQ(d == nullptr, gone) << id;
      rscMgr_free(d);
    }
    for (int32_t id : c.named) {
      int32_t found = -1;
      ASSERT_EQ(rscMgr_getIdByAlias(&found, h, T_TEST, ("name" + std::to_string(id)).c_str()), 0) << id;
      EXPECT_EQ(found, id);
    }
    rscMgr_closeFile(h);
  }
}

TEST_F(RscDir, AliasTextsAreFoundAcrossTheReadsOfALongDirectory) {
  // An 'rFil' directory longer than one read at open (4096 entries), with
  // alias texts around the places where reads meet; in the second file the
  // last entry of the first range (position 126) carries the highest id, so
  // that this range takes the rest of the directory and the cut looks no
  // further.
  struct Case {
    int32_t highestAt;  // -1: the directory is in order
  } cases[] = {{-1}, {126}};
  const std::vector<int32_t> named = {0, 4094, 4095, 4096, 4097, 8191, 8192, 8999};
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "w" + std::to_string(n++) + ".rsc";
    SCOPED_TRACE(name);
    rfHandle h = createOpen(name, 0);
    for (int32_t id = 0; id < 9000; ++id) {
      uint8_t b = uint8_t(id);
      const bool withAlias = std::find(named.begin(), named.end(), id) != named.end();
      const std::string alias = "n" + std::to_string(id);
      ASSERT_EQ(rscMgr_add(h, T_TEST, id, &b, 1, withAlias ? alias.c_str() : nullptr), 0) << id;
    }
    rscMgr_closeFile(h);
    if (c.highestAt >= 0) {
      std::vector<uint8_t> b = bytes(name);
      rscFile_putWord(b.data() + testDirectory(name) + 32 * c.highestAt + 4, uint32_t(INT32_MAX));
      writeBytes(name, b);
    }
    h = open(name);
    EXPECT_EQ(typeOf(h, T_TEST)->ranges.size(), c.highestAt >= 0 ? 1u : 9000u / 127 + 1);
    for (int32_t id : named) {
      int32_t found = -1;
      ASSERT_EQ(rscMgr_getIdByAlias(&found, h, T_TEST, ("n" + std::to_string(id)).c_str()), 0) << id;
      EXPECT_EQ(found, id);
    }
    rscMgr_closeFile(h);
  }
}

TEST_F(RscDir, EqualHashesAreToldApartByNumber) {
  rfHandle h = createOpen("h.rsc");
  ASSERT_EQ(rscMgr_add(h, T_TEST, 1, "m", 1, "moo"), 0);
  ASSERT_EQ(rscMgr_add(h, T_TEST, 2, "n", 1, "nnm"), 0);
  EXPECT_EQ(rscMgr_add(h, T_TEST, 3, "x", 1, "moo"), RMERR_EXISTS);  // names a resource already
  rscMgr_closeFile(h);
  // The directory entries carry numbers 1 and 2.
  h = open("h.rsc");
  RscTypeMapEntry* t = typeOf(h, T_TEST);
  std::vector<uint32_t> numbers;
  for (auto& [key, a] : t->aliases) numbers.push_back(a->number);
  EXPECT_EQ(numbers, (std::vector<uint32_t>{1, 2}));
  int32_t id = 0;
  ASSERT_EQ(rscMgr_getIdByAlias(&id, h, T_TEST, "moo"), 0);
  EXPECT_EQ(id, 1);
  ASSERT_EQ(rscMgr_getIdByAlias(&id, 0, T_TEST, "nnm"), 0);
  EXPECT_EQ(id, 2);
  EXPECT_EQ(rscMgr_getIdByAlias(&id, h, T_TEST, "mon"), ZELERR_RSCNOTFOUND);
  EXPECT_EQ(std::string(rscMgr_getAlias(h, T_TEST, 2, 0, 0)), "nnm");
  rscMgr_closeFile(h);
  std::string listing = oracle("h.rsc", true);
  EXPECT_NE(listing.find("res TEST 1 1 340 moo\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("res TEST 2 1 341 nnm\n"), std::string::npos) << listing;
}

TEST_F(RscDir, AliasTablesStayConsistent) {
  rfHandle h = createOpen("k.rsc");
  ASSERT_EQ(rscMgr_add(h, T_TEST, 1, "a", 1, "kept"), 0);
  rscMgr_closeFile(h);
  // A caller deletes the table that the directory refers to: it is written
  // again from the aliases the manager holds.
  h = open("k.rsc", RSCOPEN_WRITE);
  ASSERT_EQ(rscMgr_delete(h, RSCTYPE_ALIA, int32_t(T_TEST), nullptr), 0);
  // Aliases on the alias tables themselves resolve after a reopen too.
  ASSERT_EQ(rscMgr_add(h, T_OTHR, 2, "b", 1, "other"), 0);
  ASSERT_EQ(rscMgr_flushFile(h), 0);
  ASSERT_EQ(rscMgr_renameAlias(h, RSCTYPE_ALIA, int32_t(T_OTHR), "table"), 0);
  rscMgr_closeFile(h);
  std::string listing = oracle("k.rsc", true);
  EXPECT_NE(listing.find("res TEST 1 1 340 kept\n"), std::string::npos) << listing;
  EXPECT_EQ(listing.find(" ?\n"), std::string::npos) << listing;
  h = open("k.rsc");
  int32_t id = 0;
  ASSERT_EQ(rscMgr_getIdByAlias(&id, h, T_TEST, "kept"), 0);
  EXPECT_EQ(id, 1);
  EXPECT_NE(rscMgr_loadByAlias(h, RSCTYPE_ALIA, int32_t(T_OTHR), "table"), nullptr);
}

TEST_F(RscDir, TwoEntriesNamingOneAliasSurviveARename) {
  // A damaged directory: the second entry of id 1 carries the alias words
  // (hash, number, length) of the first. Renaming the alias of one of them,
  // then adding beside them, must leave the file sound.
  rfHandle h = createOpen("two.rsc");
  ASSERT_EQ(rscMgr_add(h, T_TEST, 1, "a", 1, "one"), 0);
  ASSERT_EQ(rscMgr_add(h, T_TEST, 1, "b", 1, "uno"), 0);
  rscMgr_closeFile(h);
  std::vector<uint8_t> b = bytes("two.rsc");
  const uint32_t dir = testDirectory("two.rsc");
  std::memcpy(b.data() + dir + 32 + 16, b.data() + dir + 16, 12);
  writeBytes("two.rsc", b);
  h = open("two.rsc", RSCOPEN_WRITE);
  ASSERT_EQ(rscMgr_renameAlias(h, T_TEST, 1, "renamed"), 0);
  ASSERT_EQ(rscMgr_add(h, T_TEST, 1, "c", 1, "third"), 0);
  ASSERT_EQ(rscMgr_flushFile(h), 0);
  rscMgr_closeFile(h);
  oracle("two.rsc", true);
  h = open("two.rsc");
  for (const char* alias : {"renamed", "third"}) {
    void* d = rscMgr_loadByAlias(h, T_TEST, 1, alias);
    ASSERT_NE(d, nullptr) << alias;
    const uint8_t c = *static_cast<uint8_t*>(d);
    EXPECT_TRUE(std::string(alias) == "third" ? c == 'c' : (c == 'a' || c == 'b')) << alias << " " << c;
    rscMgr_free(d);
  }
  rscMgr_closeFile(h);
}

TEST_F(RscDir, RFilAliasFieldHoldsSixteenCharacters) {
  rfHandle h = createOpen("o.rsc", 0);
  const std::string longAlias = "abcdefghijklmnopq";  // 17
  ASSERT_EQ(rscMgr_add(h, T_TEST, 1, "x", 1, longAlias.c_str()), 0);
  ASSERT_EQ(rscMgr_add(h, T_TEST, 2, "y", 1, "short"), 0);
  rscMgr_closeFile(h);
  std::vector<uint8_t> b = bytes("o.rsc");
  EXPECT_EQ(std::search(b.begin(), b.end(), longAlias.begin(), longAlias.begin() + 16) != b.end(), true);
  std::string listing = oracle("o.rsc", true);
  EXPECT_NE(listing.find("res TEST 1 1 340 abcdefghijklmnop\n"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("Alia"), std::string::npos);  // 'rFil' keeps no alias tables
  h = open("o.rsc");
  int32_t id = 0;
  ASSERT_EQ(rscMgr_getIdByAlias(&id, h, T_TEST, "abcdefghijklmnop"), 0);
  EXPECT_EQ(id, 1);
  char text[32];
  ASSERT_EQ(rscMgr_queryType(text, sizeof text, h, T_TEST, RSCQT_NTH_ALIAS, 0), 0);
  EXPECT_EQ(std::string(text), "abcdefghijklmnop");
  EXPECT_EQ(rscMgr_queryType(text, 5, h, T_TEST, RSCQT_NTH_ALIAS, 0), RMERR_BADARG);
}

TEST_F(RscDir, AmbiguousAliasFindsNothing) {
  rfHandle h = createOpen("m.rsc", 0);
  ASSERT_EQ(rscMgr_add(h, T_TEST, 1, "x", 1, "dup"), 0);
  ASSERT_EQ(rscMgr_add(h, T_TEST, 2, "y", 1, "other"), 0);
  rscMgr_closeFile(h);
  // Another writer gave both entries the same text.
  std::vector<uint8_t> b = bytes("m.rsc");
  const std::string other = "other";
  auto at = std::search(b.begin(), b.end(), other.begin(), other.end());
  ASSERT_NE(at, b.end());
  std::memcpy(&*at, "dup\0\0", 5);
  writeBytes("m.rsc", b);
  h = open("m.rsc");
  int32_t id = 0;
  EXPECT_EQ(rscMgr_getIdByAlias(&id, h, T_TEST, "dup"), ZELERR_RSCNOTFOUND);
  EXPECT_NE(rscMgr_loadByAlias(h, T_TEST, 1, "dup"), nullptr);  // by alias and id it is unique
}

TEST_F(RscDir, ReadCacheNeverServesStaleBytes) {
  rfHandle w = createOpen("c.rsc");
  for (int32_t id = 0; id < 50; ++id) {
    std::vector<uint8_t> data(100, uint8_t(id));
    ASSERT_EQ(rscMgr_add(w, T_TEST, id, data.data(), 100, nullptr), 0);
  }
  rscMgr_closeFile(w);
  EXPECT_EQ(rscMgr_enableReadCache(1999), RMERR_GENERAL);
  ASSERT_EQ(rscMgr_enableReadCache(3 * RSCCACHE_SLOT), 0);
  rfHandle h = open("c.rsc", RSCOPEN_WRITE);
  for (int32_t id : {0, 10, 49}) {
    auto* d = static_cast<uint8_t*>(rscMgr_load(h, T_TEST, id));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d[0], uint8_t(id));
    d[0] = 0x77;
    ASSERT_EQ(rscMgr_write(d), 0);  // in place
    rscMgr_free(d);
    d = static_cast<uint8_t*>(rscMgr_load(h, T_TEST, id));
    EXPECT_EQ(d[0], 0x77) << id;
    rscMgr_free(d);
  }
  EXPECT_FALSE(rscMgr_state().cacheOrder.empty());
  rscMgr_closeFile(h);
  EXPECT_TRUE(rscMgr_state().cacheOrder.empty());
  rscMgr_freeReadCache();
}

TEST_F(RscDir, FilesOpenedForSomeTypesReadTheOthersWhenUsed) {
  rfHandle h = createOpen("s.rsc");
  ASSERT_EQ(rscMgr_add(h, T_TEST, 1, "t", 1, "tee"), 0);
  ASSERT_EQ(rscMgr_add(h, T_OTHR, 2, "o", 1, "oh"), 0);
  rscMgr_closeFile(h);
  ASSERT_EQ(rscMgr_openFileTypes(&h, path("s.rsc").c_str(), &T_OTHR, 1), 0);
  EXPECT_FALSE(typeOf(h, T_TEST)->rangesBuilt);
  EXPECT_TRUE(typeOf(h, T_OTHR)->rangesBuilt);
  EXPECT_TRUE(typeOf(h, RSCTYPE_ALIA)->rangesBuilt);
  int32_t id = 0;
  ASSERT_EQ(rscMgr_getIdByAlias(&id, h, T_TEST, "tee"), 0);
  EXPECT_EQ(id, 1);
  int32_t all[8] = {};
  EXPECT_EQ(rscMgr_queryFileByName(all, sizeof all, path("s.rsc").c_str(), RSCQF_ZELI), RMERR_BADQUERY);
}

// The live counts of ranges not loaded yet are taken when first needed:
// whichever use comes first after the open, the counts, positions, first
// and last ids, a flush and the emptying of the type agree with the
// entries on disk. 600 distinct ids make ranges of 127 entries: 0-126,
// 127-253, 254-380, 381-507, 508-599; the second range is all deleted.
TEST_F(RscDir, LiveCountsTakenLaterAgreeWithTheDirectory) {
  std::vector<int32_t> flagged = iota(127, 127);
  for (int32_t id : {5, 300, 599}) flagged.push_back(id);
  std::vector<int32_t> live;
  for (int32_t id = 0; id < 600; ++id)
    if (std::find(flagged.begin(), flagged.end(), id) == flagged.end()) live.push_back(id);
  enum First { kCount, kNth, kLoadFirst, kHighest, kFlush };
  int n = 0;
  for (int32_t platform : {PLATFORM_NATIVE, 0}) {
    for (First first : {kCount, kNth, kLoadFirst, kHighest, kFlush}) {
      const std::string name = "c" + std::to_string(n++) + ".rsc";
      SCOPED_TRACE(name);
      makeFile(name, iota(0, 600), platform);
      flagOnDisk(name, flagged);
      rfHandle h = open(name, RSCOPEN_WRITE | RSCOPEN_NOCOMPACT);
      ASSERT_EQ(typeOf(h, T_TEST)->ranges.size(), 5u);
      int32_t v = 0;
      switch (first) {
        case kCount: break;
        case kNth:
          ASSERT_EQ(rscMgr_queryType(&v, 4, h, T_TEST, RSCQT_NTH_ID, 300), 0);
          EXPECT_EQ(v, live[300]);
          break;
        case kLoadFirst: {
          void* d = rscMgr_load(h, T_TEST, 400);
          ASSERT_NE(d, nullptr);
          rscMgr_free(d);
          EXPECT_EQ(rscMgr_load(h, T_TEST, 300), nullptr);
          break;
        }
        case kHighest:
          ASSERT_EQ(rscMgr_queryType(&v, 4, h, T_TEST, RSCQT_HIGHEST, 0), 0);
          EXPECT_EQ(v, 598);
          ASSERT_EQ(rscMgr_queryType(&v, 4, h, T_TEST, RSCQT_LOWEST, 0), 0);
          EXPECT_EQ(v, 0);
          break;
        case kFlush: {
          // A write into the last range, then the flush: the range whose
          // entries are all deleted is left out, the loaded range writes its
          // live records, the others are copied as they are.
          uint8_t b = 1;
          ASSERT_EQ(rscMgr_add(h, T_TEST, 1000, &b, 1, nullptr), 0);
          ASSERT_EQ(rscMgr_flushFile(h), 0);
          rscMgr_closeFile(h);
          h = open(name, RSCOPEN_NOCOMPACT);
          EXPECT_EQ(typeOf(h, T_TEST)->entryCount, 127u + 127u + 127u + 92u);
          live.push_back(1000);
          break;
        }
      }
      ASSERT_EQ(rscMgr_queryType(&v, 4, h, T_TEST, RSCQT_COUNT, 0), 0);
      EXPECT_EQ(v, int32_t(live.size()));
      EXPECT_EQ(typeOf(h, T_TEST)->deletedCount, first == kFlush ? 2u : uint32_t(flagged.size()));
      for (size_t i = 0; i < live.size(); ++i) {
        ASSERT_EQ(rscMgr_queryType(&v, 4, h, T_TEST, RSCQT_NTH_ID, int32_t(i)), 0) << i;
        ASSERT_EQ(v, live[i]) << i;
      }
      EXPECT_EQ(rscMgr_queryType(&v, 4, h, T_TEST, RSCQT_NTH_ID, int32_t(live.size())), RMERR_GENERAL);
      if (first == kFlush) live.pop_back();
      rscMgr_closeFile(h);
    }
  }
}

TEST_F(RscDir, DeletingTheLastLiveEntryEmptiesTheTypeWhateverIsCounted) {
  // 300 ids: ranges 0-126, 127-253, 254-299. Every entry but those kept is
  // deleted on disk; then the kept ones are deleted in turn.
  struct Case {
    std::vector<int32_t> kept;
  } cases[] = {{{10}}, {{10, 200}}, {{200, 10}}, {{299}}, {{10, 299}}};
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "e" + std::to_string(n++) + ".rsc";
    SCOPED_TRACE(name);
    makeFile(name, iota(0, 300));
    std::vector<int32_t> flagged;
    for (int32_t id = 0; id < 300; ++id)
      if (std::find(c.kept.begin(), c.kept.end(), id) == c.kept.end()) flagged.push_back(id);
    flagOnDisk(name, flagged);
    rfHandle h = open(name, RSCOPEN_WRITE | RSCOPEN_NOCOMPACT);
    for (size_t i = 0; i < c.kept.size(); ++i) {
      ASSERT_EQ(rscMgr_delete(h, T_TEST, c.kept[i], nullptr), 0);
      EXPECT_EQ(typeOf(h, T_TEST) == nullptr, i + 1 == c.kept.size()) << i;
    }
    rscMgr_closeFile(h);
  }
}

TEST_F(RscDir, ADirectoryCutAfterTheOpenGivesAnErrorWhenCounted) {
  makeFile("t.rsc", iota(0, 600));
  const uint32_t dir = testDirectory("t.rsc");
  rfHandle h = open("t.rsc", RSCOPEN_NOCOMPACT);
  ASSERT_EQ(truncate(path("t.rsc").c_str(), off_t(dir + 32 * 10)), 0);
  int32_t v = 0;
  EXPECT_EQ(rscMgr_queryType(&v, 4, h, T_TEST, RSCQT_COUNT, 0), RMERR_BADFILE);
  EXPECT_EQ(rscMgr_queryType(&v, 4, h, T_TEST, RSCQT_NTH_ID, 0), RMERR_BADFILE);
  EXPECT_EQ(rscMgr_load(h, T_TEST, 300), nullptr);
  EXPECT_LT(zelErrno, 0);
  rscMgr_closeFile(h);
}

}  // namespace
