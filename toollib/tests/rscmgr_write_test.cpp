// Tests of loaded resources and the write side: shared loads, add, delete,
// rewrite in place or at the end, resize, rename, the id queries and their
// limits, the buffer sizes of the queries, the write in pieces, the
// resource map, compaction (checked by the Python reader), and a random
// sequence of changes checked against a std::map model across reopens.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <map>
#include <random>
#include <sstream>

#include "rscmgr_fixture.h"
#include "rscmgr_state.h"

using namespace rsctest;

namespace {

class RscWrite : public RscFixture {};

std::vector<uint8_t> loadBytes(rfHandle h, uint32_t type, int32_t id) {
  auto* d = static_cast<uint8_t*>(rscMgr_load(h, type, id));
  if (!d) return {};
  int32_t size = 0;
  rscMgr_queryResource(&size, d, RSCQ_SIZE);
  std::vector<uint8_t> v(d, d + size);
  rscMgr_free(d);
  return v;
}

TEST_F(RscWrite, LoadsAreSharedAndCounted) {
  rfHandle h = createOpen("l.rsc");
  ASSERT_EQ(rscMgr_add(h, T_TEST, 1, "abc", 3, "al"), 0);
  void* a = rscMgr_load(h, T_TEST, 1);
  void* b = rscMgr_loadByAlias(h, T_TEST, 1, "al");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 8, 0u);
  EXPECT_EQ(rscMgr_loadByAlias(h, T_TEST, 1, "other"), nullptr);
  EXPECT_EQ(zelErrno, ZELERR_RSCNOTFOUND);
  EXPECT_EQ(rscMgr_delete(h, T_TEST, 1, nullptr), RMERR_INUSE);
  EXPECT_EQ(rscMgr_free(a), 0);
  EXPECT_EQ(rscMgr_loadedCount(), 1);
  const char* alias = nullptr;
  ASSERT_EQ(rscMgr_queryResource(&alias, b, RSCQ_ALIAS), 0);
  EXPECT_STREQ(alias, "al");
  int32_t v = 0;
  ASSERT_EQ(rscMgr_queryResource(&v, b, RSCQ_HANDLE), 0);
  EXPECT_EQ(v, h);
  EXPECT_EQ(rscMgr_queryResource(&v, b, 6), RMERR_BADQUERY);
  EXPECT_EQ(rscMgr_queryResource(nullptr, b, RSCQ_SIZE), RMERR_NULLRESULT);
  EXPECT_EQ(rscMgr_free(b), 0);
  EXPECT_EQ(rscMgr_loadedCount(), 0);
  EXPECT_EQ(rscMgr_free(b), RMERR_NOTLOADED);
  int local = 0;
  EXPECT_EQ(rscMgr_free(&local), RMERR_NOTLOADED);
  EXPECT_EQ(rscMgr_queryResource(&v, &local, RSCQ_SIZE), RMERR_NOTLOADED);
  EXPECT_EQ(rscMgr_delete(h, T_TEST, 1, nullptr), 0);
  EXPECT_EQ(rscMgr_add(h, T_TEST, 1, "new", 3, nullptr), 0);  // the id is free again
}

TEST_F(RscWrite, AddRules) {
  rfHandle h = createOpen("a.rsc");
  EXPECT_EQ(rscMgr_add(h, T_TEST, 1, "x", 0, nullptr), RMERR_ZEROSIZE);
  ASSERT_EQ(rscMgr_add(h, T_TEST, 1, "x", 1, nullptr), 0);
  int64_t size = rscMgr_getFileSize(h);
  EXPECT_EQ(rscMgr_add(h, T_TEST, 1, "y", 1, nullptr), RMERR_EXISTS);
  EXPECT_EQ(rscMgr_getFileSize(h), size);  // a refused add writes nothing
  ASSERT_EQ(rscMgr_add(h, T_TEST, 1, "z", 1, "zed"), 0);  // same id, other alias
  EXPECT_EQ(rscMgr_add(h, T_TEST, 2, "z", 1, "zed"), RMERR_EXISTS);
  EXPECT_EQ(rscMgr_addWithAlias(h, T_TEST, 2, "z", 1, ""), RMERR_NOALIAS);
  EXPECT_EQ(rscMgr_addWithAlias(h, T_TEST, 1, "z", 1, "zed"), RMERR_EXISTS);
  rfHandle r = 0;
  rscMgr_closeFile(h);
  ASSERT_EQ(rscMgr_openFile(&r, path("a.rsc").c_str(), 0), 0);
  EXPECT_EQ(rscMgr_add(r, T_TEST, 9, "x", 1, nullptr), RMERR_NOTWRITABLE);
  EXPECT_EQ(rscMgr_add(0, T_TEST, 9, "x", 1, nullptr), RMERR_BADHANDLE);
  EXPECT_EQ(loadBytes(r, T_TEST, 1), std::vector<uint8_t>{'x'});
  EXPECT_EQ(rscMgr_loadByAlias(r, T_TEST, 1, "zed") != nullptr, true);
}

