// Our .mdx files read by an independent program: Debian's XBase::Index
// Perl reader must list, tag by tag, the same records and keys in the same
// order as our walk (character, numeric, date, filtered, unique and
// descending tags, over trees of several levels).
#include <random>

#include "index_test_support.h"
#include "xbase/index_mdx.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

using namespace xbase;
using namespace xbase_test;
using namespace index_test;

namespace {

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

class XbaseMdxOracle : public ::testing::Test {
 protected:
  void SetUp() override {
    kit.setIndexDriver(&driver);
    ASSERT_EQ(Table::create(kit, dir.file("people.dbf"),
                            {{"NAME", 'C', 12, 0}, {"AGE", 'N', 7, 1}, {"BORN", 'D', 8, 0}},
                            {{"NAMES", "NAME", "", false, false},
                             {"AGES", "AGE", "", false, false},
                             {"BIRTHS", "BORN", "", false, false},
                             {"OLDFIRST", "AGE", "AGE > 0", false, true},
                             {"ONENAME", "NAME", "", true, false},
                             {"WIDE", "NAME+NAME+NAME+NAME+NAME+NAME+NAME", "", false, false}},
                            t),
              kOk)
        << kit.errorText();
    std::mt19937 rng(7);
    // Enough records for trees of three levels on the wide tag (eleven keys a
    // block), two on the others.
    ASSERT_EQ(t->lockIndexes(), kOk);
    for (int i = 0; i < 700; ++i) {
      ASSERT_EQ(t->appendStart(), kOk);
      std::string name;
      for (int k = 0; k < 3; ++k) name += static_cast<char>('A' + rng() % 26);
      t->field("NAME")->assign(name);
      t->field("AGE")->assign(std::to_string(static_cast<int>(rng() % 20000) - 5000) + "." + std::to_string(rng() % 10));
      t->field("BORN")->assign(std::to_string(1900 + rng() % 120) + "0" + std::to_string(1 + rng() % 9) + "15");
      ASSERT_EQ(t->append(), kOk) << kit.errorText();
    }
    ASSERT_EQ(t->unlock(), kOk);
    for (int32_t n = 5; n <= 700; n += 23) {
      ASSERT_EQ(t->go(n), kOk);
      t->field("NAME")->assign("CHANGED" + std::to_string(n % 3));
      ASSERT_EQ(t->write(), kOk);
    }
    ASSERT_EQ(t->flush(), kOk);
  }
  TempDir dir;
  MdxIndexDriver driver;
  Kit kit;
  std::unique_ptr<Table> t;
};

TEST_F(XbaseMdxOracle, PerlReaderListsOurOrder) {
  struct Case {
    const char* tag;
    const char* type;
  };
  for (const Case& c : std::vector<Case>{{"NAMES", "char"}, {"AGES", "num"}, {"BIRTHS", "date"},
                                         {"OLDFIRST", "num"}, {"ONENAME", "char"}, {"WIDE", "char"}}) {
    int status = 0;
    auto theirs = perlOrder(dir, dir.file("people.mdx"), c.tag, c.type, status);
    ASSERT_EQ(status, 0) << c.tag << ": " << (theirs.empty() ? "" : theirs.front().second);
    auto ours = walkTag(*t, c.tag);
    for (auto& [n, key] : ours) key = std::string(c.type) == "char" ? rtrim(key) : hex(key);
    EXPECT_EQ(theirs, ours) << c.tag;
    EXPECT_FALSE(ours.empty()) << c.tag;
  }
}

}  // namespace
