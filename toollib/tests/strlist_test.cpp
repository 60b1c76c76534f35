// String lists: members and words, insert/delete/move/copy, sorting and
// searching in groups, the resource form byte for byte, the raw-block
// helpers, broken blocks, and reading a stored list by key.
#include <cstring>
#include <string>

#include "rscmgr_fixture.h"
#include "toollib/strlist.h"

using namespace rsctest;

namespace {

using Bytes = std::vector<uint8_t>;

struct List {
  StringList* l;
  List(int32_t count, int32_t words) : l(strList_create(count, words)) {}
  ~List() { strList_free(l); }
};

std::string text(const StringList* l, int32_t i) {
  const char* t = nullptr;
  EXPECT_EQ(strList_getMember(&t, nullptr, l, i), 0);
  return t ? t : "<none>";
}

std::string texts(const StringList* l) {
  std::string all;
  for (int32_t i = 0; i < strList_count(l); ++i) all += (i ? "," : "") + text(l, i);
  return all;
}

void fill(StringList* l, const std::vector<const char*>& t) {
  for (size_t i = 0; i < t.size(); ++i) {
    int32_t w = int32_t(i) * 10;
    ASSERT_EQ(strList_setMember(l, int32_t(i), t[i], &w), 0);
  }
}

Bytes le(std::initializer_list<uint32_t> words) {
  Bytes b;
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(w >> (8 * i)));
  return b;
}

}  // namespace

TEST(StrList, MembersAndWords) {
  EXPECT_EQ(strList_create(-1, 2), nullptr);
  EXPECT_EQ(strList_count(nullptr), -1);
  StringList fake{0, 1, 1, nullptr};
  EXPECT_EQ(strList_infoCount(&fake), -1);
  EXPECT_EQ(strList_setMember(&fake, 0, "x", nullptr), RMERR_BADSTRLIST);
  List neg(1, -4);
  EXPECT_EQ(strList_infoCount(neg.l), 0);

  List l(2, 2);
  const char* t = "junk";
  const int32_t* w = nullptr;
  ASSERT_EQ(strList_getMember(&t, &w, l.l, 1), 0);
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(w[0], 0);
  EXPECT_EQ(w[1], 0);
  int32_t words[2] = {7, 8};
  ASSERT_EQ(strList_setMember(l.l, 1, "hello", words), 0);
  ASSERT_EQ(strList_setMember(l.l, 1, nullptr, nullptr), 0);  // nothing changes
  EXPECT_EQ(text(l.l, 1), "hello");
  ASSERT_EQ(strList_setMember(l.l, 1, "", nullptr), 0);  // an empty text removes it
  EXPECT_EQ(text(l.l, 1), "<none>");
  int32_t v = 0;
  ASSERT_EQ(strList_getInfo(&v, l.l, 1, 1), 0);
  EXPECT_EQ(v, 8);
  EXPECT_EQ(strList_setInfo(l.l, 1, 2, 5), RMERR_BADINDEX);
  EXPECT_EQ(strList_getInfo(&v, l.l, 2, 0), RMERR_BADINDEX);
  EXPECT_EQ(strList_getMember(&t, &w, l.l, -1), RMERR_BADINDEX);
  EXPECT_EQ(t, nullptr);
}

