// Values stored into the fields of one table, by field type, and the
// numbers the formatting refuses (too wide, no number) with nothing stored.
#include <gtest/gtest.h>

#include <cstdint>

#include "table_test_support.h"

namespace {

using dbserver::FieldValue;
using table_test::TempDir;

// Stores values into the record of a small table and compares each field's raw bytes, blanks
// included, with the expected ones. These builders fill the FieldValue member that goes with their
// type tag and leave the others empty, zero or false. FieldStore gives each of its tests a new
// table with one record being appended, so nothing carries over between tests. The last two tests
// need no table: they call the number formatting and the value printing directly.
FieldValue text(const std::string& t) { return {dbserver::kValueText, t, 0, false}; }
FieldValue decimal(const std::string& t) { return {dbserver::kValueDecimal, t, 0, false}; }
FieldValue integer(int64_t v) { return {dbserver::kValueInteger, "", v, false}; }
FieldValue logical(bool b) { return {dbserver::kValueLogical, "", 0, b}; }
FieldValue date(const std::string& t) { return {dbserver::kValueDate, t, 0, false}; }

class FieldStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order of the fields matters, because one test addresses COUNT by its position, 4. The
    // widths matter too: PRICE, 6 wide with 2 decimals, leaves three places before the point, so
    // 999.99 fits but -999.10 does not.
    ASSERT_EQ(xbase::Table::create(kit, dir.file("parts.dbf"),
                                   {{"NAME", 'C', 8, 0},
                                    {"PRICE", 'N', 6, 2},
                                    {"SMALL", 'N', 4, 1},
                                    {"COUNT", 'N', 5, 0},
                                    {"OK", 'L', 1, 0},
                                    {"MADE", 'D', 8, 0},
                                    {"NOTE", 'M', 10, 0}},
                                   {}, t),
              xbase::kOk);
    // The stores work on the record begun here. No test writes it to the file; raw() reads the
    // values back from the open record.
    ASSERT_EQ(t->appendStart(), xbase::kOk);
  }
  // Returns a copy, so a value taken before a store can still be compared after it.
  std::string raw(const char* field) { return std::string(t->field(field)->raw()); }

  // Members are destroyed in reverse order: the table goes first, then the kit it was made with,
  // and the directory holding its file last.
  TempDir dir;
  xbase::Kit kit;
  std::unique_ptr<xbase::Table> t;
};

TEST_F(FieldStore, StoresEachTypeAsTheFieldHoldsIt) {
  struct Case {
    const char* field;
    FieldValue value;
    bool negative;
    const char* stored;
  };
  // Spare decimals are cut, not rounded: 123.456 gives 123.45, and 0.999 with the negative flag
  // gives -0.99. Numbers stand at the right of numeric fields and at the left of NAME. An integer
  // 1 stored into OK gives F; only the logical value true or a fitting text gives T there.
  const Case cases[] = {
      {"PRICE", decimal("123.456"), false, "123.45"},
      {"PRICE", decimal("  7.5"), false, "  7.50"},
      {"PRICE", decimal("0.999"), true, " -0.99"},
      {"SMALL", decimal("-5"), false, "-5.0"},
      {"SMALL", integer(5), true, "-5.0"},
      {"COUNT", integer(42), false, "   42"},
      {"COUNT", decimal("42.9"), false, "   42"},
      {"COUNT", integer(-9999), false, "-9999"},
      {"COUNT", text("123"), false, "  123"},
      {"OK", text("yes"), false, "T"},
      {"OK", text("true"), false, "T"},
      {"OK", text(""), false, " "},
      {"OK", text(" x"), false, " "},
      {"OK", text("no"), false, "F"},
      {"OK", logical(true), false, "T"},
      {"OK", logical(false), false, "F"},
      {"OK", integer(1), false, "F"},
      {"MADE", text("12/31/99"), false, "19991231"},
      {"MADE", text("1999"), false, "19990101"},
      {"MADE", text(""), false, "        "},
      {"MADE", date("20050315"), false, "20050315"},
      {"NAME", text("bolt"), false, "bolt    "},
      {"NAME", integer(-12), false, "-12     "},
      {"NAME", logical(true), false, "1       "},
      {"NAME", decimal("1.50"), false, "1.50    "},
  };
  // The cases share one record, so a store must also overwrite what the case before it left: "
  // 123" replaces "-9999" in full.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- " + c.value.text);
    // A field is named either by its name with position 0, as here, or by an empty name with a
    // position.
    ASSERT_EQ(dbserver::xbField_store(*t, c.field, 0, c.value, c.negative), 0) << kit.errorText();
    EXPECT_EQ(raw(c.field), c.stored);
  }
}

TEST_F(FieldStore, MemoFieldsTakeNothingAndPositionsNameFields) {
  // The store into a memo field answers 0 yet changes nothing, so only a comparison with the
  // earlier bytes shows it.
  const std::string before = raw("NOTE");
  EXPECT_EQ(dbserver::xbField_store(*t, "NOTE", 0, text("a note"), false), 0);
  EXPECT_EQ(raw("NOTE"), before);
  // Positions count from 1: NAME, PRICE, SMALL, COUNT, so 4 is COUNT. An unknown name or a
  // position past the seven fields fails below.
  EXPECT_EQ(dbserver::xbField_store(*t, "", 4, integer(7), false), 0);
  EXPECT_EQ(raw("COUNT"), "    7");
  EXPECT_EQ(dbserver::xbField_store(*t, "NOSUCH", 0, integer(7), false), dbserver::kFailed);
  EXPECT_EQ(dbserver::xbField_store(*t, "", 99, integer(7), false), dbserver::kFailed);
}

