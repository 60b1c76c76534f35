// The SQL lexer: keywords in any case, identifiers, literals with their
// values, operators, comments, and the tokens it refuses.
#include "sql_lex.h"
#include "sql_test_support.h"
#include "sql_tokens.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

struct Token {
    int code;
    std::string text;
    int64_t integer = 0;
};

std::vector<Token> lex(const std::string& text) {
    std::vector<Token> out;
    EXPECT_TRUE(sqlLex_setText(text.c_str()));
    for (int i = 0; i < 1000; ++i) {
        SqlTokenValue v{};
        const int code = sqlLex_next(&v);
        out.push_back({code, v.text != nullptr ? v.text : "", v.integer});
        if (code == 0 || code == SQL_SQLYYUNDEF) break;
    }
    sqlLex_release();
    return out;
}

int firstCode(const std::string& text) { return lex(text).front().code; }

// Every other letter raised, the rest lowered: "sElEcT".
std::string mixedCase(const std::string& word) {
    std::string s = word;
    for (size_t i = 0; i < s.size(); ++i) {
        s[i] = static_cast<char>(i % 2 ? std::toupper(s[i]) : std::tolower(s[i]));
    }
    return s;
}

using SqlLexTest = SqlParseTest;

TEST_F(SqlLexTest, EveryKeywordInAnyCase) {
    // The 89 keywords and their codes, written out independently of the lexer.
    const std::pair<const char*, int> keywords[] = {
        {"ALL", 257}, {"AND", 322}, {"ANY", 258}, {"AS", 259}, {"ASC", 260}, {"AUTHORIZATION", 261},
        {"BETWEEN", 262}, {"BY", 263}, {"CHAR", 264}, {"CHARACTER", 264}, {"CHECK", 265},
        {"CLOSE", 266}, {"COMMIT", 267}, {"COBOL", 268}, {"CREATE", 269}, {"CURRENT", 270},
        {"CURSOR", 271}, {"DECIMAL", 272}, {"DEC", 272}, {"DECLARE", 273}, {"DELETE", 274},
        {"DESC", 275}, {"DISTINCT", 276}, {"DOUBLE_PRECISION", 355}, {"DROP", 358},
        {"ESCAPE", 277}, {"EXISTS", 278}, {"FETCH", 279}, {"FOR", 280}, {"FORTRAN", 281},
        {"FROM", 282}, {"GRANT", 283}, {"GROUP", 284}, {"HAVING", 285}, {"IN", 286},
        {"INDICATOR", 287}, {"INSERT", 288}, {"INTO", 289}, {"IS", 290}, {"LANGUAGE", 291},
        {"LIKE", 292}, {"MODULE", 293}, {"NOT", 324}, {"NULL", 294}, {"NUMERIC", 353},
        {"OF", 295}, {"ON", 296}, {"OPEN", 297}, {"OPTION", 298}, {"OR", 323}, {"ORDER", 299},
        {"PASCAL", 300}, {"PL1", 301}, {"PRIVILEGES", 302}, {"PROCEDURE", 303},
        {"PUBLIC", 304}, {"ROLLBACK", 305}, {"SCHEMA", 306}, {"SELECT", 307}, {"SET", 308},
        {"SMALLINT", 354}, {"SOME", 309}, {"SQLCODE", 310}, {"TABLE", 311}, {"TO", 312},
        {"VALUES", 313}, {"VIEW", 314}, {"UNION", 315}, {"UNIQUE", 316}, {"UPDATE", 317},
        {"USER", 318}, {"WHERE", 319}, {"WITH", 320}, {"WORK", 321}, {"AVG", 337},
        {"MAX", 338}, {"MIN", 339}, {"SUM", 340}, {"COUNT", 341}, {"INTEGER", 346},
        {"INT", 346}, {"REAL", 347}, {"STRING", 348}, {"DATE", 350}, {"TRUE", 351},
        {"FALSE", 352}, {"LOGICAL", 357}, {"INDEX", 359}, {"DATABASE", 360},
    };
    ASSERT_EQ(std::size(keywords), 89u);
    for (const auto& [name, code] : keywords) {
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(c));
        EXPECT_EQ(firstCode(name), code) << name;
        EXPECT_EQ(firstCode(lower), code) << lower;
        EXPECT_EQ(firstCode(mixedCase(name)), code) << mixedCase(name);
    }
    // Near misses are identifiers.
    for (const char* word : {"SELECTS", "CHA", "DOUBLE", "INTEGERS", "x"}) {
        EXPECT_EQ(firstCode(word), 342) << word;
    }
}