TEST(StrList, InsertDeleteMoveCopy) {
  List l(3, 1);
  fill(l.l, {"a", "b", "c"});
  int32_t at = 0;
  ASSERT_EQ(strList_insert(&at, l.l, -5, 2), 0);  // appends
  EXPECT_EQ(at, 3);
  ASSERT_EQ(strList_insert(&at, l.l, 1, 1), 0);
  EXPECT_EQ(at, 1);
  EXPECT_EQ(texts(l.l), "a,<none>,b,c,<none>,<none>");
  EXPECT_EQ(strList_insert(&at, l.l, 0, 0), RMERR_BADARG);
  EXPECT_EQ(at, -1);
  ASSERT_EQ(strList_delete(l.l, 4, 99), 0);  // past the end: to the end
  ASSERT_EQ(strList_delete(l.l, 1, 1), 0);
  EXPECT_EQ(texts(l.l), "a,b,c");
  EXPECT_EQ(strList_delete(l.l, 9, 1), RMERR_BADINDEX);
  ASSERT_EQ(strList_insert(&at, l.l, 3, 2), 0);
  ASSERT_EQ(strList_delete(l.l, 3, -1), 0);
  EXPECT_EQ(texts(l.l), "a,b,c");

  // Move: texts and words go, the old destination texts are freed, the
  // members left behind are empty.
  ASSERT_EQ(strList_move(l.l, 1, 0, 2), 0);
  EXPECT_EQ(texts(l.l), "<none>,a,b");
  int32_t v = -1;
  strList_getInfo(&v, l.l, 2, 0);
  EXPECT_EQ(v, 10);
  struct Case {
    int32_t to, from, count;
    int rc;
  } cases[] = {{3, 0, 1, RMERR_BADINDEX}, {0, -1, 1, RMERR_BADINDEX}, {0, 1, -1, RMERR_BADARG},
               {0, 0, 3, RMERR_BADARG},   {2, 0, 2, RMERR_BADARG},    {0, 2, 2, RMERR_BADARG}};
  for (const Case& c : cases) EXPECT_EQ(strList_move(l.l, c.to, c.from, c.count), c.rc) << c.to << c.from << c.count;

  // Copy into a list with more words than the source has.
  List wide(1, 3);
  strList_setInfo(wide.l, 0, 2, 99);
  ASSERT_EQ(strList_copy(wide.l, l.l), 0);
  EXPECT_EQ(texts(wide.l), "<none>,a,b");
  EXPECT_EQ(strList_infoCount(wide.l), 3);
  const int32_t* w = nullptr;
  strList_getMember(nullptr, &w, wide.l, 2);
  EXPECT_EQ(w[0], 10);
  EXPECT_EQ(w[1], 0);
  EXPECT_EQ(w[2], 0);
}

TEST(StrList, SortInGroups) {
  // Six members in pairs, keyed by the second of each pair.
  List l(6, 1);
  fill(l.l, {"1", "zeta", "2", "alpha", "3", "mid"});
  ASSERT_EQ(strList_sort(l.l, 0, 1, nullptr, nullptr, 2, 1, 0, 0), 0);
  EXPECT_EQ(texts(l.l), "2,alpha,3,mid,1,zeta");
  ASSERT_EQ(strList_sort(l.l, 0, 0, nullptr, nullptr, 2, 1, 0, 0), 0);
  EXPECT_EQ(texts(l.l), "1,zeta,3,mid,2,alpha");
  // From the second group on, one group only: nothing changes.
  ASSERT_EQ(strList_sort(l.l, 1, 1, nullptr, nullptr, 2, 1, 0, 2), 0);
  EXPECT_EQ(texts(l.l), "1,zeta,3,mid,2,alpha");
  EXPECT_EQ(strList_sort(l.l, 0, 1, nullptr, nullptr, 2, 2, 0, 0), RMERR_BADINDEX);
  EXPECT_EQ(strList_sort(l.l, 0, 1, nullptr, nullptr, 4, 0, 0, 0), RMERR_BADARG);
  EXPECT_EQ(strList_sort(l.l, 0, 1, nullptr, nullptr, 2, 0, 0, 3), RMERR_BADARG);
  EXPECT_EQ(strList_sort(l.l, 0, 1, nullptr, nullptr, 2, 0, 1, 0), RMERR_BADARG);  // standard sort needs a function

  // Missing texts after every text ascending, first descending.
  List m(4, 1);
  fill(m.l, {"b", "", "a", "c"});
  ASSERT_EQ(strList_sort(m.l, 0, 1, nullptr, nullptr, 1, 0, 0, 0), 0);
  EXPECT_EQ(texts(m.l), "a,b,c,<none>");
  ASSERT_EQ(strList_sort(m.l, 0, 0, nullptr, nullptr, 0, 0, 0, 0), 0);
  EXPECT_EQ(texts(m.l), "<none>,c,b,a");

  // A caller's function by the first word; the standard sort gets indexes.
  auto byWord = [](const char*, const int32_t* a, const char*, const int32_t* b, void*) { return b[0] - a[0]; };
  ASSERT_EQ(strList_sort(m.l, 0, 1, byWord, nullptr, 1, 0, 0, 0), 0);
  EXPECT_EQ(texts(m.l), "c,a,<none>,b");  // words 30, 20, 10, 0
  struct Owner {
    StringList* list;
  } owner{m.l};
  auto byIndex = [](const char* t, const int32_t*, const char*, const int32_t*, void* o) {
    EXPECT_EQ(t, nullptr);
    auto* pair = static_cast<StrListIndexPair*>(o);
    StringList* list = static_cast<Owner*>(pair->owner)->list;
    return list->members[pair->first].info[0] - list->members[pair->second].info[0];
  };
  ASSERT_EQ(strList_sort(m.l, 0, 1, byIndex, &owner, 1, 0, 1, 0), 0);
  EXPECT_EQ(texts(m.l), "b,<none>,a,c");
}

