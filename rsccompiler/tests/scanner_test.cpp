// The scanner: token codes and names, constants and their error messages,
// strings, character constants, comments, operators and the token interface.
#include <gtest/gtest.h>

#include "compiler_fixture.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/driver.h"
#include "rsccompiler/preproc.h"
#include "rsccompiler/scanner.h"
#include "rsccompiler/tokens.h"

using namespace quarctest;

namespace {

TEST(QuarcScanner, TokenNamesStandAtTheirCodes) {
  const std::pair<int32_t, const char*> names[] = {
      {1, "char"},      {6, "double"},    {13, "register"},  {22, "resourceclass"}, {39, "default"},
      {40, "*"},        {64, "="},        {68, "comma"},     {75, "..."},           {77, "##"},
      {78, "ERROR"},    {79, "IDENT"},    {83, "LONGCONST"}, {86, "FLOATCONST"},    {89, "SAVE_LEFT"},
      {99, "nativeCode"}, {100, "LONGCONST"}, {102, "LONGCONST"}, {103, "@interface"}, {108, "@end"},
  };
  for (const auto& [code, name] : names) EXPECT_STREQ(rscScan_tokenName(code), name) << code;
}

struct NumberCase {
  const char* source;
  int32_t code;
  const char* message;  // the error line printed, or ""
};

TEST(QuarcScanner, Numbers) {
  const NumberCase cases[] = {
      {"0x1fUL", TOK_LONGCONST_UL, ""},
      {"0x1fLu", TOK_LONGCONST_UL, ""},
      {"017", TOK_LONGCONST, ""},
      {"42L", TOK_LONGCONST_L, ""},
      {"42u", TOK_LONGCONST_U, ""},
      {"1.5", TOK_FLOATCONST, ""},
      {".5e3", TOK_FLOATCONST, ""},
      {"1e+7", TOK_FLOATCONST, ""},
      {"09", TOK_LONGCONST, "src.r(1): 8 or 9 in octal constant\n"},
      {"1.5L", TOK_FLOATCONST, "src.r(1): bad floating point constant\n"},
      {"12abc", TOK_LONGCONST, "src.r(1): bad numeric constant\n"},
      {"0x1G", TOK_LONGCONST, "src.r(1): bad hex constant\n"},
      {"0x", TOK_LONGCONST, "src.r(1): bad hex constant\n"},
      {"1e", TOK_FLOATCONST, "src.r(1): bad floating point constant: exponent expected\n"},
      // The first problem in the order of kinds is the one reported.
      {"1e+q", TOK_FLOATCONST, "src.r(1): bad floating point constant: exponent expected\n"},
      {"089x", TOK_LONGCONST, "src.r(1): 8 or 9 in octal constant\n"},
      {"1.5Lz", TOK_FLOATCONST, "src.r(1): bad numeric constant\n"},
  };
  ScratchDir dir;
  for (const NumberCase& c : cases) {
    ScanResult r = scanText(dir, c.source);
    ASSERT_EQ(r.tokens.size(), 1u) << c.source;
    EXPECT_EQ(r.tokens[0].code, c.code) << c.source;
    EXPECT_EQ(r.tokens[0].text, c.source) << c.source;
    EXPECT_EQ(r.output, c.message) << c.source;
  }
}

TEST(QuarcScanner, KeywordsOperatorsAndCompoundAssignment) {
  ScratchDir dir;
  ScanResult r = scanText(dir, "x <<= 2; a comma b -> c :: d ... e . f >>= g != h && i resourceclass nativeCode");
  const std::vector<std::pair<int32_t, std::string>> expected = {
      {TOK_IDENT, "x"},   {TOK_ASSIGN, "<<="},      {TOK_LONGCONST, "2"}, {TOK_SEMICOLON, ";"},
      {TOK_IDENT, "a"},   {TOK_COMMA, "comma"},     {TOK_IDENT, "b"},     {TOK_ARROW, "->"},
      {TOK_IDENT, "c"},   {TOK_SCOPE, "::"},        {TOK_IDENT, "d"},     {TOK_ELLIPSIS, "..."},
      {TOK_IDENT, "e"},   {TOK_DOT, "."},           {TOK_IDENT, "f"},     {TOK_ASSIGN, ">>="},
      {TOK_IDENT, "g"},   {TOK_NOTEQUAL, "!="},     {TOK_IDENT, "h"},     {TOK_ANDAND, "&&"},
      {TOK_IDENT, "i"},   {TOK_RESOURCECLASS, "resourceclass"}, {TOK_NATIVECODE, "nativeCode"},
  };
  ASSERT_EQ(r.tokens.size(), expected.size()) << r.joined();
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(r.tokens[i].code, expected[i].first) << i;
    EXPECT_EQ(r.tokens[i].text, expected[i].second) << i;
  }
  EXPECT_EQ(r.output, "");
}

