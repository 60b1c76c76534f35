// The preprocessor: includes and their search, once-only files, macros with
// arguments and pasting, conditionals, predefined macros, directives, line
// ends, and the mends for bad input.
#include <gtest/gtest.h>

#include "compiler_fixture.h"

using namespace quarctest;

namespace {

struct Case {
  const char* name;
  const char* source;
  const char* tokens;  // the scanned tokens joined by blanks
  const char* output;  // messages printed while scanning
};

void runCases(const ScratchDir& dir, const std::vector<Case>& cases, const std::vector<std::string>& options = {}) {
  for (const Case& c : cases) {
    ScanResult r = scanText(dir, c.source, options);
    EXPECT_EQ(r.joined(), c.tokens) << c.name;
    EXPECT_EQ(r.output, c.output) << c.name;
  }
}

TEST(QuarcPreprocessor, Macros) {
  ScratchDir dir;
  runCases(dir, {
      {"object", "#define A 1\nA A", "1 1", ""},
      {"function", "#define F(a, b) (a - b)\nF(x, 2)", "( x - 2 )", ""},
      {"nested call", "#define F(a) [a]\n#define G(b) F(b) F(z)\nG(y)", "[ y ] [ z ]", ""},
      // Arguments are read when their names are met in the body, while the
      // macro is still being expanded: a call of the same macro inside them
      // stays as it is (C would expand it first).
      {"own name inside an argument", "#define F(a) [a]\n#define G(b) F(b)\nG(F(1))", "[ F ( 1 ) ]", ""},
      {"argument with parens and commas", "#define F(a,b) a|b\nF((1,2), \"x,y\")", "( 1 comma 2 ) | \"x,y\"", ""},
      {"self reference ends", "#define A A\n#define B x B y\nA B", "A x B y", ""},
      {"mutual reference ends", "#define A B\n#define B A\nA", "A", ""},
      {"name at the end of a body", "#define F(x) x\nF(1) F(q)", "1 q", ""},
      {"function macro named by a body", "#define G F\n#define F(x) <x>\nG(3)", "< 3 >", ""},
      {"empty parameter list", "#define E() e\nE()", "e", ""},
      {"keyword as macro", "#define char long\nchar", "long", ""},
      {"same body twice is silent", "#define A 1\n#define A 1\nA", "1", ""},
      {"redefinition warns", "#define A 1\n\n#define A 2\nA",
       "2", "src.r(3) : warning: macro A previously defined as 1.\n"},
      {"undef", "#define A 1\n#undef A\nA", "A", ""},
      {"undef of a fixed macro", "#undef __FILE__\n#undef resource\nresource", "resource",
       "src.r(1): __FILE__ cannot be undef'ed\n"},
      {"too many arguments", "#define F(a) a\nF(1,2)", "1", "src.r(2): too many arguments to macro\n"},
      {"not enough arguments", "#define F(a,b) a b\nF(1)", "1 b", "src.r(2): not enough arguments to macro\n"},
      {"no arguments", "#define F(a) a\nF;", "a ;", "src.r(2): expected macro arguments\n\n"},
      {"illegal parameter text", "#define F(a+b) a\nF", "F", "src.r(1): illegal macro argument\n"},
      {"bad parameter name", "#define F(1a) x\nF(2)", "x", "bad at 1a: src.r(2): bad argument name\n"},
      {"continued definition", "#define L 1 + \\\n 2\nL __LINE__", "1 + 2 3", ""},
      {"comment in a definition", "#define A 1 /* c */ + 2 // d\nA", "1 + 2", ""},
  });
}

TEST(QuarcPreprocessor, Pasting) {
  ScratchDir dir;
  runCases(dir, {
      {"argument and name", "#define CAT(a,b) a##b\nCAT(x,1) CAT(ab,cd)", "x1 abcd", ""},
      {"white space around", "#define CAT(a,b) a ## b\nCAT( p , q )", "pq", ""},
      {"pasted name expands", "#define x1 one\n#define CAT(a,b) a##b\nCAT(x,1)", "one", ""},
      {"three names", "#define J(a,b,c) a##b##c\nJ(u,v,w)", "uvw", ""},
      {"plain names", "#define P pre##fix\nP", "prefix", ""},
      {"outside a body", "a ## b", "a ## b", "src.r(1): Incorrect use of ##.\n"},
      {"mark inside an argument", "#define CAT(a,b) a##b\nCAT(x\x01x, y)", "xxy", ""},
  });
}

TEST(QuarcPreprocessor, Conditionals) {
  ScratchDir dir;
  runCases(dir, {
      {"if and else", "#if 1\na\n#else\nb\n#endif\n#if 0\nc\n#else\nd\n#endif", "a d", ""},
      {"elif", "#if 0\na\n#elif 2 > 1\nb\n#elif 1\nc\n#else\nd\n#endif", "b", ""},
      {"nested skip", "#if 0\n#if 1\nx\n#else\ny\n#endif\nz\n#endif\nw", "w", ""},
      {"macro expressions", "#define Y 2\n#define X (Y+1)\n#if X == 3\nok\n#endif", "ok", ""},
      {"defined and undefined names", "#define A\n#if defined(A) && B\nno\n#else\nyes\n#endif", "yes", ""},
      {"defined needs parentheses", "#define A\n#if defined A\nno\n#endif\nz", "z",
       "src.r(2): expected (, got IDENT\n"},
      {"ifdef and ifndef", "#define A\n#ifdef A\na\n#endif\n#ifndef A\nb\n#endif\n#ifndef Q\nq\n#endif", "a q", ""},
      {"function macro in if", "#define F(x) x\n#if F\nno\n#endif\nz", "z",
       "src.r(2): expansion of macro arguments not allowed here.\n"},
      {"self-referring macro is 0 inside itself", "#define X X+1\n#if X == 1\nok\n#endif", "ok", ""},
      {"mutual reference", "#define P Q\n#define Q P\n#if P\nno\n#else\nyes\n#endif", "yes", ""},
      {"unsigned and wrapping", "#if -1 > 0u && (0x7fffffff + 1) < 0 && (1 << 33) == 2\nok\n#endif", "ok", ""},
      {"character constants", "#if 'ab' == 0x6162 && '\\xff' == -1\nok\n#endif", "ok", ""},
      {"five characters", "#if 'abcde'\n#endif\nz", "z", "src.r(1): too many characters in constant.\n"},
      {"line numbers stop at the largest", "#line 2147483646\n\n\n#if __LINE__ == 2147483647\nok\n#endif", "ok", ""},
      {"division by zero", "#if 1 / 0\nno\n#endif\nz", "z", "src.r(1): division by zero\n"},
      {"not an expression", "#if\nno\n#endif\nz", "z", "src.r(1): expected expression.\n"},
      {"indented directives", "  #  define A 5\n\t#if A == 5\n  ok\n   #endif", "ok", ""},
      {"hash after text is no directive", "a # define B 1\nB", "a define B 1 B",
       "src.r(1): illegal character '#' (35)\n"},
  });
}

TEST(QuarcPreprocessor, Directives) {
  ScratchDir dir;
  runCases(dir, {
      {"line", "a\n#line 100\n__LINE__\n#line 7 \"other.r\"\n__LINE__ __FILE__", "a 100 7 \"other.r\"", ""},
      {"bad line", "#line x\n#line 5 name\n", "", "src.r(1): bad #line syntax\nsrc.r(2): bad #line syntax\n"},
      {"error", "#error custom text\n", "", "src.r(1): custom text\n"},
      {"ident and pragma", "#ident \"v1\"\n#pragma anything\nz", "z", "src.r(2) : warning: pragma not recognized.\n"},
      {"unknown", "#frobnicate x\n", "", "src.r(1): bad preprocessor command 'frobnicate'\n"},
      {"end of file byte", "a\x1A b\n", "a", ""},
      {"predefined", "resource winNT win32 _VISCXX _X86_ _MSC_VER", "( 1 ) ( 1 ) ( 1 ) ( 1 ) ( 1 ) ( 900 )", ""},
      {"comment hides a directive", "/* x\n#error no\n*/ y", "y", ""},
      {"comment then hash on a line", "/* x\n y */ #define Z 1\nZ", "define Z 1 Z",
       "src.r(2): illegal character '#' (35)\n"},
  });
}

TEST(QuarcPreprocessor, CrLfSourcesBehaveLikeLf) {
  ScratchDir dir;
  const std::string lf = "#define F(a, \\\n b) a b\n#if 1\nF(x, y) __LINE__ \"s\"\n#endif\n/* c\n */ z __LINE__\n";
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  ScanResult a = scanText(dir, lf, {}, "lf.r");
  ScanResult b = scanText(dir, crlf, {}, "crlf.r");
  EXPECT_EQ(a.joined(), "x y 4 \"s\" z 7");
  EXPECT_EQ(b.joined(), a.joined());
  EXPECT_EQ(b.output, a.output);
}

TEST(QuarcPreprocessor, DateAndTimeHaveTheirForms) {
  ScratchDir dir;
  ScanResult r = scanText(dir, "__DATE__ __TIME__");
  ASSERT_EQ(r.tokens.size(), 2u);
  EXPECT_EQ(r.tokens[0].text.size(), 11u) << r.tokens[0].text;
  EXPECT_EQ(r.tokens[1].text.size(), 8u) << r.tokens[1].text;
  EXPECT_EQ(r.tokens[1].text[2], ':');
}

TEST(QuarcPreprocessor, Includes) {
  ScratchDir dir;
  dir.write("sub/local.h", "local_sub\n#include \"sibling.h\"\n");
  dir.write("sub/sibling.h", "sibling\n");
  dir.write("sibling.h", "wrong_sibling\n");
  dir.write("i1/both.h", "from_i1\n");
  dir.write("i2/both.h", "from_i2\n");
  dir.write("i2/only2.h", "only2\n");
  dir.write("once.h", "once\n");
  dir.write("back/slash.h", "slashed\n");
  dir.write("eof.h", "before\n\x1A hidden\n");
  const std::string i1 = "-i" + dir.file("i1"), i2 = "-i" + dir.file("i2");
  runCases(dir, {
      {"quoted: current directory first", "#include \"sub/local.h\"\nend", "local_sub sibling end", ""},
      {"angle: include directories in order", "#include <both.h>\n#include <only2.h>", "from_i1 only2", ""},
      {"once only", "#include \"once.h\"\n#include \"once.h\"\n#import \"once.h\"", "once", ""},
      {"backslash works as slash", "#include \"back\\slash.h\"", "slashed", ""},
      {"missing", "#include \"nothere.h\"\nz", "z",
       "src.r(1): can't open #include file nothere.h\nsrc.r(1): No such file or directory\n"},
      {"angle is not searched in the current directory", "#include <once.h>\nz", "z",
       "src.r(1): can't open #include file once.h\nsrc.r(1): No such file or directory\n"},
      {"bad syntax", "#include once.h\n#include <>\nz", "z",
       "src.r(1): bad #include syntax\nsrc.r(2): bad #include syntax\n"},
      {"lines go on after the include", "#include \"once.h\"\n__LINE__", "once 2", ""},
      {"end of file byte ends the include only", "#include \"eof.h\"\nafter", "before after", ""},
  }, {i1, i2});
  ScanResult again = scanText(dir, "#include \"once.h\"\n#import \"once.h\"", {"-zi"});
  EXPECT_EQ(again.joined(), "once once");
  ScanResult absolute = scanText(dir, "#include \"" + dir.file("once.h") + "\"");
  EXPECT_EQ(absolute.joined(), "once");
}

TEST(QuarcPreprocessor, IncludeNestingIsLimited) {
  ScratchDir dir;
  dir.write("self.h", "s\n#include \"self.h\"\n");
  ScanResult r = scanText(dir, "#include \"self.h\"\nend", {"-zi"});
  EXPECT_EQ(r.tokens.size(), 201u);
  EXPECT_EQ(r.tokens.back().text, "end");
  EXPECT_EQ(r.output, "self.h(2): #include nested too deeply (more than 200 files)\n");
}

TEST(QuarcPreprocessor, EndOfFileInsideFalseBranchIsFatal) {
  ScratchDir dir;
  dir.write("open.r", "#if 0\nx\n");
  RunResult r = runQuarc({"open.r"}, dir.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "open.r(3): unexpected end of file\n");
  EXPECT_FALSE(dir.exists("open.rsc"));
}

TEST(QuarcPreprocessor, LongMacroBodyIsAnErrorNotAnOverrun) {
  ScratchDir dir;
  ScanResult r = scanText(dir, "#define BIG " + std::string(9000, 'a') + "\nBIG");
  EXPECT_EQ(r.output, "src.r(1): text too long (9000 bytes, at most 8175)\n");
  ASSERT_EQ(r.tokens.size(), 1u);
  EXPECT_EQ(r.tokens[0].text.size(), 8175u);
}

}  // namespace