TEST(StrList, FindAndSearch) {
  List l(6, 1);
  fill(l.l, {"1", "bb", "2", "dd", "3", "ff"});
  int32_t at = -1;
  EXPECT_EQ(strList_search(&at, l.l, "a", nullptr, nullptr, nullptr, 2, 1), RMERR_NOMATCH);
  EXPECT_EQ(at, 0);
  EXPECT_EQ(strList_search(&at, l.l, "dd", nullptr, nullptr, nullptr, 2, 1), 0);
  EXPECT_EQ(at, 1);
  EXPECT_EQ(strList_search(&at, l.l, "ee", nullptr, nullptr, nullptr, 2, 1), RMERR_NOMATCH);
  EXPECT_EQ(at, 2);
  EXPECT_EQ(strList_search(&at, l.l, "zz", nullptr, nullptr, nullptr, 2, 1), RMERR_NOMATCH);
  EXPECT_EQ(at, 3);
  List empty(0, 1);
  EXPECT_EQ(strList_search(&at, empty.l, "x", nullptr, nullptr, nullptr, 1, 0), RMERR_NOMATCH);
  EXPECT_EQ(at, 0);

  EXPECT_EQ(strList_find(&at, l.l, "ff", nullptr, 1, nullptr, nullptr, 2, 1), 0);
  EXPECT_EQ(at, 2);
  EXPECT_EQ(strList_find(&at, l.l, "bb", nullptr, 1, nullptr, nullptr, 2, 1), RMERR_NOMATCH);
  EXPECT_EQ(at, 3);
  EXPECT_EQ(strList_find(&at, l.l, "bb", nullptr, 3, nullptr, nullptr, 2, 1), RMERR_BADINDEX);
  EXPECT_EQ(strList_find(&at, l.l, "bb", nullptr, 0, nullptr, nullptr, 5, 1), RMERR_BADARG);
  auto wordIs = [](const char*, const int32_t* want, const char*, const int32_t* have, void*) {
    return want[0] == have[0] ? 0 : 1;
  };
  int32_t thirty = 30;
  EXPECT_EQ(strList_find(&at, l.l, nullptr, &thirty, 0, wordIs, nullptr, 2, 1), 0);
  EXPECT_EQ(at, 1);
  // Members without text never match the byte compare.
  strList_setMember(l.l, 1, "", nullptr);
  EXPECT_EQ(strList_find(&at, l.l, "", nullptr, 0, nullptr, nullptr, 1, 0), RMERR_NOMATCH);
}

class StrListFile : public RscFixture {};

