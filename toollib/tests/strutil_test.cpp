// Tests of the string helpers: tables of cases per helper, the name packing
// against the code table computed independently, and the number helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "toollib/errors.h"
#include "toollib/strutil.h"

namespace {

std::string applied(void (*f)(char*), const char* text) {
  char buffer[128];
  std::strcpy(buffer, text);
  f(buffer);
  return buffer;
}

TEST(StrUtilClasses, Characters) {
  EXPECT_TRUE(strUtil_isBlank(' '));
  EXPECT_TRUE(strUtil_isBlank('\t'));
  EXPECT_FALSE(strUtil_isBlank('\n'));
  EXPECT_TRUE(strUtil_isIdentChar('_'));
  EXPECT_TRUE(strUtil_isIdentChar('9'));
  EXPECT_FALSE(strUtil_isIdentStart('9'));
  EXPECT_TRUE(strUtil_isIdentStart('q'));
  EXPECT_FALSE(strUtil_isIdentChar('-'));
  EXPECT_FALSE(strUtil_isIdentChar(0xE9));
}

TEST(StrUtilEdit, TrimmingAndCapitals) {
  struct Case {
    void (*f)(char*);
    const char* in;
    const char* out;
  } cases[] = {
      {strUtil_trimRight, "  a b \t ", "  a b"},
      {strUtil_trimBlanks, " \t a b \t", "a b"},
      {strUtil_trimBlanks, "\na\n", "\na\n"},
      {strUtil_trim, "\n\t a b \r\n", "a b"},
      {strUtil_trim, "   ", ""},
      {strUtil_removeWhiteSpace, " a\tb\nc\rd ", "abcd"},
      {strUtil_capitalizeWords, "hELLO wORLD\tx", "Hello World\tX"},
  };
  for (const Case& c : cases) EXPECT_EQ(applied(c.f, c.in), c.out) << c.in;
}

TEST(StrUtilNumbers, Commas) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"1234567", "1,234,567"}, {"-123", "-123"}, {"+1234", "+1,234"}, {"12", "12"},
               {"123456", "123,456"},    {"", ""},         {"-", "-"}};
  for (const Case& c : cases) {
    char out[32];
    EXPECT_EQ(strUtil_insertCommas(out, sizeof out, c.in), 0);
    EXPECT_STREQ(out, c.out);
    char back[32];
    strUtil_removeCommas(back, out);
    EXPECT_STREQ(back, c.in);
  }
  char small[9];
  EXPECT_EQ(strUtil_insertCommas(small, sizeof small, "1234567"), TOOL_EMPTY);  // needs 10 bytes
}

TEST(StrUtilNumbers, IncrementNumber) {
  struct Case {
    const char* in;
    int step;
    const char* out;
    int code;
  } cases[] = {
      {"file09.txt", 1, "file10.txt", 0}, {"a9", 1, "a10", 0},        {"v001", 5, "v006", 0},
      {"7", -2, "5", 0},                  {"x12y34z", 1, "x12y35z", 0}, {"nodigits", 1, "nodigits", TOOL_EMPTY},
      {"n1234567890123456789", 1, "n1234567890123456789", TOOL_EMPTY},
  };
  for (const Case& c : cases) {
    char out[64];
    EXPECT_EQ(strUtil_incrementNumber(out, sizeof out, c.in, c.step), c.code) << c.in;
    EXPECT_STREQ(out, c.out);
  }
  char inPlace[16] = "page99";
  EXPECT_EQ(strUtil_incrementNumber(inPlace, sizeof inPlace, inPlace, 1), 0);
  EXPECT_STREQ(inPlace, "page100");
  char tight[4];
  EXPECT_EQ(strUtil_incrementNumber(tight, sizeof tight, "a99", 1), TOOL_EMPTY);
}

TEST(StrUtilNumbers, StripZerosKeepsIntegerZeros) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"100", "100"}, {"1.500", "1.5"}, {"2.000", "2"}, {"0.0", "0"},
               {"0", "0"},     {"10.10", "10.1"}, {"1.5e100", "1.5e100"}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(applied(strUtil_stripZeros, c.in), c.out) << c.in;
}