TEST_F(SqlLexTest, LiteralsOperatorsAndOtherCharacters) {
    struct Case {
        const char* text;
        int code;
        const char* value;  // token text, or the integer's digits
    };
    const Case cases[] = {
        {"abc_1", 342, "abc_1"}, {"12", 343, "12"}, {"12.", 344, "12."}, {"1.50", 344, "1.50"},
        {"'it''s'", 345, "it's"}, {"''", 345, ""}, {"9223372036854775807", 343, "9223372036854775807"},
        {"4000000000", 343, "4000000000"},
        {"+", 325, ""}, {"-", 326, ""}, {"*", 327, ""}, {"/", 328, ""}, {"=", 331, ""},
        {"<>", 332, ""}, {">", 333, ""}, {"<", 334, ""}, {">=", 335, ""}, {"<=", 336, ""},
        {";", 59, ""}, {"(", 40, ""}, {")", 41, ""}, {",", 44, ""}, {".", 46, ""},
        {"(* x *) abc", 342, "abc"}, {"  \t\n (* a\n (* b *)  c", 342, "c"}, {"", 0, ""},
    };
    for (const Case& c : cases) {
        const std::vector<Token> t = lex(c.text);
        ASSERT_FALSE(t.empty());
        EXPECT_EQ(t[0].code, c.code) << c.text;
        if (c.code == 343) EXPECT_EQ(std::to_string(t[0].integer), c.value) << c.text;
        else EXPECT_EQ(t[0].text, c.value) << c.text;
    }
}

TEST_F(SqlLexTest, ATextOfTokensEndsWithZero) {
    const std::vector<Token> t = lex("SELECT a,b FROM t WHERE x<>1.5 (* note *) AND y>='z'");
    std::vector<int> codes;
    for (const Token& k : t) codes.push_back(k.code);
    EXPECT_EQ(codes, (std::vector<int>{307, 342, 44, 342, 282, 342, 319, 342, 332, 344, 322, 342, 335,
                                       345, 0}));
    // Line feeds are counted as they are skipped.
    ASSERT_TRUE(sqlLex_setText("a\n\nb\n"));
    SqlTokenValue v{};
    while (sqlLex_next(&v) != 0) {
    }
    EXPECT_EQ(sqlLex_line(), 4);
    sqlLex_release();
}

TEST_F(SqlLexTest, RefusedTokens) {
    // An integer beyond 64 bits, a token of 1024 bytes, a comment that never
    // ends: an invalid token, never a wrapped value or a read past the text.
    EXPECT_EQ(firstCode("9223372036854775808"), SQL_SQLYYUNDEF);
    EXPECT_EQ(firstCode("99999999999999999999999"), SQL_SQLYYUNDEF);
    EXPECT_EQ(firstCode(std::string(1024, 'a')), SQL_SQLYYUNDEF);
    EXPECT_EQ(firstCode(std::string(1023, 'a')), 342);
    EXPECT_EQ(firstCode("'" + std::string(1024, 'q') + "'"), SQL_SQLYYUNDEF);
    EXPECT_EQ(firstCode("'" + std::string(1023, 'q') + "'"), 345);
    EXPECT_EQ(firstCode(std::string(1024, '7')), SQL_SQLYYUNDEF);
    EXPECT_EQ(firstCode("(* never closed"), SQL_SQLYYUNDEF);
    EXPECT_EQ(firstCode("(* never closed *"), SQL_SQLYYUNDEF);
    // A string the text ends inside ends the text.
    const std::vector<Token> t = lex("'abc");
    EXPECT_EQ(t[0].code, 0);
    EXPECT_STREQ(sqlLex_problem(), nullptr);  // released with the text
}

TEST_F(SqlLexTest, DoubleByteWordsAndStrings) {
    vennadokTest_setDoubleByte(1);
    // A word that starts with a two-byte character is an identifier from
    // that character on, even when the rest spells a keyword.
    std::vector<Token> t = lex("\x88\xA0SELECT \x88\xA0 a\x88\xA0");
    ASSERT_GE(t.size(), 4u);
    EXPECT_EQ(t[0].code, 342);
    EXPECT_EQ(t[0].text, "\x88\xA0SELECT");
    EXPECT_EQ(t[1].code, 342);
    EXPECT_EQ(t[1].text, "\x88\xA0");
    EXPECT_EQ(t[2].code, 342);
    EXPECT_EQ(t[2].text, "a\x88\xA0");
    // A lead byte before a byte that cannot follow it is a character of
    // one byte: the quote after it still ends the string.
    t = lex("'\x83' x");
    EXPECT_EQ(t[0].code, 345);
    EXPECT_EQ(t[0].text, "\x83");
    EXPECT_EQ(t[1].text, "x");
    // A lead byte at the very end is a character of one byte.
    t = lex("'ab\x88");
    EXPECT_EQ(t[0].code, 0);
    vennadokTest_setDoubleByte(0);
    t = lex("\x88\xA0");
    EXPECT_EQ(t[0].code, 0x88);
}

}  // namespace
