// Type descriptors of CREATE TABLE columns: defaults, the allowed widths
// and decimals, and the types that are refused.
#include "sql_test_support.h"

namespace {

using SqlTypeTest = SqlParseTest;

// One column type as written in SQL, with the descriptor expected for it.
struct TypeCase {
    const char* type;
    int32_t code, width, decimals;
};

// Covers both ends of the ranges and the defaults. Without a width CHAR gets 1, NUMERIC 20 and
// DECIMAL 19; a width without decimals means 0 decimals, so NUMERIC(1) gives 1 and 0.
TEST_F(SqlTypeTest, AcceptedTypes) {
    const TypeCase cases[] = {
        {"CHAR", 264, 1, 0},          {"CHARACTER", 264, 1, 0},      {"CHAR(254)", 264, 254, 0},
        {"CHAR(1)", 264, 1, 0},       {"NUMERIC", 353, 20, 0},       {"NUMERIC(20,18)", 353, 20, 18},
        {"NUMERIC(1)", 353, 1, 0},    {"NUMERIC(5, 0)", 353, 5, 0},  {"DECIMAL", 272, 19, 0},
        {"DEC(19,18)", 272, 19, 18},  {"DECIMAL(7,2)", 272, 7, 2},   {"INTEGER", 346, 11, 0},
        {"INT", 346, 11, 0},          {"SMALLINT", 354, 6, 0},       {"REAL", 347, 20, 18},
        {"DOUBLE_PRECISION", 355, 20, 18}, {"DATE", 350, 8, 0},      {"LOGICAL", 357, 1, 0},
    };
    for (const TypeCase& c : cases) {
        int32_t error = -1;
        SqlStatement* s = sqlParse_statement((std::string("CREATE TABLE t (a ") + c.type + ")").c_str(), &error);
        ASSERT_NE(s, nullptr) << c.type;
        ASSERT_EQ(s->createTable->count, 1);
        const SqlTypeDesc& d = s->createTable->columns[0]->type;
        EXPECT_EQ(d.type, c.code) << c.type;
        EXPECT_EQ(d.width, c.width) << c.type;
        EXPECT_EQ(d.decimals, c.decimals) << c.type;
        // NOT NULL was not written, so the column accepts NULL.
        EXPECT_EQ(s->createTable->columns[0]->acceptsNull, 1);
        sqlTree_destroy(s);
    }
}

// Widths run from 1 to 254 for CHAR, 19 for DECIMAL and 20 for NUMERIC, with at most 18 decimals.
// The bad column stands second, after a column that is already built, so the fixture also checks
// that a refused statement frees its finished parts.
TEST_F(SqlTypeTest, BadPrecisionOrScale) {
    for (const char* type : {"CHAR(255)", "CHAR(0)", "DECIMAL(20)", "DECIMAL(5,19)", "NUMERIC(21)",
                             "NUMERIC(0)", "NUMERIC(20,19)", "DECIMAL(0,0)", "CHAR(99999999999999)"}) {
        Parsed p = parseText(std::string("CREATE TABLE t (a INTEGER, b ") + type + ", c DATE)");
        EXPECT_EQ(p.tree, "<none>") << type;
        EXPECT_EQ(p.error, 2003) << type;
        EXPECT_EQ(p.message, "Bad precision or scale for type.") << type;
    }
    // The types without a width take none.
    for (const char* type : {"INTEGER(5)", "DATE(8)", "CHAR(5,1)", "LOGICAL(1)", "STRING"}) {
        // These fail in the grammar and not in the range check: the error number is the same 2003,
        // and only the message tells the two apart.
        Parsed p = parseText(std::string("CREATE TABLE t (b ") + type + ")");
        EXPECT_EQ(p.error, 2003) << type;
        EXPECT_EQ(p.message, "syntax error") << type;
    }
}

}  // namespace