TEST(StrUtilCompare, EqualityPrefixesAndCase) {
  EXPECT_TRUE(strUtil_equal("abc", "abc"));
  EXPECT_FALSE(strUtil_equal("abc", "abcd"));
  EXPECT_EQ(strUtil_commonPrefix("abcx", "abcy"), 3);
  EXPECT_EQ(strUtil_commonPrefix("", "a"), 0);
  EXPECT_TRUE(strUtil_isPrefix("ab", "abc"));
  EXPECT_FALSE(strUtil_isPrefix("abc", "ab"));
  EXPECT_TRUE(strUtil_isPrefix("", "ab"));
  EXPECT_EQ(strUtil_compareNoCase("HeLLo", "hello", 5), 0);
  EXPECT_EQ(strUtil_compareNoCase("abc", "abd", 2), 0);
  EXPECT_EQ(strUtil_compareNoCase("abc", "ABD", 3), -1);
  EXPECT_EQ(strUtil_compareNoCase("b", "A", 1), 1);
  EXPECT_EQ(strUtil_compareNoCase("ab", "abc", 5), -1);
  const char* text = "Find the Needle here";
  EXPECT_EQ(strUtil_find(text, "Needle"), text + 9);
  EXPECT_EQ(strUtil_find(text, "needle"), nullptr);
  EXPECT_EQ(strUtil_findNoCase(text, "nEEDLE"), text + 9);
  EXPECT_EQ(strUtil_findNoCase(text, "absent"), nullptr);
  EXPECT_EQ(strUtil_findNoCase(text, ""), text);
}

TEST(StrUtilScan, SkipSplitCutCopy) {
  const char* text = " \t x";
  EXPECT_EQ(strUtil_skipBlanks(text), text + 3);
  EXPECT_EQ(strUtil_skipSpace("\n\r y") + 0, std::string("y"));
  EXPECT_EQ(*strUtil_end(text), '\0');

  char list[] = "a,b,,c";
  char* cursor = list;
  char* word = nullptr;
  std::string words;
  while (*cursor) {
    strUtil_splitAt(&word, &cursor, ',');
    words += std::string("[") + word + "]";
  }
  EXPECT_EQ(words, "[a][b][][c]");

  char pair[] = "key=value";
  EXPECT_STREQ(strUtil_cutAt(pair, '='), "value");
  EXPECT_STREQ(pair, "key");
  char none[] = "plain";
  EXPECT_EQ(strUtil_cutAt(none, '='), none + 5);

  const char* source = "abc;def";
  const char* at = source;
  char out[16];
  strUtil_copyUpTo(out, &at, source + 3);
  EXPECT_STREQ(out, "abc");
  EXPECT_EQ(at, source + 4);
  strUtil_copyUpTo(out, &at, source + 7);  // up to the NUL: the cursor stays on it
  EXPECT_STREQ(out, "def");
  EXPECT_EQ(at, source + 7);
  strUtil_copyUpTo(out, &at, source + 2);  // an end before the cursor
  EXPECT_STREQ(out, "");
  EXPECT_EQ(at, source + 7);
}

TEST(StrUtilAbbreviation, WordByWordPrefixes) {
  struct Case {
    const char* text;
    const char* abbreviation;
    int result;
  } cases[] = {
      {"Set Level Active", "se l a", 1}, {"set level", "set level active", 0}, {"  show all  ", "SH", 1},
      {"delete", "del x", 0},            {"copy file", "cop fil", 1},          {"copy", "cx", 0},
  };
  for (const Case& c : cases) {
    char text[64], abbreviation[64];
    std::strcpy(text, c.text);
    std::strcpy(abbreviation, c.abbreviation);
    EXPECT_EQ(strUtil_matchAbbreviation(text, abbreviation), c.result) << c.text << " / " << c.abbreviation;
  }
}

// The code table written out independently of the packing code.
int codeOf(char c) {
  const char* table = " ABCDEFGHIJKLMNOPQRSTUVWXYZ$._0123456789";
  const char* at = c ? std::strchr(table, c) : nullptr;
  return at && c != ' ' ? static_cast<int>(at - table) : 0;
}

TEST(StrUtilPackName, AgainstTheCodeTable) {
  uint16_t words[8] = {};
  EXPECT_EQ(strUtil_packName(3, "ABC", words), 1);
  EXPECT_EQ(words[0], 1 * 1600 + 2 * 40 + 3);
  const char* name = "MY_PROG.R$9z";
  int n = static_cast<int>(std::strlen(name));
  ASSERT_EQ(strUtil_packName(n, name, words), (n + 2) / 3);
  for (int w = 0; w < (n + 2) / 3; ++w) {
    int expected = 0;
    for (int k = 0; k < 3; ++k) expected = expected * 40 + (w * 3 + k < n ? codeOf(name[w * 3 + k]) : 0);
    EXPECT_EQ(words[w], expected) << w;
  }
  // A partial last word is filled with code 0, which unpacks as a blank.
  EXPECT_EQ(strUtil_packName(4, "ABCD", words), 2);
  EXPECT_EQ(words[1], 4 * 1600);
  char out[16];
  EXPECT_EQ(strUtil_unpackName(4, words, out), 6);
  EXPECT_STREQ(out, "ABCD  ");
  // Characters outside the table become blanks on the way back.
  strUtil_packName(n, name, words);
  strUtil_unpackName(n, words, out);
  EXPECT_STREQ(out, "MY_PROG.R$9 ");
  uint16_t junk[1] = {0xFFFF};
  EXPECT_EQ(strUtil_unpackName(1, junk, out), 3);
  EXPECT_EQ(strUtil_packName(0, "A", words), 0);
}

}  // namespace
