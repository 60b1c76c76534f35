// Texts that do not parse: each fails with 2003 (or, out of memory, with no
// pending error), leaves no host block behind, and leaves the parser ready
// for the next text.  Also the SQL debug texts and a parse started while
// another runs.
#include "sql_parse_debug.h"
#include "sql_test_support.h"

#include <string>

namespace {

using SqlParseFailTest = SqlParseTest;

// nested(2) gives "SELECT a FROM t WHERE ((a = 1))". The parentheses always balance, so depth is
// the only thing that can make such a text fail.
std::string nested(int depth) {
    return "SELECT a FROM t WHERE " + std::string(depth, '(') + "a = 1" + std::string(depth, ')');
}

TEST_F(SqlParseFailTest, SyntaxErrors) {
    const char* texts[] = {
        "SELECT COUNT(*) FROM t",
        "SELECT COUNT( *) FROM t",
        "SELECT COUNT(a) FROM t",
        "DELETE FROM own.t",
        "SELECT a FROM t (* never closed",
        "SELECT * FROM t WHERE a =",
        "SELECT * FROM t WHERE a",
        "SELECT FROM t",
        "SELECT a FROM t; SELECT b FROM t",
        "",
        "   (* only a comment *)  ",
        "SELECT a FROM t WHERE a = 'unterminated",
        "SELECT a FROM t 'unterminated",
        "CREATE DATABASE 'x",
        "SELECT a FROM t WHERE a = 9223372036854775808",
        "INSERT INTO t VALUES ()",
        "INSERT INTO t VALUES (- NULL)",
        "INSERT INTO t VALUES (1 + 2)",
        "UPDATE t SET a = NULL + 1",
        "SELECT SUM(DISTINCT a + 1) FROM t",
        "SELECT a.b.c FROM t",
        "DROP TABLE",
        "SELECT * FROM t WHERE NOT a",
        "CREATE INDEX i ON t ()",
        "SELECT _a FROM t",
    };
    // The texts run one after another in the same process, so state left behind by a failed one
    // could spoil the next. The valid DELETE after the loop checks that the parser still works
    // after the last failure.
    for (const char* text : texts) {
        Parsed p = parseText(text);
        EXPECT_EQ(p.tree, "<none>") << text;
        EXPECT_EQ(p.error, 2003) << text;
    }
    EXPECT_EQ(parseText("DELETE FROM t").tree, "DELETE FROM T");
    // A text with a length ends there, also without a NUL.
    int32_t error = -1;
    // The array holds 14 bytes and no closing NUL, so only the length tells the parser where to
    // stop. Length 12 ends after the "a" and gives table A, not ABC; length 11 ends after the
    // blank, which leaves DROP TABLE without a name.
    const char bytes[] = {'D', 'R', 'O', 'P', ' ', 'T', 'A', 'B', 'L', 'E', ' ', 'a', 'b', 'c'};
    SqlStatement* s = sqlParse_statement(bytes, 12, &error);
    EXPECT_EQ(printStatement(s), "DROP TABLE A");
    sqlTree_destroy(s);
    s = sqlParse_statement(bytes, 11, &error);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(error, 2003);
    EXPECT_EQ(parseText("SELECT a FROM t (* closed *)").tree, "SELECT A FROM T");
}

TEST_F(SqlParseFailTest, TokenLengthAndNestingLimits) {
    const std::string name1023(1023, 'n');
    Parsed p = parseText("SELECT * FROM " + name1023);
    EXPECT_EQ(p.error, 0);
    EXPECT_EQ(p.tree, "SELECT * FROM " + std::string(1023, 'N'));
    p = parseText("SELECT * FROM " + std::string(1024, 'n'));
    EXPECT_EQ(p.error, 2003);
    EXPECT_EQ(p.tree, "<none>");
    // The quotes do not count towards the limit: 1023 characters between them pass and 1024 fail,
    // the same bounds as for a name.
    p = parseText("SELECT a FROM t WHERE a = '" + std::string(1023, 's') + "'");
    EXPECT_EQ(p.error, 0);
    p = parseText("SELECT a FROM t WHERE a = '" + std::string(1024, 's') + "'");
    EXPECT_EQ(p.error, 2003);

    // Deep nesting parses up to the stacks' 200 entries and fails beyond.
    p = parseText(nested(60));
    // The 60 pairs of parentheses leave no trace in the printed tree.
    EXPECT_EQ(p.error, 0);
    EXPECT_EQ(p.tree, "SELECT A FROM T WHERE A = 1");
    p = parseText(nested(300));
    EXPECT_EQ(p.error, 2003);
    EXPECT_EQ(p.message, "statement nested too deeply");
    // Signs nest as parentheses do: 250 minus signs before one number also fail.
    p = parseText("SELECT a FROM t WHERE a = " + std::string(250, '-') + "1");
    EXPECT_EQ(p.error, 2003);
    // The parser is ready for the next text.
    EXPECT_EQ(parseText("SELECT a FROM t").tree, "SELECT A FROM T");
}

TEST_F(SqlParseFailTest, EveryFailedAllocationFailsCleanly) {
    const char* texts[] = {
        "SELECT a, b + 1 FROM o.t x, u WHERE NOT a = 1 AND b = SUM(DISTINCT c) OR d = DATE('1/2/3')",
        "UPDATE o.t SET a = 1, b = NULL WHERE c = 'x'",
        "INSERT INTO t (a, b) VALUES (1, -2.5, NULL, 'x')",
        "INSERT INTO t SELECT * FROM u WHERE a = 1",
        "CREATE TABLE o.t (a CHAR(3), b NUMERIC(5,2) NOT NULL)",
        "CREATE UNIQUE INDEX o.i ON o.t (a, b) DESC",
        "DELETE FROM o.t WHERE a = 1 DROP TABLE t CREATE DATABASE 'd'",
    };
    for (const char* text : texts) {
        int succeeded = 0;
        // The n-th allocation is made to fail, with n rising from 1, so each allocation of the
        // parse gets its turn. The first n that still yields a statement ends the loop, so
        // succeeded is 1 at most; 0 means that 199 tries did not get past the parse's allocations.
        for (unsigned n = 1; n < 200 && succeeded == 0; ++n) {
            vennadokTest_failAllocation(n);
            // Starts at -1 so that the 0 expected after a failure must have been written by the
            // parse itself.
            int32_t error = -1;
            SqlStatement* s = sqlParse_statement(text, &error);
            // Switched off right after the parse, before the checks build their messages.
            vennadokTest_failAllocation(0);
            if (s != nullptr) {
                ++succeeded;
            } else {
                EXPECT_EQ(error, 0) << text << " failing allocation " << n;
            }
            // Runs after a failed parse too, so sqlTree_destroy has to accept null.
            sqlTree_destroy(s);
            // Asserts instead of expecting, because one leaked block would upset the comparison
            // with startBlocks in every later round.
            ASSERT_EQ(vennadokTest_liveBlocks(), startBlocks) << text << " failing allocation " << n;
        }
        EXPECT_EQ(succeeded, 1) << text;
    }
}

bool debugOn(void*) { return true; }

TEST_F(SqlParseFailTest, DebugTexts) {
    sqlParseDebug_setSwitch(debugOn, nullptr);
    testing::internal::CaptureStdout();
    parseText("SELECT a FROM");
    parseText("SELECT a FROM t");
    // The statement lives on the stack, so destroying an unknown type must report it without
    // freeing the pointer.
    SqlStatement unknown{};
    unknown.type = 99;
    sqlTree_destroy(&unknown);
    const std::string out = testing::internal::GetCapturedStdout();
    sqlParseDebug_setSwitch(nullptr, nullptr);
    // The first two lines come from the incomplete SELECT and the third from type 99; the valid
    // SELECT between them adds nothing.
    EXPECT_EQ(out, "syntax error\nerror(s) in parsing\ndestroy SQL statement called on unknown type\n");
    // Off: nothing.
    testing::internal::CaptureStdout();
    parseText("SELECT a FROM");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Character routines whose blank test starts a parse of its own, as a
// host call-back might while the lexer runs.
int nestedResult = -1;
std::string nestedDebug;

// Counts '#' as a blank after trying the nested parse, so the outer text reads as if a space stood
// there. Other characters go to the host's own routine.
int reenteringBlank(int c) {
    if (c == '#') {
        int32_t error = -1;
        SqlStatement* s = sqlParse_statement("SELECT x FROM y", &error);
        nestedResult = s == nullptr ? error : 1000;
        sqlTree_destroy(s);
        return 1;
    }
    return sqlCharsHost().isBlank(c);
}

TEST_F(SqlParseFailTest, AParseStartedWhileOneRunsIsRefused) {
    // Starts from a copy of the host's table, so only the blank test differs.
    SqlCharRoutines r = sqlCharsHost();
    r.isBlank = reenteringBlank;
    sqlChars_replace(&r);
    sqlParseDebug_setSwitch(debugOn, nullptr);
    testing::internal::CaptureStdout();
    Parsed p = parseText("SELECT a, b FROM t # WHERE a = 1");
    const std::string out = testing::internal::GetCapturedStdout();
    sqlParseDebug_setSwitch(nullptr, nullptr);
    // Null ends the replacement. This comes before the checks, so a failed expectation cannot
    // leave the re-entering routine in place for later tests.
    sqlChars_replace(nullptr);
    EXPECT_EQ(nestedResult, 0);  // refused, no pending error of its own
    // The message appears exactly once, so this also relies on the blank test seeing '#' a single
    // time.
    EXPECT_EQ(out, "globalStmtObj already has value\n");
    // The running parse went on undisturbed.
    EXPECT_EQ(p.error, 0);
    EXPECT_EQ(p.tree, "SELECT A, B FROM T WHERE A = 1");
}

}  // namespace
