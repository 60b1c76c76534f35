// Statement trees as the parser builds them, checked through the tests'
// printer: precedence and grouping, name folding and cutting, the FROM
// chain, and every statement form.
#include "sql_test_support.h"

namespace {

using SqlTreeTest = SqlParseTest;

std::string where(const std::string& condition) {
    Parsed p = parseText("SELECT a FROM t WHERE " + condition);
    EXPECT_EQ(p.error, 0) << condition;
    const std::string prefix = "SELECT A FROM T WHERE ";
    return p.tree.rfind(prefix, 0) == 0 ? p.tree.substr(prefix.size()) : p.tree;
}

// Pins how tightly operators bind: * and / before + and -, equal operators grouped from the left,
// NOT before AND, AND before OR. Square brackets in the expected text stand for parentheses of the
// SQL, which remain as nodes around an expression. Parentheses around a condition leave no node:
// only the nesting of AND, OR and NOT shows them.
TEST_F(SqlTreeTest, PrecedenceAndGrouping) {
    const std::pair<const char*, const char*> cases[] = {
        {"a + b * c = 1", "(A + (B * C)) = 1"},
        {"a - b - c = 1", "((A - B) - C) = 1"},
        {"a / b / c = 1", "((A / B) / C) = 1"},
        {"a * b + c = 1", "((A * B) + C) = 1"},
        {"(a + b) * c = 1", "([(A + B)] * C) = 1"},
        {"-a * b = 1", "(-A * B) = 1"},
        {"- - a = +b", "--A = +B"},
        {"x = 1 OR y = 2 AND z = 3", "OR(X = 1, AND(Y = 2, Z = 3))"},
        {"x = 1 AND y = 2 OR z = 3", "OR(AND(X = 1, Y = 2), Z = 3)"},
        {"x = 1 OR y = 2 OR z = 3", "OR(OR(X = 1, Y = 2), Z = 3)"},
        {"NOT x = 1 AND y = 2", "AND(NOT(X = 1), Y = 2)"},
        {"NOT (x = 1 AND y = 2)", "NOT(AND(X = 1, Y = 2))"},
        {"(x = 1 OR y = 2) AND z = 3", "AND(OR(X = 1, Y = 2), Z = 3)"},
        {"(a) = (b + 1)", "[A] = [(B + 1)]"},
        {"a <> 1 AND a < 2 AND a > 3 AND a <= 4 AND a >= 5",
         "AND(AND(AND(AND(A <> 1, A < 2), A > 3), A <= 4), A >= 5)"},
        // "(*" opens a comment: the star form is written with a blank.
        {"SUM( *) = AVG(DISTINCT t.a) + MAX(ALL b) - MIN(c * 2)",
         "SUM(*) = ((AVG(DISTINCT T.A) + MAX(B)) - MIN((C * 2)))"},
        {"d = DATE('12/31/26') AND f = TRUE AND g = FALSE", "AND(AND(D = DATE('12/31/26'), F = TRUE), G = FALSE)"},
        {"s = 'it''s' AND n = 1.50", "AND(S = 'it's', N = dec:1.50)"},
    };
    for (const auto& [text, tree] : cases) EXPECT_EQ(where(text), tree) << text;
}

// The printer does not show hasColumn, so the marks are read from the tree directly. The count is
// asserted first because the lines below index five items.
TEST_F(SqlTreeTest, ColumnMarks) {
    int32_t error = 0;
    SqlStatement* s = sqlParse_statement("SELECT a + 1, 2 * 3, -a, (b), SUM(a) FROM t", &error);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->select->count, 5);
    EXPECT_EQ(s->select->items[0]->hasColumn, 1);  // one side holds a column
    // Both sides of 2 * 3 are literals, so nothing marks the operation.
    EXPECT_EQ(s->select->items[1]->hasColumn, 0);
    // Only a leaf whose primary is the column's atom is marked.
    EXPECT_EQ(s->select->items[2]->hasColumn, 0);
    EXPECT_EQ(s->select->items[3]->hasColumn, 0);
    EXPECT_EQ(s->select->items[4]->hasColumn, 0);
    EXPECT_EQ(s->select->items[0]->left->kind, SQL_EXPR_LEAF);
    EXPECT_EQ(s->select->items[0]->kind, SQL_EXPR_OPERATION);
    sqlTree_destroy(s);
}