TEST_F(StrListFile, ResourceFormByteForByte) {
  // Two members with one word: "ab" and one without text.
  List l(2, 1);
  int32_t w0 = 0x11, w1 = 0x22;
  strList_setMember(l.l, 0, "ab", &w0);
  strList_setMember(l.l, 1, nullptr, &w1);
  rfHandle h = createOpen("s.rsc");
  ASSERT_EQ(strList_save(h, 0, 5, l.l), 0);
  Bytes expect = le({1, 2, 1, 0x11, 3});
  expect.insert(expect.end(), {'a', 'b', 0, 0});
  Bytes second = le({1, 0x22, 1});
  expect.insert(expect.end(), second.begin(), second.end());
  expect.insert(expect.end(), {0, 0, 0, 0});
  ASSERT_EQ(expect.size(), 40u);
  RscEntryInfo info{};
  ASSERT_EQ(rscMgr_getEntryInfo(h, RSCTYPE_STRL, 5, &info), 0);
  Bytes stored(info.size);
  ASSERT_EQ(rscMgr_readRaw(stored.data(), int32_t(stored.size()), h, info.offset), 0);
  EXPECT_EQ(stored, expect);

  // Loaded back and saved again: the same bytes.
  StringList* back = strList_load(h, 0, 5, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(texts(back), "ab,");  // the stored NUL loads as an empty text
  ASSERT_EQ(strList_save(h, RSCTYPE_STRL, 6, back), 0);
  strList_free(back);
  ASSERT_EQ(rscMgr_getEntryInfo(h, RSCTYPE_STRL, 6, &info), 0);
  Bytes again(info.size);
  ASSERT_EQ(rscMgr_readRaw(again.data(), int32_t(again.size()), h, info.offset), 0);
  EXPECT_EQ(again, expect);

  // Replace: an absent resource is simply saved; a loaded one is in use.
  ASSERT_EQ(strList_replace(l.l, h, 0, 9), 0);
  void* loaded = rscMgr_load(h, RSCTYPE_STRL, 9);
  EXPECT_EQ(strList_replace(l.l, h, 0, 9), RMERR_INUSE);
  rscMgr_free(loaded);
  EXPECT_EQ(strList_replace(l.l, h, 0, 9), 0);
  EXPECT_EQ(strList_load(h, 0, 77, nullptr), nullptr);
  EXPECT_EQ(zelErrno, ZELERR_RSCNOTFOUND);
}

TEST_F(StrListFile, LoadKeepsTheListsWordsAndRejectsBrokenBlocks) {
  // Members carrying 3 words in a block whose lists have 1.
  void* block = nullptr;
  int32_t size = 0;
  int32_t words[3] = {1, 2, 3};
  ASSERT_EQ(strList_appendRaw(&block, &size, "one", words, 3), 0);
  words[0] = 4;
  ASSERT_EQ(strList_appendRaw(&block, &size, nullptr, words, 3), 0);  // text length 0
  Bytes raw(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + size);
  std::free(block);
  raw[0] = 1;
  rfHandle h = createOpen("s.rsc");
  ASSERT_EQ(rscMgr_add(h, RSCTYPE_STRL, 1, raw.data(), int32_t(raw.size()), nullptr), 0);
  StringList* l = strList_load(h, 0, 1, nullptr);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(strList_infoCount(l), 1);
  EXPECT_EQ(texts(l), "one,");
  int32_t v = 0;
  strList_getInfo(&v, l, 1, 0);
  EXPECT_EQ(v, 4);
  strList_free(l);

  // Lengths past the end of the block.
  Bytes good = raw;
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    size_t cut;
  } cases[] = {
      {"member count", 4, 1000000, 0},  {"negative count", 4, 0x80000000u, 0},
      {"information count", 8, 50, 0},  {"text length", 24, 5000, 0},
      {"text without NUL", 28 + 3, 'x', 0}, {"truncated", 0, 1, 30},
  };
  for (const Case& c : cases) {
    Bytes b = good;
    if (c.cut) b.resize(c.cut);
    if (c.at == 28 + 3)
      b[c.at] = uint8_t(c.value);
    else
      for (int i = 0; i < 4; ++i) b[c.at + size_t(i)] = uint8_t(c.value >> (8 * i));
    EXPECT_EQ(strList_forEachRaw(b.data(), b.size(), nullptr, nullptr), RMERR_BADSTRLIST) << c.what;
    int32_t id = 100 + int32_t(&c - cases);
    ASSERT_EQ(rscMgr_add(h, RSCTYPE_STRL, id, b.data(), int32_t(b.size()), nullptr), 0);
    EXPECT_EQ(strList_load(h, 0, id, nullptr), nullptr) << c.what;
    EXPECT_EQ(zelErrno, RMERR_BADSTRLIST) << c.what;
  }
}

