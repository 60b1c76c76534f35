// Compound index tags read page by page: seeks followed by walks both ways
// over many leaves, against an ordered model of the same keys; a damaged
// leaf away from the path left unread; what another open appends, deletes
// and changes seen by an open that walks; and a walk that deletes the
// records it passes visiting each of them once.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "index_test_support.h"
#include "xbase/bytes.h"
#include "xbase/index_cdx.h"
#include "xbase/kit.h"

using namespace xbase;
using namespace xbase_test;
using namespace index_test;

namespace {

constexpr int kRecords = 6000;

// The key of record i (1-based): every value of -500..499 about six times,
// not in record order.
int valueOf(int i) { return (i * 7919) % 1000 - 500; }

const std::vector<FieldSpec> kFields = {{"N", 'N', 8, 0}, {"NAME", 'C', 10, 0}};
const std::vector<TagSpec> kTags = {
    {"BYN", "N", "", false, false},
    {"DOWNN", "N", "", false, true},
    {"LIVEN", "N", ".NOT. DELETED()", false, false},
};

// The model of a tag: (key, record number) in tag order.
using Order = std::vector<std::pair<int, int32_t>>;

Order orderOf(const std::multimap<int, int32_t>& keys, bool descending) {
  Order o(keys.begin(), keys.end());  // equal keys in record order: appended so
  if (descending) o.assign(keys.rbegin(), keys.rend());
  return o;
}

// Where a seek of v lands in the model: the first entry with a key not
// below v (descending: not above v).
size_t seekPlace(const Order& o, int v, bool descending) {
  size_t i = 0;
  while (i < o.size() && (descending ? o[i].first > v : o[i].first < v)) ++i;
  return i;
}

class CdxPath : public ::testing::Test {
 protected:
  void SetUp() override {
    kit.setIndexDriver(&driver);
    std::unique_ptr<Table> t;
    ASSERT_EQ(Table::create(kit, path, kFields, kTags, t), kOk) << kit.errorText();
    for (int i = 1; i <= kRecords; ++i) append(*t, valueOf(i), i);
    ASSERT_EQ(t->close(), kOk);
  }
  void append(Table& t, int value, int32_t recno) {
    ASSERT_EQ(t.appendStart(), kOk);
    t.field("N")->assignLong(value);
    t.field("NAME")->assign("r" + std::to_string(recno));
    ASSERT_EQ(t.append(), kOk) << t.kit().errorText();
    keys.emplace(value, recno);
  }
  // A fresh open: its tags are not read in.
  std::unique_ptr<Table> reopen(Kit& k) {
    std::unique_ptr<Table> t;
    EXPECT_EQ(Table::open(k, path, t), kOk) << k.errorText();
    return t;
  }
  // Record numbers passed by count steps of dir (1 or -1) from the position.
  static std::vector<int32_t> steps(Table& t, int count, int dir) {
    std::vector<int32_t> out;
    for (int i = 0; i < count && t.skip(dir) == kOk; ++i) out.push_back(t.recno());
    return out;
  }
  static std::vector<int32_t> modelSteps(const Order& o, size_t from, int count, int dir) {
    std::vector<int32_t> out;
    for (int64_t i = static_cast<int64_t>(from) + dir; i >= 0 && i < static_cast<int64_t>(o.size()) && count-- > 0;
         i += dir)
      out.push_back(o[static_cast<size_t>(i)].second);
    return out;
  }
  TempDir dir;
  std::string path = dir.file("keys.dbf");
  CdxIndexDriver driver;
  Kit kit;
  std::multimap<int, int32_t> keys;
};

TEST_F(CdxPath, SeeksThenWalksBothWaysOverLeavesAgreeWithTheModel) {
  for (bool descending : {false, true}) {
    const char* name = descending ? "DOWNN" : "BYN";
    Order o = orderOf(keys, descending);
    // Present and absent keys, both ends and past them.
    for (int v : {-500, -501, 499, 500, 0, 17, -250, 250, 123}) {
      std::unique_ptr<Table> t = reopen(kit);
      t->select(t->tag(name));
      size_t at = seekPlace(o, v, descending);
      int rc = t->seek(std::to_string(v));
      SCOPED_TRACE(std::string(name) + " seek " + std::to_string(v));
      if (at == o.size()) {
        EXPECT_EQ(rc, kEof);
        EXPECT_TRUE(t->eof());
        // One step back from the end is the last entry.
        EXPECT_EQ(steps(*t, 1, -1), modelSteps(o, o.size(), 1, -1));
        continue;
      }
      EXPECT_EQ(rc, o[at].first == v ? kFound : kAfter);
      ASSERT_EQ(t->recno(), o[at].second);
      // 400 steps on pass several leaves; back again and beyond the start.
      std::vector<int32_t> fwd = steps(*t, 400, 1);
      EXPECT_EQ(fwd, modelSteps(o, at, 400, 1));
      size_t end = fwd.size() < 400 ? o.size() : at + fwd.size();  // at the end: past the last entry
      EXPECT_EQ(steps(*t, 800, -1), modelSteps(o, end, 800, -1));
      // Long skips land where the model says.
      ASSERT_EQ(t->seek(std::to_string(v)), rc);
      int32_t n = static_cast<int32_t>(std::min<size_t>(137, o.size() - 1 - at));
      if (n > 0) {
        ASSERT_EQ(t->skip(n), kOk);
        EXPECT_EQ(t->recno(), o[at + static_cast<size_t>(n)].second);
        ASSERT_EQ(t->skip(-n), kOk);
        EXPECT_EQ(t->recno(), o[at].second);
      }
    }
    // Whole walks, top to bottom and back, in a fresh open.
    std::unique_ptr<Table> t = reopen(kit);
    std::vector<int32_t> want;
    for (const auto& e : o) want.push_back(e.second);
    EXPECT_EQ(recnos(walkTag(*t, name)), want) << name;
  }
}

TEST_F(CdxPath, ASeekAndAWalkReadOnlyTheNodesOnTheirWay) {
  // The last leaf of BYN (the greatest keys), found from the tag's root.
  std::vector<uint8_t> b = readBytes(dir.file("keys.cdx"));
  uint32_t leaf = 0;
  for (size_t off = 1024; off + 1024 <= b.size(); off += 512) {
    bool byN = getLe16(&b[off + 12]) == 8 && b[off + 502] == 0 && b[off + 512] == 'N' && b[off + 513] == 0 &&
               b[off + 514] == 0;  // key N, ascending, no FOR expression
    if (!byN) continue;
    uint32_t at = getLe32(&b[off]);
    for (int depth = 0; depth < 8 && at + 512 <= b.size() && (getLe16(&b[at]) & 2) == 0; ++depth) {
      size_t count = getLe16(&b[at + 2]);
      ASSERT_GT(count, 0u);
      at = getBe32(&b[at + 12 + (count - 1) * 16 + 12]);
    }
    leaf = at;
  }
  ASSERT_NE(leaf, 0u);
  ASSERT_LE(leaf + 512, b.size());
  ASSERT_EQ(getLe16(&b[leaf]) & 2, 2) << "a leaf";
  putLe16(&b[leaf], 7);  // attributes no node has
  writeBytes(dir.file("keys.cdx"), b);
  std::unique_ptr<Table> t = reopen(kit);
  t->select(t->tag("BYN"));
  Order o = orderOf(keys, false);
  ASSERT_EQ(t->seek("-500"), kFound);
  EXPECT_EQ(steps(*t, 300, 1), modelSteps(o, 0, 300, 1));
  EXPECT_EQ(t->seek("0"), kFound);
  EXPECT_LT(t->bottom(), 0);  // the damaged leaf is on this way
}

TEST_F(CdxPath, WhatAnotherOpenChangesIsSeenByAWalkingOpen) {
  Kit other;
  other.setIndexDriver(&driver);
  std::unique_ptr<Table> a = reopen(kit);
  std::unique_ptr<Table> b = reopen(other);
  // At the last entry, a new greatest key of the other open is the next;
  // at the first, a new least key the one before.
  a->select(a->tag("BYN"));
  ASSERT_EQ(a->bottom(), kOk);
  append(*b, 900, kRecords + 1);
  ASSERT_EQ(a->skip(1), kOk);
  EXPECT_EQ(a->recno(), kRecords + 1);
  ASSERT_EQ(a->top(), kOk);
  append(*b, -900, kRecords + 2);
  ASSERT_EQ(a->skip(-1), kOk);
  EXPECT_EQ(a->recno(), kRecords + 2);
  // The other open deletes records (leaving LIVEN), changes keys and
  // appends; a walking open sees the tags as the model says.
  std::map<int32_t, int> value;
  for (const auto& [v, n] : keys) value[n] = v;
  std::multimap<int, int32_t> live = keys;
  auto forget = [](std::multimap<int, int32_t>& m, int v, int32_t n) {
    for (auto it = m.lower_bound(v); it != m.end() && it->first == v; ++it)
      if (it->second == n) {
        m.erase(it);
        return;
      }
  };
  for (int32_t n = 5; n <= kRecords; n += 97) {
    ASSERT_EQ(b->go(n), kOk);
    b->deleteRecord();
    ASSERT_EQ(b->flush(), kOk);
    forget(live, value[n], n);
  }
  for (int32_t n = 11; n <= kRecords; n += 131) {
    ASSERT_EQ(b->go(n), kOk);
    int v = (value[n] + 333) % 1000 - 500;
    b->field("N")->assignLong(v);
    ASSERT_EQ(b->write(), kOk);
    forget(keys, value[n], n);
    keys.emplace(v, n);
    if (!b->deleted()) {
      forget(live, value[n], n);
      live.emplace(v, n);
    }
    value[n] = v;
  }
  for (int i = 0; i < 50; ++i) {
    int32_t n = static_cast<int32_t>(kRecords + 3 + i);
    append(*b, valueOf(n * 3), n);
    live.emplace(valueOf(n * 3), n);
  }
  // Equal keys are in record order in the tag, not in the order changed.
  auto ordered = [](const std::multimap<int, int32_t>& m) {
    Order o(m.begin(), m.end());
    std::sort(o.begin(), o.end());
    return o;
  };
  for (const char* name : {"BYN", "LIVEN"}) {
    Order o = ordered(std::string(name) == "BYN" ? keys : live);
    std::vector<int32_t> want;
    for (const auto& e : o) want.push_back(e.second);
    EXPECT_EQ(recnos(walkTag(*a, name)), want) << name;
    a->select(a->tag(name));
    for (int v : {-900, -250, 0, 321, 900}) {
      size_t at = seekPlace(o, v, false);
      ASSERT_LT(at, o.size());
      EXPECT_EQ(a->seek(std::to_string(v)), o[at].first == v ? kFound : kAfter) << name << " " << v;
      EXPECT_EQ(a->recno(), o[at].second) << name << " " << v;
      EXPECT_EQ(steps(*a, 200, 1), modelSteps(o, at, 200, 1)) << name << " " << v;
    }
  }
}

TEST_F(CdxPath, AWalkThatDeletesWhatItPassesVisitsEachRecordOnce) {
  // The deleted record leaves LIVEN under the walk; the next step goes on
  // from where it was. Deleted by the walking open (its tag is then read
  // in) or by another (the walking open reads by pages).
  Kit other;
  other.setIndexDriver(&driver);
  Order o = orderOf(keys, false);
  for (bool byOther : {false, true}) {
    SCOPED_TRACE(byOther ? "deleted by another open" : "deleted by the walking open");
    std::unique_ptr<Table> t = reopen(kit);
    std::unique_ptr<Table> b = reopen(other);
    t->select(t->tag("LIVEN"));
    ASSERT_EQ(t->seek("-100"), kFound);
    size_t at = seekPlace(o, -100, false);
    std::vector<int32_t> seen, want;
    for (size_t i = at; i < at + 300 && i < o.size(); ++i) want.push_back(o[i].second);
    for (int i = 0; i < 300; ++i) {
      seen.push_back(t->recno());
      if (byOther) {
        ASSERT_EQ(b->go(t->recno()), kOk);
        b->deleteRecord();
        ASSERT_EQ(b->flush(), kOk);
      } else {
        t->deleteRecord();
      }
      if (t->skip(1) != kOk) break;
    }
    EXPECT_EQ(seen, want);
    // Put them back for the next round.
    for (int32_t n : seen) {
      ASSERT_EQ(b->go(n), kOk);
      b->recall();
      ASSERT_EQ(b->flush(), kOk);
    }
  }
}

}  // namespace