// Column names are cut to 10 bytes wherever they occur: in a select list, behind a qualifier, in
// SET and in an INSERT column list. The 12 letters of abcdefghijkl become ABCDEFGHIJ.
TEST_F(SqlTreeTest, NamesAreFoldedAndColumnsCut) {
    EXPECT_EQ(parseText("select abcdefghijkl, q.Column_Twelve, x.* from Own.Tab corr").tree,
              "SELECT ABCDEFGHIJ, Q.COLUMN_TWE, X.* FROM OWN.TAB CORR");
    // Table, owner and correlation names stay whole.
    EXPECT_EQ(parseText("SELECT * FROM a_very_long_table_name a_long_correlation").tree,
              "SELECT * FROM A_VERY_LONG_TABLE_NAME A_LONG_CORRELATION");
    EXPECT_EQ(parseText("UPDATE t SET abcdefghijkl = 1").tree, "UPDATE T SET ABCDEFGHIJ = 1");
    EXPECT_EQ(parseText("INSERT INTO t (abcdefghijkl) VALUES (1)").tree,
              "INSERT INTO T (ABCDEFGHIJ) VALUES (1)");
}

TEST_F(SqlTreeTest, CutNeverSplitsADoubleByteCharacter) {
    // The fixture's TearDown switches this off again, also when a check fails.
    vennadokTest_setDoubleByte(1);
    // Nine single bytes and a two-byte character: the character does not
    // fit in 10 bytes and goes whole.
    EXPECT_EQ(parseText("SELECT abcdefghi\x88\xA0 FROM t").tree, "SELECT ABCDEFGHI FROM T");
    // Eight single bytes and the two-byte character fill the 10 bytes exactly, so the character
    // stays and only the z goes. The z also ends the \xA0 escape; a hex digit in its place would
    // be read as part of it.
    EXPECT_EQ(parseText("SELECT abcdefgh\x88\xA0z FROM t").tree, "SELECT ABCDEFGH\x88\xA0 FROM T");
    // Trail bytes that look like letters are not folded.
    EXPECT_EQ(parseText("SELECT \x88\x61 FROM t").tree, "SELECT \x88\x61 FROM T");
    // A string keeps its two-byte characters' bytes.
    EXPECT_EQ(parseText("SELECT a FROM t WHERE a = '\x88\xA0\x83\x41'").tree,
              "SELECT A FROM T WHERE A = '\x88\xA0\x83\x41'");
}

// The head of the chain is the last table of the text, and next leads back towards the first. Code
// that walks the chain and needs the written order has to reverse it.
TEST_F(SqlTreeTest, FromChainStartsWithTheTableNamedLast) {
    EXPECT_EQ(parseText("SELECT a FROM t1, t2").tree, "SELECT A FROM T2, T1");
    EXPECT_EQ(parseText("SELECT a FROM t1 x, o.t2, t3 z").tree, "SELECT A FROM T3 Z, O.T2, T1 X");
}

// Each form is compared as a whole line, and the error must stay 0 as well. A sign before a value
// is folded into the atom here: -2 sets the flag and +3 leaves just 3.
TEST_F(SqlTreeTest, StatementForms) {
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT * FROM t", "SELECT * FROM T"},
        {"SELECT a, b FROM o.t WHERE a = b", "SELECT A, B FROM O.T WHERE A = B"},
        {"UPDATE t SET a = 1, b = b + 1 WHERE c = 2", "UPDATE T SET A = 1, B = (B + 1) WHERE C = 2"},
        {"UPDATE own.t SET a = 1", "UPDATE OWN.T SET A = 1"},
        // The assignment of NULL is built, marked NULL.
        {"UPDATE t SET a = NULL", "UPDATE T SET A = NULL"},
        {"DELETE FROM t", "DELETE FROM T"},
        {"DELETE FROM t WHERE a = 1", "DELETE FROM T WHERE A = 1"},
        {"DELETE FROM own.t WHERE a = 1", "DELETE FROM OWN.T WHERE A = 1"},
        {"INSERT INTO t VALUES (1, -2, +3, NULL, 'x', 1.5, DATE('01/02/03'), TRUE, c)",
         "INSERT INTO T VALUES (1, -2, 3, NULL, 'x', dec:1.5, DATE('01/02/03'), TRUE, C)"},
        // Column and value lists are built independently (counts differ).
        {"INSERT INTO o.t (a, b, c) VALUES (1)", "INSERT INTO O.T (A, B, C) VALUES (1)"},
        {"INSERT INTO t SELECT a FROM u WHERE b = 1", "INSERT INTO T SELECT A FROM U WHERE B = 1"},
        {"CREATE TABLE o.t (a CHAR(10) NOT NULL, b INTEGER, c DATE)",
         "CREATE TABLE O.T (A 264/10/0 NOT NULL, B 346/11/0, C 350/8/0)"},
        {"DROP TABLE t", "DROP TABLE T"},
        {"DROP TABLE o.t", "DROP TABLE O.T"},
        {"CREATE DATABASE 'Some/Dir'", "CREATE DATABASE 'Some/Dir'"},
        {"CREATE INDEX ix ON t (a)", "CREATE INDEX IX ON T (A) ASC"},
        {"CREATE UNIQUE INDEX o.ix ON o.table_long_name (a, b + 1) DESC",
         "CREATE UNIQUE INDEX O.IX ON O.TABLE_LONG_NAME (A, (B + 1)) DESC"},
        {"CREATE INDEX ix ON t (a) ASC", "CREATE INDEX IX ON T (A) ASC"},
    };
    for (const auto& [text, tree] : cases) {
        Parsed p = parseText(text);
        EXPECT_EQ(p.error, 0) << text;
        EXPECT_EQ(p.tree, tree) << text;
    }
}