TEST(StrListRaw, HelpersWalkABlock) {
  void* block = nullptr;
  int32_t size = 0;
  int32_t w[2] = {5, 6};
  ASSERT_EQ(strList_appendRaw(&block, &size, "first", w, 2), 0);
  w[0] = 7;
  ASSERT_EQ(strList_appendRaw(&block, &size, "second", w, 2), 0);
  int32_t perMember = 0, count = 0, zero = -1;
  ASSERT_EQ(strList_rawHeader(&perMember, &count, &zero, block, size_t(size)), 0);
  EXPECT_EQ(perMember, 2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(zero, 0);
  const char* t = nullptr;
  const int32_t* info = nullptr;
  int32_t n = 0;
  ASSERT_EQ(strList_getRawMember(&t, &info, &n, block, size_t(size), 1), 0);
  EXPECT_STREQ(t, "second");
  EXPECT_EQ(info[0], 7);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(strList_getRawMember(&t, &info, &n, block, size_t(size), 2), TOOL_EMPTY);
  std::string seen;
  auto visit = [](const char* text, const int32_t* words, int32_t, void* user) {
    *static_cast<std::string*>(user) += text;
    return words[0] == 7 ? 42 : 0;
  };
  EXPECT_EQ(strList_forEachRaw(block, size_t(size), visit, &seen), 42);
  EXPECT_EQ(seen, "firstsecond");
  std::free(block);
}

TEST_F(StrListFile, ReadByKeyReadsOnlyThePartThatCoversTheKey) {
  // 400 members keyed 0, 2, 4, ...; member 100 has a text longer than a part.
  List l(400, 2);
  for (int32_t i = 0; i < 400; ++i) {
    int32_t w[2] = {2 * i, -i};
    std::string t = i == 100 ? std::string(5000, 'x') : "member" + std::to_string(i);
    strList_setMember(l.l, i, t.c_str(), w);
  }
  rfHandle h = createOpen("k.rsc");
  ASSERT_EQ(strList_save(h, 0, 1, l.l), 0);
  auto keysOf = [](const void* bytes, int32_t size) {
    std::vector<int32_t> keys;
    for (size_t at = 0; at < size_t(size);) {
      const auto* b = static_cast<const uint8_t*>(bytes) + at;
      auto word = [&](size_t o) { return int32_t(b[o] | b[o + 1] << 8 | b[o + 2] << 16 | uint32_t(b[o + 3]) << 24); };
      int32_t infoCount = word(0);
      keys.push_back(word(4));
      at += (8 + 4 * size_t(infoCount) + size_t(word(4 + 4 * size_t(infoCount))) + 3) & ~size_t(3);
    }
    return keys;
  };
  for (int32_t key : {0, 150, 200, 202, 798}) {
    int32_t size = 0;
    const void* part = strList_readKeyed(&size, h, RSCTYPE_STRL, 1, key);
    ASSERT_NE(part, nullptr) << key;
    std::vector<int32_t> keys = keysOf(part, size);
    ASSERT_FALSE(keys.empty());
    EXPECT_LE(keys.front(), key);
    EXPECT_GE(keys.back(), key);
    EXPECT_LE(size, key == 200 || key == 202 ? 8192 : 2048) << key;
  }
  int32_t size = 7;
  EXPECT_NE(strList_readKeyed(&size, h, RSCTYPE_STRL, 1, 3), nullptr);  // inside a part's range
  EXPECT_EQ(strList_readKeyed(&size, h, RSCTYPE_STRL, 1, -1), nullptr);
  EXPECT_EQ(strList_readKeyed(&size, h, RSCTYPE_STRL, 1, 5000), nullptr);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(strList_readKeyed(&size, h, RSCTYPE_STRL, 2, 0), nullptr);
  // Rewritten data is cut again.
  List small(1, 1);
  int32_t w = 5000;
  strList_setMember(small.l, 0, "late", &w);
  ASSERT_EQ(strList_replace(small.l, h, 0, 1), 0);
  ASSERT_NE(strList_readKeyed(&size, h, RSCTYPE_STRL, 1, 5000), nullptr);
}
