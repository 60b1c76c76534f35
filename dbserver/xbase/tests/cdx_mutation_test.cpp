// Random mutations of a table with a compound index: 10,000 appends,
// key-changing writes and delete marks in shared mode (every change under
// the index lock), after which every tag walked in order equals the order
// recomputed from a model of the records; the same after reopening, and
// the Perl reader agrees on the file (a character and a date tag).
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <random>

#include "index_test_support.h"
#include "xbase/index_cdx.h"
#include "xbase/kit.h"

using namespace xbase;
using namespace xbase_test;
using namespace index_test;

namespace {

struct Rec {
  std::string name;  // 12, blank padded
  int qty = 0;
  std::string born;  // "CCYYMMDD" or 8 blanks
  std::string code;  // 2
  bool deleted = false;
};

std::string pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

class CdxMutation : public ::testing::Test {
 protected:
  void SetUp() override {
    kit.setIndexDriver(&driver);
    ASSERT_EQ(Table::create(kit, path, {{"NAME", 'C', 12, 0}, {"QTY", 'N', 6, 0}, {"BORN", 'D', 8, 0}, {"CODE", 'C', 2, 0}},
                            {{"BYNAME", "UPPER(NAME)", ".NOT. DELETED()", false, false},
                             {"BYQTY", "QTY", "", false, true},
                             {"BYBORN", "BORN", "", false, false},
                             {"ONECODE", "CODE", "", true, false},
                             {"RAWNAME", "NAME", "", false, false}},
                            t),
              kOk)
        << kit.errorText();
  }

  Rec randomRec() {
    Rec r;
    static const char* const stems[] = {"ab", "Ab", "abc", "b", "Bz", "c", "zz", "m", "M", "q", ""};
    r.name = pad(std::string(stems[rng() % 11]) + std::to_string(rng() % 500), 12);
    r.qty = static_cast<int>(rng() % 2001) - 1000;
    if (rng() % 10 == 0) {
      r.born = std::string(8, ' ');
    } else {
      char b[9];
      std::snprintf(b, sizeof b, "%04d%02d%02d", 1900 + static_cast<int>(rng() % 200), 1 + static_cast<int>(rng() % 12),
                    1 + static_cast<int>(rng() % 28));
      r.born = b;
    }
    r.code = pad(std::string(1, static_cast<char>('A' + rng() % 26)), 2);
    return r;
  }
  void store(const Rec& r) {
    t->field("NAME")->assign(r.name);
    t->field("QTY")->assignLong(r.qty);
    t->field("BORN")->assign(r.born);
    t->field("CODE")->assign(r.code);
  }

  template <typename Key>
  std::vector<int32_t> expected(Key key, bool descending, bool liveOnly) const {
    return modelOrder(model, key, descending, liveOnly);
  }

  void checkAll(const char* when) {
    SCOPED_TRACE(when);
    auto byName = walkTag(*t, "BYNAME");
    EXPECT_EQ(recnos(byName), expected([](const Rec& r) { return upper(r.name); }, false, true));
    for (auto& [n, key] : byName) ASSERT_EQ(key, upper(model[static_cast<size_t>(n - 1)].name));
    EXPECT_EQ(recnos(walkTag(*t, "RAWNAME")), expected([](const Rec& r) { return r.name; }, false, false));
    EXPECT_EQ(recnos(walkTag(*t, "BYQTY")), expected([](const Rec& r) { return r.qty; }, true, false));
    EXPECT_EQ(recnos(walkTag(*t, "BYBORN")), expected([](const Rec& r) { return r.born; }, false, false));
    // The unique tag holds distinct codes, each the current code of its record.
    auto codes = walkTag(*t, "ONECODE");
    for (size_t i = 0; i < codes.size(); ++i) {
      ASSERT_EQ(codes[i].second, model[static_cast<size_t>(codes[i].first - 1)].code);
      if (i > 0) {
        ASSERT_LT(codes[i - 1].second, codes[i].second);
      }
    }
  }

  TempDir dir;
  std::string path = dir.file("mut.dbf");
  CdxIndexDriver driver;
  Kit kit;
  std::unique_ptr<Table> t;
  std::vector<Rec> model;
  std::mt19937 rng{20261231};
};

TEST_F(CdxMutation, TenThousandMutationsKeepEveryTagInOrder) {
  for (int step = 1; step <= 10000; ++step) {
    unsigned what = rng() % 100;
    if (model.size() < 50 || what < 40) {
      Rec r = randomRec();
      ASSERT_EQ(t->appendStart(), kOk);
      store(r);
      ASSERT_EQ(t->append(), kOk) << kit.errorText();
      model.push_back(r);
    } else if (what < 80) {
      int32_t n = static_cast<int32_t>(rng() % model.size()) + 1;
      ASSERT_EQ(t->go(n), kOk);
      Rec r = randomRec();
      Rec& m = model[static_cast<size_t>(n - 1)];
      r.deleted = m.deleted;
      if (rng() % 2) r.born = m.born;  // change only some keys now and then
      if (rng() % 2) r.code = m.code;
      store(r);
      ASSERT_EQ(t->write(), kOk) << kit.errorText();
      m = r;
    } else {
      int32_t n = static_cast<int32_t>(rng() % model.size()) + 1;
      ASSERT_EQ(t->go(n), kOk);
      Rec& m = model[static_cast<size_t>(n - 1)];
      if (m.deleted) t->recall();
      else t->deleteRecord();
      m.deleted = !m.deleted;
      ASSERT_EQ(t->flush(), kOk) << kit.errorText();
    }
    if (step % 5000 == 0) checkAll(("after step " + std::to_string(step)).c_str());
  }
  ASSERT_EQ(t->close(), kOk);
  ASSERT_EQ(Table::open(kit, path, t), kOk) << kit.errorText();
  checkAll("after reopening");
  int status = 0;
  auto perl = perlOrder(dir, dir.file("mut.cdx"), "RAWNAME", "char", status);
  ASSERT_EQ(status, 0);
  auto ours = walkTag(*t, "RAWNAME");
  for (auto& w : ours) w.second = rtrim(w.second);
  EXPECT_EQ(perl, ours);
  // The date tag, stored as ordered doubles: the same record order.
  auto perlDates = perlOrder(dir, dir.file("mut.cdx"), "BYBORN", "date", status);
  ASSERT_EQ(status, 0);
  std::vector<int32_t> perlRecnos;
  for (const auto& p : perlDates) perlRecnos.push_back(p.first);
  EXPECT_EQ(perlRecnos, recnos(walkTag(*t, "BYBORN")));
}

}  // namespace