// Looks at fields that the printed line hides or blends. A "-5" in the text, for example, could
// come from the atom's flag or from a negated primary; here it must be the flag with the literal
// 5. An ASSERT that stops the test before sqlTree_destroy leaves the tree alive, so TearDown may
// report left-over blocks on top of the first failure.
TEST_F(SqlTreeTest, StatementObjectsCarryTheirKinds) {
    int32_t error = 0;
    SqlStatement* s = sqlParse_statement("INSERT INTO t (a) VALUES (-5, NULL)", &error);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->type, SQL_STMT_INSERT);
    ASSERT_EQ(s->insert->columnCount, 1);
    ASSERT_EQ(s->insert->valueCount, 2);
    EXPECT_EQ(s->insert->values[0]->kind, SQL_ATOM_LITERAL);
    EXPECT_EQ(s->insert->values[0]->negative, 1);
    EXPECT_EQ(s->insert->values[0]->literal->integer, 5);
    EXPECT_EQ(s->insert->values[1]->kind, SQL_ATOM_NULL);
    sqlTree_destroy(s);

    s = sqlParse_statement("UPDATE t SET a = NULL", &error);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->update->count, 1);
    EXPECT_EQ(s->update->assignments[0]->isNull, 1);
    // An assignment of NULL has no expression at all, so isNull must be tested before value is
    // used.
    EXPECT_EQ(s->update->assignments[0]->value, nullptr);
    EXPECT_EQ(s->update->where, nullptr);
    sqlTree_destroy(s);

    // Integers keep all 64 bits.
    s = sqlParse_statement("SELECT a FROM t WHERE a = 4000000000", &error);
    ASSERT_NE(s, nullptr);
    const SqlCondition* c = s->select->where;
    EXPECT_EQ(c->kind, SQL_COND_PREDICATE);
    EXPECT_EQ(c->indexMark, 0);
    EXPECT_EQ(c->predicate->kind, SQL_PREDICATE);
    EXPECT_EQ(c->predicate->comparison->kind, SQL_COMPARISON);
    // 4000000000 is above 2147483647, the largest signed 32-bit number, so a narrower field would
    // change it.
    EXPECT_EQ(c->predicate->comparison->right->primary->atom->literal->integer, 4000000000LL);
    sqlTree_destroy(s);
}

// Statements may follow one another without a separator, and each new one replaces the one before.
// parseText destroys only the tree it is given, so the parser itself has to free the replaced
// ones; otherwise the fixture's block count fails.
TEST_F(SqlTreeTest, OnlyTheLastStatementIsKept) {
    Parsed p = parseText("DELETE FROM a SELECT x FROM b UPDATE c SET y = 1 WHERE z = 2 SELECT * FROM d");
    EXPECT_EQ(p.error, 0);
    EXPECT_EQ(p.tree, "SELECT * FROM D");
    // The SELECT belongs to the INSERT and does not count as a statement of its own; DROP TABLE
    // then replaces both.
    EXPECT_EQ(parseText("INSERT INTO t SELECT a FROM u DROP TABLE v").tree, "DROP TABLE V");
    // Two texts one after the other: nothing of the first stays behind
    // (the fixture checks the host heap).
    EXPECT_EQ(parseText("SELECT a FROM t1 WHERE a = 1").tree, "SELECT A FROM T1 WHERE A = 1");
    EXPECT_EQ(parseText("SELECT b FROM t2").tree, "SELECT B FROM T2");
}

}  // namespace