// Values too wide or no numbers: refused with 2005 before the field is
// touched, where the asterisks of a blind store would be written.
TEST_F(FieldStore, RefusesNumbersThatDoNotFitAndLeavesTheFieldAsItWas) {
  // Known values go in first, so that the checks after the loop would show a refused store that
  // had still changed the field.
  ASSERT_EQ(dbserver::xbField_store(*t, "PRICE", 0, decimal("1.25"), false), 0);
  ASSERT_EQ(dbserver::xbField_store(*t, "COUNT", 0, integer(11), false), 0);
  struct Case {
    const char* field;
    FieldValue value;
    bool negative;
  };
  // 12345.6 would need eight characters as 12345.60 where PRICE has six, and -10000 needs six
  // where COUNT has five. INT64_MIN is paired with the negative flag because its magnitude,
  // 9223372036854775808, has no int64_t form.
  const Case cases[] = {
      {"PRICE", decimal("12345.6"), false},
      {"PRICE", decimal("999.1"), true},               // the sign takes the last room
      {"PRICE", decimal("123456789012345678901234.5"), false},  // over 20 digits
      {"PRICE", decimal("inf"), false},
      {"PRICE", decimal("nan"), false},
      {"PRICE", decimal("-inf"), false},
      {"PRICE", decimal("1e5"), false},
      {"PRICE", decimal("."), false},
      {"PRICE", decimal("1.2.3"), false},
      {"PRICE", text("abc"), false},
      {"PRICE", logical(true), false},
      {"COUNT", integer(123456), false},
      {"COUNT", integer(-10000), false},
      {"COUNT", integer(INT64_MIN), true},
      {"COUNT", integer(INT64_MAX), false},
      {"NAME", integer(INT64_MIN), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- " + c.value.text + " / " + std::to_string(c.value.integer));
    EXPECT_EQ(dbserver::xbField_store(*t, c.field, 0, c.value, c.negative), dbserver::kErrAssignment);
  }
  EXPECT_EQ(raw("PRICE"), "  1.25");
  EXPECT_EQ(raw("COUNT"), "   11");
  // NAME got no good value in this test, so it must still hold the blanks of the new record.
  EXPECT_EQ(raw("NAME"), "        ");
}

TEST_F(FieldStore, RefusesDatesThatAreNoDates) {
  // Month 13 and 30 February have the right shape but are no calendar days. A lone "99" is refused
  // although the lone year "1999" is taken as 1 January.
  for (const char* bad : {"13/01/99", "02/30/99", "99", "abcd", "12/31/9x"}) {
    EXPECT_EQ(dbserver::xbField_store(*t, "MADE", 0, text(bad), false), dbserver::kFailed) << bad;
    EXPECT_NE(kit.errorText(), "") << bad;
  }
  // An integer is not turned into a date, whatever its value. The field stays blank after all
  // these refusals.
  EXPECT_EQ(dbserver::xbField_store(*t, "MADE", 0, integer(3), false), dbserver::kFailed);
  EXPECT_EQ(raw("MADE"), "        ");
}

TEST(NumberFormat, FillsCutsAndRefuses) {
  struct Case {
    int width, decimals;
    const char* text;
    bool negative;
    const char* out;  // null: refused
  };
  // With width 4 and 2 decimals, ".5" becomes " .50": decimals are filled up but no zero is put
  // before the point. Blanks around "7" are dropped, a leading plus is refused, and 20 digits pass
  // where 21 do not. "-99" fills width 3 exactly, so "-999" is refused.
  const Case cases[] = {
      {6, 2, "123.456", false, "123.45"}, {4, 1, "-5", false, "-5.0"},  {5, 0, "42", false, "   42"},
      {6, 2, "12345.6", false, nullptr},  {3, 0, "-99", false, "-99"},  {3, 0, "-999", false, nullptr},
      {4, 2, ".5", false, " .50"},        {4, 2, "5.", false, "5.00"},  {20, 0, "12345678901234567890", false,
                                                                          "12345678901234567890"},
      {20, 0, "123456789012345678901", false, nullptr}, {5, 0, " 7 ", false, "    7"}, {5, 0, "", false, nullptr},
      {5, 0, "-", false, nullptr},        {5, 0, "+5", false, nullptr},
  };
  for (const Case& c : cases) {
    std::string out;
    int rc = dbserver::xbField_formatNumber(c.width, c.decimals, c.text, c.negative, out);
    if (c.out) {
      EXPECT_EQ(rc, 0) << c.text;
      EXPECT_EQ(out, c.out) << c.text;
    } else {
      EXPECT_EQ(rc, dbserver::kErrAssignment) << c.text;
    }
  }
}

TEST(ValueText, PrintsEachTypeAndRefusesOthersInTheDebugOutput) {
  xbase::Kit kit;
  dbserver::TableState s(kit, dbserver::IndexKind::Ndx);
  std::string printed;
  s.sqlDebug = [&](const std::string& t) { printed += t; };
  std::string out;
  // The number lies below the 32-bit range, so the text is right only if all 64 bits are used.
  EXPECT_TRUE(dbserver::xbValue_text(s, integer(-4000000000LL), out));
  EXPECT_EQ(out, "-4000000000");
  EXPECT_TRUE(dbserver::xbValue_text(s, logical(true), out));
  EXPECT_EQ(out, "1");
  EXPECT_TRUE(dbserver::xbValue_text(s, date("19991231"), out));
  EXPECT_EQ(out, "19991231");
  EXPECT_FALSE(dbserver::xbValue_text(s, {dbserver::kValueMemo, "", 0, false}, out));
  // Comparing the whole collected output also proves that the three supported types printed
  // nothing.
  EXPECT_EQ(printed, "attempt to get string value for unsupported type\n");
}

}  // namespace