TEST_F(RscWrite, RewriteInPlaceOrAtTheEnd) {
  rfHandle h = createOpen("w.rsc");
  ASSERT_EQ(rscMgr_add(h, T_TEST, 1, "0123456789", 10, nullptr), 0);
  ASSERT_EQ(rscMgr_add(h, T_TEST, 2, "ab", 2, nullptr), 0);
  RscEntryInfo info{};
  ASSERT_EQ(rscMgr_getEntryInfo(h, T_TEST, 1, &info), 0);
  uint32_t first = info.offset;
  auto* d = static_cast<char*>(rscMgr_load(h, T_TEST, 1));
  d[0] = 'X';
  ASSERT_EQ(rscMgr_write(d), 0);
  ASSERT_EQ(rscMgr_getEntryInfo(h, T_TEST, 1, &info), 0);
  EXPECT_EQ(info.offset, first);
  auto* r = static_cast<char*>(rscMgr_resize(d, 16));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(std::memcmp(r, "X123456789\0\0\0\0\0\0", 16), 0);
  ASSERT_EQ(rscMgr_write(r), 0);
  ASSERT_EQ(rscMgr_getEntryInfo(h, T_TEST, 1, &info), 0);
  EXPECT_GT(info.offset, first);
  EXPECT_EQ(info.size, 16u);
  void* again = rscMgr_load(h, T_TEST, 1);
  EXPECT_EQ(again, r);
  EXPECT_EQ(rscMgr_resize(r, 20), nullptr);
  EXPECT_EQ(zelErrno, RMERR_INUSE);
  rscMgr_free(again);
  EXPECT_EQ(rscMgr_resize(r, 0), nullptr);
  EXPECT_EQ(zelErrno, RMERR_ZEROSIZE);
  EXPECT_EQ(rscMgr_resize(r, 16), r);
  rscMgr_free(r);
  rscMgr_closeFile(h);
  std::string listing = oracle("w.rsc", true);
  EXPECT_NE(listing.find("res TEST 1 16 342 "), std::string::npos) << listing;
  h = open("w.rsc");
  EXPECT_EQ(loadBytes(h, T_TEST, 1), (std::vector<uint8_t>{'X', '1', '2', '3', '4', '5', '6', '7', '8', '9', 0, 0,
                                                           0, 0, 0, 0}));
  EXPECT_EQ(loadBytes(h, T_TEST, 2), (std::vector<uint8_t>{'a', 'b'}));
}