TEST(QuarcScanner, StringsJoinAcrossWhiteSpaceAndLines) {
  ScratchDir dir;
  ScanResult r = scanText(dir, "\"a\" \"b\"\n\t\"c\\\"d\" x \"e\" /* no */ \"f\"");
  ASSERT_EQ(r.tokens.size(), 4u) << r.joined();
  EXPECT_EQ(r.tokens[0].code, TOK_STRINGCONST);
  EXPECT_EQ(r.tokens[0].text, "abc\\\"d");
  EXPECT_EQ(r.tokens[2].text, "e");
  EXPECT_EQ(r.tokens[3].text, "f");
}

TEST(QuarcScanner, CharacterConstants) {
  ScratchDir dir;
  ScanResult r = scanText(dir, "'a' 'abcd' '\\'' '\\n'");
  ASSERT_EQ(r.tokens.size(), 4u);
  for (const Token& t : r.tokens) EXPECT_EQ(t.code, TOK_CHARCONST);
  EXPECT_EQ(r.tokens[1].text, "abcd");
  EXPECT_EQ(r.tokens[2].text, "\\'");
}

TEST(QuarcScanner, BadInputIsReportedAndScanningGoesOn) {
  struct Case {
    const char* source;
    const char* output;
    const char* tokens;
  };
  const Case cases[] = {
      {"\"abc\nx", "src.r(2): unterminated string constant\n", "\"abc\" x"},
      {"'ab\nx", "src.r(2): unterminated character constant\n", "'ab' x"},
      {"\"abc", "src.r(1): unterminated string constant\n", "\"abc\""},
      {"a @ b", "src.r(1): illegal character '@' (64)\n", "a b"},
      {"a $ # b", "src.r(1): illegal character '$' (36)\nsrc.r(1): illegal character '#' (35)\n", "a b"},
      {"a .. b", "src.r(1): \"..\" is not valid.\n", "a ... b"},
      {"a ## b", "src.r(1): Incorrect use of ##.\n", "a ## b"},
      {"x /* open\n\n", "src.r 1: unterminated comment\n", "x"},
      {"x // to the end\ny", "", "x y"},
      {"defined(x)", "", "defined ( x )"},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    ScanResult r = scanText(dir, c.source);
    EXPECT_EQ(r.output, c.output) << c.source;
    EXPECT_EQ(r.joined(), c.tokens) << c.source;
  }
}

TEST(QuarcScanner, ExpectAndPushBack) {
  ScratchDir dir;
  const std::string name = dir.write("e.r", "a ; b");
  ::testing::internal::CaptureStdout();
  rscComp_startUp();
  FILE* input = std::fopen(name.c_str(), "r");
  ASSERT_NE(input, nullptr);
  rscPre_startInput(input, "e.r");
  rscScan_nextToken();
  EXPECT_EQ(rscScan_expect(TOK_LPAREN), 1);  // "a" is skipped
  EXPECT_EQ(rscScan_state->token, TOK_SEMICOLON);
  EXPECT_EQ(rscScan_expect(TOK_RPAREN), 1);  // ';' is kept
  EXPECT_EQ(rscScan_state->token, TOK_SEMICOLON);
  EXPECT_EQ(rscScan_expect(TOK_SEMICOLON), 0);
  EXPECT_EQ(rscScan_state->token, TOK_IDENT);
  Symbol* b = rscScan_state->symbol;
  rscScan_pushBack(TOK_STAR, nullptr);
  EXPECT_EQ(rscScan_state->token, TOK_STAR);
  EXPECT_EQ(rscScan_nextToken(), TOK_IDENT);
  EXPECT_EQ(rscScan_state->symbol, b);
  EXPECT_EQ(rscScan_nextToken(), TOK_EOF);
  rscComp_release();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "e.r(1): expected (, got IDENT\ne.r(1): expected ), got ;\n");
}

TEST(QuarcScanner, HugeTokenIsFatal) {
  ScratchDir dir;
  dir.write("big.r", "\"" + std::string(210000, 'x') + "\"\n");
  dir.write("fits.r", "typedef char T[150001];\nresourceclass T 'TEST';\nT 1 = \"" + std::string(150000, 'x') + "\";\n");
  RunResult big = runQuarc({"big.r"}, dir.path());
  EXPECT_EQ(big.exitCode, 1);
  EXPECT_EQ(big.err, "big.r(1): token buffer overflow\n");
  EXPECT_FALSE(dir.exists("big.rsc"));
  EXPECT_EQ(runQuarc({"fits.r"}, dir.path()).exitCode, 0);
}

}  // namespace
