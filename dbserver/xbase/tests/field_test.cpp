// Field values: reading and assigning by type, and fields of other types
// left byte for byte as they were.
#include "test_support.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

using namespace xbase;
using namespace xbase_test;

namespace {

class XbaseFields : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Table::create(kit, dir.file("f.dbf"),
                            {{"C", 'C', 6, 0}, {"N", 'N', 6, 0}, {"D2", 'N', 7, 2}, {"F", 'F', 8, 3},
                             {"DT", 'D', 8, 0}, {"L", 'L', 1, 0}},
                            {}, t),
              kOk)
        << kit.errorText();
    ASSERT_EQ(t->appendStart(), kOk);
  }
  std::string raw(const char* name) { return t->field(name)->text(); }
  TempDir dir;
  Kit kit;
  std::unique_ptr<Table> t;
};

TEST_F(XbaseFields, TextAssignmentPadsAlignsAndCuts) {
  const struct {
    const char* field;
    const char* value;
    const char* stored;
  } cases[] = {
      {"C", "ab", "ab    "},      {"C", "abcdefgh", "abcdef"}, {"N", "42", "    42"},
      {"N", "42  ", "    42"},    {"D2", "-1.50", "  -1.50"},  {"DT", "19991231", "19991231"},
      {"L", "T", "T"},            {"C", "", "      "},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(t->field(c.field)->assign(c.value), kOk);
    EXPECT_EQ(raw(c.field), c.stored) << c.field << " <- " << c.value;
  }
}

TEST_F(XbaseFields, NumbersAndLogicals) {
  ASSERT_EQ(t->field("N")->assignLong(-12345), kOk);
  EXPECT_EQ(raw("N"), "-12345");
  EXPECT_EQ(t->field("N")->asLong(), -12345);
  EXPECT_EQ(t->field("N")->asInt(), -12345);
  ASSERT_EQ(t->field("D2")->assignInt(7), kOk);
  EXPECT_EQ(raw("D2"), "   7.00");
  EXPECT_EQ(t->field("D2")->asInt(), 7);
  // Too wide: asterisks and an error, as dBase shows it.
  EXPECT_EQ(t->field("N")->assignLong(1234567), kErrField);
  EXPECT_EQ(raw("N"), "******");
  EXPECT_EQ(kit.errorCode(), kErrField);
  ASSERT_EQ(t->field("C")->assignLong(99), kOk);
  EXPECT_EQ(raw("C"), "99    ");
  for (char c : {'T', 't', 'Y', 'y'}) {
    ASSERT_EQ(t->field("L")->assignLogical(c), kOk);
    EXPECT_EQ(raw("L"), "T");
    EXPECT_TRUE(t->field("L")->asLogical());
  }
  for (char c : {'F', 'f', 'N', 'n'}) {
    ASSERT_EQ(t->field("L")->assignLogical(c), kOk);
    EXPECT_EQ(raw("L"), "F");
    EXPECT_FALSE(t->field("L")->asLogical());
  }
  ASSERT_EQ(t->field("L")->assignLogical('?'), kOk);
  EXPECT_EQ(raw("L"), " ");
  EXPECT_EQ(t->field("L")->assignLogical('x'), kErrField);
  EXPECT_EQ(t->field("DT")->assignLong(5), kErrField);
  EXPECT_EQ(t->field("N")->assignLogical('T'), kErrField);
}

TEST_F(XbaseFields, WrittenValuesSurviveReopen) {
  t->field("C")->assign("hello");
  t->field("F")->assign("3.125");
  ASSERT_EQ(t->append(), kOk);
  t->field("C")->assign("world");
  ASSERT_EQ(t->flush(), kOk);  // a change of the current record goes to disk
  ASSERT_EQ(t->close(), kOk);
  ASSERT_EQ(Table::open(kit, dir.file("f.dbf"), t), kOk);
  EXPECT_EQ(raw("C"), "world ");
  EXPECT_EQ(raw("F"), "   3.125");
}

TEST_F(XbaseFields, AnAbandonedAppendNeverOverwritesARecord) {
  t->field("C")->assign("first");
  ASSERT_EQ(t->append(), kOk);
  ASSERT_EQ(t->appendStart(), kOk);
  EXPECT_EQ(t->recno(), 0);
  t->field("C")->assign("second");
  ASSERT_EQ(t->go(1), kOk);  // moving away drops the record to be
  EXPECT_EQ(raw("C"), "first ");
  EXPECT_EQ(t->recordCount(), 1);
  ASSERT_EQ(t->close(), kOk);
  ASSERT_EQ(Table::open(kit, dir.file("f.dbf"), t), kOk);
  EXPECT_EQ(raw("C"), "first ");
}

TEST(XbaseOtherFieldTypes, BytesOfYAndTFieldsNeverChange) {
  TempDir dir;
  std::string path = dir.copyShared("types.dbf");
  std::vector<uint8_t> before = readBytes(path);
  Kit kit;
  std::unique_ptr<Table> t;
  ASSERT_EQ(Table::open(kit, path, t), kOk) << kit.errorText();
  EXPECT_EQ(t->field("PAYMENT")->assign("1"), kErrField);
  EXPECT_EQ(t->field("T")->assignLong(1), kErrField);
  for (int rc = t->top(); rc == kOk; rc = t->skip()) {
    ASSERT_EQ(t->field("ID")->assignLong(t->field("ID")->asLong() + 100), kOk);
    ASSERT_EQ(t->write(), kOk);
  }
  ASSERT_EQ(t->appendStart(), kOk);
  t->field("ID")->assignLong(5);
  ASSERT_EQ(t->append(), kOk);
  ASSERT_EQ(t->close(), kOk);
  std::vector<uint8_t> after = readBytes(path);
  // Same header apart from the date and count; every Y and T byte as before.
  size_t hl = 0x81, rl = 25;
  ASSERT_EQ(after.size(), before.size() + rl);
  EXPECT_TRUE(std::equal(before.begin() + 8, before.begin() + hl, after.begin() + 8));
  for (int r = 0; r < 4; ++r) {
    size_t at = hl + r * rl;
    EXPECT_TRUE(std::equal(before.begin() + at + 9, before.begin() + at + 25, after.begin() + at + 9)) << r;
    EXPECT_EQ(std::string(after.begin() + at + 1, after.begin() + at + 9), "     10" + std::to_string(r + 1));
  }
  // The appended record's binary fields are zero, not blanks.
  size_t at = hl + 4 * rl;
  EXPECT_TRUE(std::all_of(after.begin() + at + 9, after.begin() + at + 25, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(after.back(), 0x1A);
}

}  // namespace