TEST_F(RscWrite, RenameAlias) {
  rfHandle h = createOpen("n.rsc");
  ASSERT_EQ(rscMgr_add(h, T_TEST, 1, "a", 1, "first"), 0);
  ASSERT_EQ(rscMgr_add(h, T_TEST, 2, "b", 1, "second"), 0);
  EXPECT_EQ(rscMgr_renameAlias(h, T_TEST, 1, "second"), RMERR_EXISTS);
  EXPECT_EQ(rscMgr_renameAlias(h, T_TEST, 3, "third"), ZELERR_RSCNOTFOUND);
  EXPECT_EQ(rscMgr_renameAlias(h, T_OTHR, 1, "third"), RMERR_TYPENOTFOUND);
  EXPECT_EQ(rscMgr_renameAlias(h, T_TEST, 1, nullptr), RMERR_BADARG);
  ASSERT_EQ(rscMgr_renameAlias(h, T_TEST, 1, "renamed"), 0);
  ASSERT_EQ(rscMgr_renameAlias(h, T_TEST, 2, ""), 0);
  rscMgr_closeFile(h);
  std::string listing = oracle("n.rsc", true);
  EXPECT_NE(listing.find("res TEST 1 1 340 renamed\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("res TEST 2 1 341 -\n"), std::string::npos) << listing;
}

TEST_F(RscWrite, DeletingTheLastResourceRemovesTheType) {
  rfHandle h = createOpen("t.rsc");
  ASSERT_EQ(rscMgr_add(h, T_TEST, 1, "a", 1, "al"), 0);
  ASSERT_EQ(rscMgr_add(h, T_OTHR, 1, "b", 1, nullptr), 0);
  ASSERT_EQ(rscMgr_flushFile(h), 0);
  uint32_t types[4] = {};
  ASSERT_EQ(rscMgr_queryFile(types, sizeof types, h, RSCQF_TYPES, nullptr), 0);
  EXPECT_EQ(types[0], T_TEST);
  EXPECT_EQ(types[1], T_OTHR);
  uint32_t all[3];
  EXPECT_EQ(rscMgr_queryFile(all, sizeof all, h, RSCQF_ALL_TYPES, nullptr), RMERR_BADARG);  // 4 do not fit
  ASSERT_EQ(rscMgr_delete(h, T_TEST, 1, nullptr), 0);
  EXPECT_EQ(rscMgr_delete(h, T_TEST, 1, nullptr), ZELERR_RSCNOTFOUND);
  int32_t n = 0;
  ASSERT_EQ(rscMgr_queryFile(&n, 4, h, RSCQF_TYPE_COUNT, nullptr), 0);
  EXPECT_EQ(n, 1);
  rscMgr_closeFile(h);
  std::string listing = oracle("t.rsc", true);
  EXPECT_EQ(listing.find("type TEST"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("res Alia"), std::string::npos) << listing;
}

TEST_F(RscWrite, IdQueriesStopAtTheLimits) {
  rfHandle h = createOpen("q.rsc");
  for (int32_t id : {0, 1, 3, INT32_MAX, INT32_MIN, INT32_MIN + 1}) ASSERT_EQ(rscMgr_add(h, T_TEST, id, "x", 1, nullptr), 0);
  struct Case {
    int code;
    int32_t arg;
    int rc;
    int32_t value;
  } cases[] = {
      {RSCQT_FREE_FROM_ZERO, 0, 0, 2},
      {RSCQT_FREE_ABOVE, 3, 0, 4},
      {RSCQT_FREE_ABOVE, 0, 0, 2},
      {RSCQT_FREE_ABOVE, INT32_MAX - 1, RMERR_GENERAL, 0},
      {RSCQT_FREE_ABOVE, INT32_MAX, RMERR_GENERAL, 0},
      {RSCQT_FREE_BELOW, 3, 0, 2},
      {RSCQT_FREE_BELOW, INT32_MIN + 2, RMERR_GENERAL, 0},
      {RSCQT_HAS_RECORD, 3, 0, 1},
      {RSCQT_HAS_RECORD, 2, 0, 0},
      {RSCQT_HIGHEST, 0, 0, INT32_MAX},
      {RSCQT_LOWEST, 0, 0, INT32_MIN},
      {RSCQT_COUNT, 0, 0, 6},
      {99, 0, RMERR_BADQUERY, 0},
  };
  for (const Case& c : cases) {
    int32_t v = 0;
    EXPECT_EQ(rscMgr_queryType(&v, 4, h, T_TEST, c.code, c.arg), c.rc) << c.code << " " << c.arg;
    if (c.rc == 0) {
      EXPECT_EQ(v, c.value) << c.code << " " << c.arg;
    }
  }
  int32_t v = 0;
  EXPECT_EQ(rscMgr_queryType(&v, 4, h, T_OTHR, RSCQT_FREE_FROM_ZERO, 0), 0);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(rscMgr_queryType(&v, 4, 0, T_TEST, RSCQT_FREE_FROM_ZERO, 0), RMERR_BADHANDLE);
  EXPECT_EQ(rscMgr_queryType(&v, 2, h, T_TEST, RSCQT_COUNT, 0), RMERR_BADARG);
  EXPECT_EQ(rscMgr_queryType(nullptr, 4, h, T_TEST, RSCQT_COUNT, 0), RMERR_NULLRESULT);
  EXPECT_EQ(rscMgr_queryType(&v, 4, h, T_OTHR, RSCQT_HIGHEST, 0), ZELERR_RSCNOTFOUND);
}

TEST_F(RscWrite, HighestAndLowestSkipEmptiedRanges) {
  rfHandle h = createOpen("r.rsc");
  for (int32_t id = 0; id < 300; ++id) ASSERT_EQ(rscMgr_add(h, T_TEST, id, "x", 1, nullptr), 0);
  rscMgr_closeFile(h);
  h = open("r.rsc", RSCOPEN_WRITE);
  for (int32_t id = 0; id < 127; ++id) ASSERT_EQ(rscMgr_delete(h, T_TEST, id, nullptr), 0);
  for (int32_t id = 254; id < 300; ++id) ASSERT_EQ(rscMgr_delete(h, T_TEST, id, nullptr), 0);
  int32_t v = 0;
  ASSERT_EQ(rscMgr_queryType(&v, 4, h, T_TEST, RSCQT_HIGHEST, 0), 0);
  EXPECT_EQ(v, 253);
  ASSERT_EQ(rscMgr_queryType(&v, 4, h, T_TEST, RSCQT_LOWEST, 0), 0);
  EXPECT_EQ(v, 127);
  ASSERT_EQ(rscMgr_queryType(&v, 4, h, T_TEST, RSCQT_COUNT, 0), 0);
  EXPECT_EQ(v, 127);
}

TEST_F(RscWrite, QueriesByAliasAndByName) {
  rfHandle h = createOpen("b.rsc");
  ASSERT_EQ(rscMgr_add(h, T_TEST, 4, "a", 1, "same"), 0);
  ASSERT_EQ(rscMgr_add(h, T_TEST, 5, "b", 1, "diff"), 0);
  int32_t v = 0;
  ASSERT_EQ(rscMgr_queryTypeByAlias(&v, 4, h, T_TEST, RSCQT_COUNT, 0, "same"), 0);
  EXPECT_EQ(v, 1);
  ASSERT_EQ(rscMgr_queryTypeByAlias(&v, 4, h, T_TEST, RSCQT_NTH_ID, 0, "diff"), 0);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(rscMgr_queryTypeByAlias(&v, 4, h, T_TEST, RSCQT_NTH_ID, 1, "diff"), ZELERR_RSCNOTFOUND);
  ASSERT_EQ(rscMgr_queryTypeByAlias(&v, 4, h, T_TEST, RSCQT_COUNT, 0, nullptr), 0);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(rscMgr_queryTypeByAlias(&v, 4, h, T_TEST, RSCQT_HIGHEST, 0, "same"), RMERR_BADQUERY);
  rscMgr_closeFile(h);
  char title[64] = {};
  ASSERT_EQ(rscMgr_queryFileByName(title, sizeof title, path("b.rsc").c_str(), RSCQF_TITLE), 0);
  EXPECT_STREQ(title, "Tavromesquin Resource File - Version 5.0");
  ASSERT_EQ(rscMgr_queryFileByName(&v, 4, path("b.rsc").c_str(), RSCQF_VERSION), 0);
  EXPECT_EQ(v, 0x500);
  uint32_t one = 0;
  EXPECT_EQ(rscMgr_queryFileByName(&one, sizeof one, path("b.rsc").c_str(), RSCQF_ALL_TYPES), RMERR_BADARG);
  EXPECT_EQ(rscMgr_queryFileByName(&one, sizeof one, path("b.rsc").c_str(), 3), RMERR_BADQUERY);
  EXPECT_EQ(rscMgr_loadedCount(), 0);
  EXPECT_EQ(rscMgr_tableSize() > 0 && rscMgr_countOwnerFiles(nullptr) == 0, true);
}

TEST_F(RscWrite, WriteInPieces) {
  rfHandle h = createOpen("p.rsc");
  EXPECT_EQ(rscMgr_endWrite(), RMERR_GENERAL);
  RscWriteStart start{};
  EXPECT_EQ(rscMgr_beginWrite(h, T_TEST, 1, nullptr, nullptr), RMERR_GENERAL);
  ASSERT_EQ(rscMgr_beginWrite(h, T_TEST, 1, "prog", &start), 0);
  EXPECT_EQ(start.start, 340);
  EXPECT_EQ(rscMgr_beginWrite(h, T_TEST, 2, nullptr, &start), RMERR_WRITEPENDING);
  ASSERT_EQ(std::fwrite("part1", 1, 5, start.stream), 5u);
  ASSERT_EQ(std::fwrite("part2", 1, 5, start.stream), 5u);
  EXPECT_EQ(rscMgr_fileState(h), FH_LOCKED);
  ASSERT_EQ(rscMgr_endWrite(), 0);
  EXPECT_EQ(rscMgr_fileState(h), FH_ACTIVE);
  ASSERT_EQ(rscMgr_beginWrite(h, T_TEST, 1, "prog", &start), RMERR_EXISTS);
  rscMgr_closeFile(h);
  EXPECT_NE(oracle("p.rsc", true).find("res TEST 1 10 340 prog\n"), std::string::npos);
  h = open("p.rsc");
  EXPECT_EQ(loadBytes(h, T_TEST, 1), (std::vector<uint8_t>{'p', 'a', 'r', 't', '1', 'p', 'a', 'r', 't', '2'}));
}

TEST_F(RscWrite, ResourceMapShowsUnwrittenDeletes) {
  rfHandle h = createOpen("m.rsc");
  for (int32_t id = 1; id <= 3; ++id) ASSERT_EQ(rscMgr_add(h, T_TEST, id, "abc", id, nullptr), 0);
  rscMgr_closeFile(h);
  h = open("m.rsc", RSCOPEN_WRITE);
  ASSERT_EQ(rscMgr_delete(h, T_TEST, 2, nullptr), 0);
  int32_t platform = -1;
  RscMapType* map = nullptr;
  int n = rscMgr_getResourceMap(h, &platform, &map);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(platform, PLATFORM_NATIVE);
  ASSERT_EQ(map[0].typeId, T_TEST);
  ASSERT_EQ(map[0].count, 2u);
  EXPECT_EQ(map[0].entries[0].id, 1);
  EXPECT_EQ(map[0].entries[1].id, 3);
  EXPECT_EQ(map[0].entries[1].size, 3u);
  rscMgr_freeResourceMap(map, n);
}

// ---------------------------------------------------------------------------
// Compaction.
// ---------------------------------------------------------------------------
TEST_F(RscWrite, CompactionLeavesOnlyLiveParts) {
  rfHandle h = createOpen("c.rsc");
  for (int32_t id = 0; id < 40; ++id) {
    std::vector<uint8_t> d = pattern(size_t(10 + id), uint8_t(id));
    ASSERT_EQ(rscMgr_add(h, T_TEST, id, d.data(), int32_t(d.size()), id % 3 ? nullptr : ("a" + std::to_string(id)).c_str()), 0);
  }
  rscMgr_closeFile(h);
  ASSERT_EQ(chmod(path("c.rsc").c_str(), 0640), 0);
  ASSERT_EQ(symlink(path("c.rsc").c_str(), path("link.rsc").c_str()), 0);
  h = open("link.rsc", RSCOPEN_WRITE);
  for (int32_t id = 0; id < 40; id += 4) ASSERT_EQ(rscMgr_delete(h, T_TEST, id, nullptr), 0);
  auto* d = static_cast<uint8_t*>(rscMgr_load(h, T_TEST, 5));
  d = static_cast<uint8_t*>(rscMgr_resize(d, 100));
  ASSERT_NE(d, nullptr);
  d[99] = 0x99;
  ASSERT_EQ(rscMgr_write(d), 0);
  rscMgr_free(d);
  EXPECT_FALSE(rscMgr_slot(h)->file->freeList.empty());
  rscMgr_closeFile(h);
  oracle("c.rsc", true);
  struct stat st;
  ASSERT_EQ(lstat(path("link.rsc").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat(path("c.rsc").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(std::filesystem::directory_iterator(dir) != std::filesystem::directory_iterator(), true);
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) files += !e.is_symlink();
  EXPECT_EQ(files, 1u);  // no temporary left behind
  h = open("c.rsc");
  for (int32_t id = 0; id < 40; ++id) {
    std::vector<uint8_t> want = id % 4 == 0 ? std::vector<uint8_t>{} : pattern(size_t(10 + id), uint8_t(id));
    if (id == 5) {
      want.resize(100, 0);
      want[99] = 0x99;
    }
    EXPECT_EQ(loadBytes(h, T_TEST, id), want) << id;
  }
}

// ---------------------------------------------------------------------------
// A random sequence of changes against a model.
// ---------------------------------------------------------------------------
struct ModelCase {
  int32_t platform;
  unsigned seed;
};

class RscModel : public RscFixture, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(RscModel, RandomChangesMatchTheModel) {
  std::map<std::pair<uint32_t, int32_t>, std::pair<std::vector<uint8_t>, std::string>> model;
  std::mt19937 rng(GetParam().seed);
  rfHandle h = createOpen("m.rsc", GetParam().platform);
  const uint32_t types[] = {T_TEST, T_OTHR};
  int aliasCounter = 0;
  for (int step = 0; step < 1500; ++step) {
    uint32_t type = types[rng() % 2];
    int32_t id = int32_t(rng() % 400) - 200;
    auto key = std::make_pair(type, id);
    auto it = model.find(key);
    int op = int(rng() % 10);
    if (op < 4) {
      std::vector<uint8_t> data = pattern(1 + rng() % 40, uint8_t(rng()));
      // Two resources may share an id when their aliases differ: the model
      // keeps one per id, so an existing id is added again without alias.
      std::string alias = rng() % 3 == 0 && it == model.end() ? "al" + std::to_string(aliasCounter++) : "";
      int rc = rscMgr_add(h, type, id, data.data(), int32_t(data.size()), alias.empty() ? nullptr : alias.c_str());
      if (it == model.end()) {
        ASSERT_EQ(rc, 0) << step;
        model[key] = {data, alias};
      } else {
        ASSERT_EQ(rc, RMERR_EXISTS) << step;
      }
    } else if (op < 6) {
      int rc = rscMgr_delete(h, type, id, nullptr);
      ASSERT_EQ(rc, it == model.end() ? ZELERR_RSCNOTFOUND : 0) << step;
      if (it != model.end()) model.erase(it);
    } else if (op < 8 && it != model.end()) {
      std::vector<uint8_t> data = pattern(1 + rng() % 40, uint8_t(rng()));
      void* d = rscMgr_load(h, type, id);
      ASSERT_NE(d, nullptr) << step;
      d = rscMgr_resize(d, int32_t(data.size()));
      ASSERT_NE(d, nullptr) << step;
      std::memcpy(d, data.data(), data.size());
      ASSERT_EQ(rscMgr_write(d), 0) << step;
      rscMgr_free(d);
      it->second.first = data;
    } else if (op == 8 && it != model.end()) {
      std::string alias = "rn" + std::to_string(aliasCounter++);
      ASSERT_EQ(rscMgr_renameAlias(h, type, id, alias.c_str()), 0) << step;
      it->second.second = alias;
    } else if (op == 9 && rng() % 10 == 0) {
      rscMgr_closeFile(h);
      oracle("m.rsc", true);
      h = open("m.rsc", RSCOPEN_WRITE);
    }
  }
  rscMgr_closeFile(h);
  // The independent reader sees exactly the model.
  std::ostringstream want;
  std::istringstream listing(oracle("m.rsc", true));
  std::map<std::pair<uint32_t, int32_t>, std::pair<uint32_t, std::string>> seen;
  std::string line;
  while (std::getline(listing, line)) {
    std::istringstream in(line);
    std::string kind, type, alias;
    int32_t id;
    uint32_t size, offset;
    if (!(in >> kind) || kind != "res") continue;
    in >> type >> id >> size >> offset >> alias;
    uint32_t t = rscMgr_fourChar({type[0], type[1], type[2], type[3], 0});
    if (t == RSCTYPE_ALIA || t == RSCTYPE_DDEF) continue;
    seen[{t, id}] = {size, alias == "-" ? "" : alias};
  }
  ASSERT_EQ(seen.size(), model.size());
  h = open("m.rsc");
  for (auto& [key, value] : model) {
    auto s = seen.find(key);
    ASSERT_NE(s, seen.end()) << key.second;
    EXPECT_EQ(s->second.first, value.first.size());
    std::string alias = GetParam().platform == 0 ? value.second.substr(0, 16) : value.second;
    EXPECT_EQ(s->second.second, alias) << key.second;
    EXPECT_EQ(loadBytes(h, key.first, key.second), value.first) << key.second;
  }
}

INSTANTIATE_TEST_SUITE_P(Platforms, RscModel,
                         ::testing::Values(ModelCase{PLATFORM_NATIVE, 1}, ModelCase{PLATFORM_NATIVE, 2},
                                           ModelCase{0, 3}));

}  // namespace
