// Expressions: parsing against a table, evaluation as logical and as key
// text, alias->field across related tables, and refused expressions.
#include "test_support.h"
#include "xbase/expr.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"
#include "xbase/tag_expr.h"

using namespace xbase;
using namespace xbase_test;

namespace {

class XbaseExpressions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Table::create(kit, dir.file("people.dbf"),
                            {{"NAME", 'C', 10, 0}, {"QTY", 'N', 5, 0}, {"PRICE", 'N', 7, 2}, {"BORN", 'D', 8, 0},
                             {"OK", 'L', 1, 0}},
                            {}, t),
              kOk);
    add("Smith", "12", "3.50", "19991231", 'T');
    add("jones", "-4", "10.00", "20000101", 'F');
    ASSERT_EQ(t->go(1), kOk);
  }
  void add(const char* name, const char* qty, const char* price, const char* born, char ok) {
    t->appendStart();
    t->field("NAME")->assign(name);
    t->field("QTY")->assign(qty);
    t->field("PRICE")->assign(price);
    t->field("BORN")->assign(born);
    t->field("OK")->assignLogical(ok);
    ASSERT_EQ(t->append(), kOk);
  }
  int logical(const std::string& text) {
    std::unique_ptr<Expression> e;
    int rc = Expression::parse(*t, text, e);
    if (rc != kOk) return rc;
    return e->logical();
  }
  std::string value(const std::string& text) {
    std::unique_ptr<Expression> e;
    if (Expression::parse(*t, text, e) != kOk) return "<parse " + kit.errorText() + ">";
    Value v;
    if (e->evaluate(v) != kOk) return "<eval>";
    switch (v.type) {
      case ValueType::Text: return "C:" + v.text;
      case ValueType::Date: return "D:" + v.text;
      case ValueType::Logical: return v.logical ? "L:T" : "L:F";
      case ValueType::Number: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "N:%g", v.number);
        return buf;
      }
    }
    return "?";
  }
  TempDir dir;
  Kit kit;
  std::unique_ptr<Table> t;
};

TEST_F(XbaseExpressions, LogicalResultsOnTheCurrentRecord) {
  const struct {
    const char* text;
    int expected;
  } cases[] = {
      {"name = \"Smi\"", 1},          // prefix rule without SET EXACT
      {"name = \"Smith\"", 1},        {"name == \"Smith\"", 0},  // the field keeps its blanks
      {"TRIM(name) == \"Smith\"", 1}, {"\"Smi\" = name", 0},
      {"name <> \"Smi\"", 0},         {"name # \"Jones\"", 1},   {"name != \"S\"", 0},
      {"name = \"\"", 1},             {"NAME > \"R\"", 1},       {"name < \"Smith\"", 0},
      {"name <= \"Smith\"", 1},       {"name >= \"T\"", 0},      {"\"mit\" $ name", 1},
      {"qty = 12", 1},                {"Qty > 11.5 .AND. price < 4", 1},
      {"qty < 0 .OR. price = 3.5", 1}, {".NOT. ok", 0},          {"!ok .or. .t.", 1},
      {"ok = .T.", 1},                {"ok", 1},                 {".F.", 0},
      {"born = CTOD(\"12/31/99\")", 1}, {"born + 1 = CTOD(\"01/01/00\")", 0},  // century 19
      {"DTOS(born) = \"19991231\"", 1}, {"born - 1 < born", 1},
      {"DELETED()", 0},               {".NOT. DELETED()", 1},    {"RECNO() = 1", 1},
      {"UPPER(name) = \"SMITH\"", 1}, {"LOWER(name) = \"smith\"", 1},
      {"SUBSTR(name, 2, 3) == \"mit\"", 1}, {"IIF(qty > 10, \"big\", \"small\") = \"big\"", 1},
      {"VAL(\"12.5\") = 12.5", 1},    {"STR(qty, 4) == \"  12\"", 1},
      {"qty * 2 - 4 = 20", 1},        {"(qty + 3) / 5 = 3", 1},  {"-qty = -12", 1},
      {"name + \"x\" = \"Smith     x\"", 1}, {"name - \"x\" = \"Smithx\"", 1},
      {"people->qty = 12", 1},        {"PEOPLE->Name = 'Smith'", 1}, {"[Smith] = name", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(logical(c.text), c.expected) << c.text << ": " << kit.errorText();
  ASSERT_EQ(t->go(2), kOk);
  EXPECT_EQ(logical("qty < 0 .AND. .NOT. ok .AND. born = CTOD(\"01/01/00\") + 36524"), 1);
  t->deleteRecord();
  EXPECT_EQ(logical("DELETED()"), 1);
}

TEST_F(XbaseExpressions, ValuesAndKeyTexts) {
  EXPECT_EQ(value("name + \"!\""), "C:Smith     !");
  EXPECT_EQ(value("TRIM(name) + \"!\""), "C:Smith!");
  EXPECT_EQ(value("STR(price, 8, 3)"), "C:   3.500");
  EXPECT_EQ(value("STR(123456, 3)"), "C:***");
  EXPECT_EQ(value("DTOS(born)"), "C:19991231");
  EXPECT_EQ(value("DTOC(born)"), "C:12/31/99");
  EXPECT_EQ(value("born + 1"), "D:20000101");
  EXPECT_EQ(value("born - CTOD(\"12/01/99\")"), "N:30");
  EXPECT_EQ(value("LEFT(name, 2) + RIGHT(\"abc\", 1)"), "C:Smc");
  EXPECT_EQ(value("ALLTRIM(\"  a  \") + LTRIM(\" b\")"), "C:ab");
  EXPECT_EQ(value("SUBSTR(name, 20)"), "C:");
  EXPECT_EQ(value("CTOD(\"99/99/99\")"), "D:        ");

  // Key texts of tags: fixed length, padded to it.
  TagExpression k;
  ASSERT_EQ(k.parse(*t, "UPPER(TRIM(name))", ""), kOk);
  EXPECT_EQ(k.keyType(), ValueType::Text);
  EXPECT_EQ(k.keyLength(), 10);
  Value v;
  ASSERT_EQ(k.key(t->currentView(), v), kOk);
  EXPECT_EQ(v.text, "SMITH     ");
  ASSERT_EQ(k.parse(*t, "name + STR(qty, 5)", ".NOT. DELETED()"), kOk);
  EXPECT_EQ(k.keyLength(), 15);
  EXPECT_EQ(k.included(t->currentView()), 1);
  ASSERT_EQ(k.parse(*t, "born", "qty < 0"), kOk);
  EXPECT_EQ(k.keyLength(), 8);
  ASSERT_EQ(k.key(t->currentView(), v), kOk);
  EXPECT_EQ(v.text, "19991231");
  EXPECT_EQ(v.number, 2451544);
  EXPECT_EQ(k.included(t->currentView()), 0);
  EXPECT_EQ(k.parse(*t, "ok", ""), kErrExprType);
  EXPECT_EQ(k.parse(*t, "name", "qty"), kErrExprType);
  // Evaluated over a record image other than the current record.
  std::vector<uint8_t> second;
  ASSERT_EQ(t->recordImage(2, second), kOk);
  std::unique_ptr<Expression> e;
  ASSERT_EQ(Expression::parse(*t, "TRIM(name) + STR(RECNO(), 2)", e), kOk);
  ASSERT_EQ(e->evaluate(RecordView{t.get(), second.data(), second.size(), 2}, v), kOk);
  EXPECT_EQ(v.text, "jones 2");
}

TEST_F(XbaseExpressions, RefusedExpressionsSayWhy) {
  const struct {
    std::string text;
    int code;
  } cases[] = {
      {"", kErrExprSyntax},
      {"name = ", kErrExprSyntax},
      {"(qty", kErrExprSyntax},
      {"qty)", kErrExprSyntax},
      {"\"open", kErrExprSyntax},
      {"qty .XOR. qty", kErrExprSyntax},
      {"name @ 1", kErrExprSyntax},
      {"nosuch = 1", kErrExprName},
      {"other->name = 1", kErrExprName},
      {"people->nosuch = 1", kErrExprName},
      {"NOSUCH(name)", kErrExprName},
      {"name = 1", kErrExprType},
      {"qty .AND. ok", kErrExprType},
      {"ok < .T.", kErrExprType},
      {"UPPER(qty)", kErrExprType},
      {"SUBSTR(name)", kErrExprType},
      {"IIF(ok, 1, \"a\")", kErrExprType},
      {"-name", kErrExprType},
      {"DELETED(1)", kErrExprType},
      {std::string(5000, '('), kErrExprSyntax},
      {std::string(3000, '(') + "1" + std::string(3000, ')'), kErrExprSyntax},
      {[] { std::string s = "1"; for (int i = 0; i < 300; ++i) s = ".NOT. " + s; return s; }(), kErrExprSyntax},
  };
  for (const auto& c : cases) {
    std::unique_ptr<Expression> e;
    kit.clearError();
    EXPECT_EQ(Expression::parse(*t, c.text, e), c.code) << c.text.substr(0, 40);
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(kit.errorCode(), c.code);
    EXPECT_FALSE(kit.errorText().empty());
  }
  std::unique_ptr<Expression> e;
  ASSERT_EQ(Expression::parse(*t, "qty / (qty - 12) > 1", e), kOk);
  EXPECT_EQ(e->logical(), kErrExprEval);  // division by zero
  ASSERT_EQ(Expression::parse(*t, "qty + 1", e), kOk);
  EXPECT_EQ(e->logical(), kErrExprType);
}

TEST(XbaseExpressionsOnRealFiles, RoomsAudioFilterCountsAsPythonDoes) {
  Kit kit;
  std::unique_ptr<Table> t;
  std::string path = sharedFile("rooms.dbf");
  ASSERT_EQ(Table::open(kit, path, t), kOk);
  for (const char* word : {"AUDIO", "FILM", "MAIN"}) {
    std::unique_ptr<Expression> e;
    ASSERT_EQ(Expression::parse(*t, std::string("TRIM(UPPER(facility))==\"") + word + "\"", e), kOk);
    int ours = 0;
    for (int rc = t->top(); rc == kOk; rc = t->skip()) ours += e->logical() == 1;
    int status = 0;
    std::string theirs = run(std::string("/usr/bin/python3 -c \"import dbfread; print(sum(1 for r in dbfread.DBF('") +
                                 path + "') if r['FACILITY'].strip().upper() == '" + word + "'))\"",
                             status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(std::to_string(ours) + "\n", theirs) << word;
  }
}

TEST(XbaseExpressionsOnRealFiles, AliasNamesARelatedTable) {
  TempDir dir;
  Kit kit;
  std::unique_ptr<Table> a, b;
  ASSERT_EQ(Table::create(kit, dir.file("a.dbf"), {{"K", 'C', 3, 0}}, {}, a), kOk);
  ASSERT_EQ(Table::create(kit, dir.file("b.dbf"), {{"K", 'C', 3, 0}, {"V", 'N', 3, 0}}, {}, b), kOk);
  a->appendStart();
  a->field("K")->assign("one");
  a->append();
  b->appendStart();
  b->field("K")->assign("two");
  b->field("V")->assign("7");
  b->append();
  std::unique_ptr<Expression> e;
  ASSERT_EQ(Expression::parse(*a, {b.get()}, "k = \"one\" .AND. B->k = \"two\" .AND. v = 7", e), kOk);
  EXPECT_EQ(e->logical(), 1);  // k is a's own, v only b has
}

}  // namespace
