// Constant expressions: the leaf values, the unsigned rules, 32-bit wrapping
// arithmetic, casts, the error cases, and a differential test against a
// reference evaluator with explicit 32-bit semantics.
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lang_fixture.h"

using namespace quarctest;

namespace {

struct Case {
  const char* text;
  char kind;       // 'l' long, 'u' unsigned long, 'd' double, 'e' error
  uint32_t bits;   // integers
  double real;     // doubles
};

void runCases(const std::vector<Case>& cases) {
  ScratchDir dir;
  std::vector<std::string> texts;
  for (const Case& c : cases) texts.push_back(c.text);
  std::string messages;
  std::vector<ExprValue> values = evaluate(dir, texts, &messages);
  ASSERT_EQ(values.size(), cases.size()) << messages;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const ExprValue& v = values[i];
    if (c.kind == 'e') {
      EXPECT_TRUE(v.isError) << c.text;
      continue;
    }
    ASSERT_FALSE(v.isError) << c.text << "\n" << messages;
    if (c.kind == 'd') {
      EXPECT_TRUE(v.isDouble) << c.text;
      EXPECT_EQ(v.real, c.real) << c.text;
    } else {
      EXPECT_FALSE(v.isDouble) << c.text;
      EXPECT_EQ(v.isUnsigned, c.kind == 'u') << c.text;
      EXPECT_EQ(v.bits, c.bits) << c.text;
    }
  }
}

TEST(QuarcExpressions, LeavesAndUnsignedRules) {
  runCases({
      {"0xFFFFFFFF", 'u', 0xFFFFFFFFu, 0},
      {"2147483647", 'l', 2147483647u, 0},
      {"2147483648", 'u', 0x80000000u, 0},
      {"-1", 'l', 0xFFFFFFFFu, 0},
      {"10u", 'u', 10, 0},
      {"017", 'l', 15, 0},
      {"0x1fUL", 'u', 31, 0},
      {"4294967296", 'l', 0, 0},  // accumulated in 32 bits
      {"'a'", 'l', 97, 0},
      {"'ab'", 'l', 0x6162, 0},
      {"'\\xff'", 'l', 0xFFFFFFFFu, 0},
      {"'\\377'", 'l', 0xFFFFFFFFu, 0},
      {"'\\n'", 'l', 10, 0},
      {"'\\x'", 'l', 'x', 0},
      {"'\\q'", 'l', 'q', 0},
      {"'\\19'", 'l', 17, 0},  // 8 and 9 count with their own value: 1*8+9
      {"'\\xffa'", 'l', 0xFFFFFF61u, 0},
      {"1.5", 'd', 0, 1.5},
      {"sizeof(double)", 'l', 8, 0},
      {"sizeof(unsigned short)", 'l', 2, 0},
      {"sizeof \"abc\"", 'l', 4, 0},
      {"sizeof(char[3][5])", 'l', 15, 0},
  });
}

TEST(QuarcExpressions, FoldingArithmetic) {
  runCases({
      {"10 / 3", 'l', 3, 0},
      {"-7 / 2", 'l', static_cast<uint32_t>(-3), 0},
      {"-7 % 2", 'l', static_cast<uint32_t>(-1), 0},
      {"1u - 2", 'u', 4294967295u, 0},
      {"1 << 33", 'l', 2, 0},
      {"-16 >> 2", 'l', static_cast<uint32_t>(-4), 0},
      {"0x80000000 >> 4", 'u', 0x08000000u, 0},
      {"1 << -1", 'l', 0x80000000u, 0},
      {"2147483647 + 1", 'l', 0x80000000u, 0},
      {"65536 * 65536", 'l', 0, 0},
      {"-1 < 0u", 'l', 0, 0},
      {"-1 < 0", 'l', 1, 0},
      {"(-2147483647 - 1) / -1", 'l', 0x80000000u, 0},
      {"(-2147483647 - 1) % -1", 'l', 0, 0},
      {"3 > 2 ? 7 : 8u", 'u', 7, 0},
      {"0 ? 1 : 2 ? 3 : 4", 'l', 3, 0},
      {"1, 2, 3", 'l', 3, 0},
      {"!5 + !0 + ~0", 'l', 0, 0},
      {"1 || 1 / 1", 'l', 1, 0},
      {"6 & 3 | 8 ^ 1", 'l', 11, 0},
      {"1.5 * 2", 'd', 0, 3.0},
      {"1 / 2.0", 'd', 0, 0.5},
      {"-1.5", 'd', 0, -1.5},
      {"(long)2.9", 'l', 2, 0},
      {"(long)-2.9", 'l', static_cast<uint32_t>(-2), 0},
      {"(char)300", 'l', 44, 0},
      {"(unsigned char)-1", 'u', 255, 0},
      {"(short)65535", 'l', 0xFFFFFFFFu, 0},
      {"(unsigned short)-1 + 0", 'l', 65535, 0},
      {"(double)0xFFFFFFFF", 'd', 0, 4294967295.0},
      {"(double)-1", 'd', 0, -1.0},
      // Through 64 bits keeping the low 32.
      {"(long)4294967297.0", 'l', 1, 0},
      {"(unsigned long)-1.0", 'u', 0xFFFFFFFFu, 0},
      // Outside the 64-bit range and NaN: the processor's 0x8000000000000000.
      {"(long)1e30", 'l', 0, 0},
      {"(char)-1e300", 'l', 0, 0},
  });
}

TEST(QuarcExpressions, Errors) {
  ScratchDir dir;
  std::string messages;
  std::vector<ExprValue> v = evaluate(dir,
                                      {"5 / 0", "5 % 0", "1.0 / 0.0", "'abcde'", "1.5 < 2", "~1.5", "1.5 % 2",
                                       "nosuch + 1", "nosuch", ")", "\"s\" + 1"},
                                      &messages);
  ASSERT_EQ(v.size(), 11u);
  for (int i : {0, 1, 2, 4, 5, 6, 7, 8, 10}) EXPECT_TRUE(v[i].isError) << i;
  EXPECT_EQ(messages,
            "expr.r(1): division by zero\n"
            "expr.r(2): division by zero\n"
            "expr.r(3): division by zero\n"
            "expr.r(4): too many characters in constant.\n"
            "expr.r(5): not a constant expression\n"
            "expr.r(6): not an integer constant\n"
            "expr.r(7): operand must be integral\n"
            "expr.r(8): undeclared variable 'nosuch'\n"
            "expr.r(10): expected expression.\n"
            "expr.r(11): Only constant expressions are allowed.\n");
}

TEST(QuarcExpressions, DeepNestingIsAnErrorNotACrash) {
  ScratchDir dir;
  std::string messages;
  const std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
  const std::string unary = std::string(100000, '-') + "1";
  std::vector<ExprValue> v = evaluate(dir, {deep, unary, "((((1))))"}, &messages);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_TRUE(v[0].isError);
  EXPECT_TRUE(v[1].isError);
  EXPECT_EQ(v[2].bits, 1u);
  EXPECT_NE(messages.find("expr.r(1): expression nested too deeply\n"), std::string::npos) << messages;
}

TEST(QuarcExpressions, TypeNamesAndUndeclaredNamesInDeclarations) {
  ScratchDir dir;
  const std::string out = compileInProcess(dir,
                                           "typedef long T;\n"
                                           "typedef char A[N];\n"
                                           "typedef char B[N + 1];\n"
                                           "typedef char C[T];\n");
  EXPECT_EQ(out, "src.r(2): undeclared variable 'N'\nsrc.r(4): 'T' is a type name.\n");
}

// The reference: a random expression with its value computed in 64-bit
// integers wrapped explicitly to 32 bits.
struct Ref {
  std::string text;
  uint32_t bits;
  bool isUnsigned;
  bool divByZero;
};

class Generator {
 public:
  explicit Generator(uint32_t seed) : rng_(seed) {}

  Ref expression(int depth) {
    if (depth == 0 || pick(4) == 0) return leaf();
    const int unary = pick(8);
    if (unary == 0) {
      Ref a = expression(depth - 1);
      return {"-(" + a.text + ")", 0u - a.bits, a.isUnsigned, a.divByZero};
    }
    if (unary == 1) {
      Ref a = expression(depth - 1);
      return {"~(" + a.text + ")", ~a.bits, a.isUnsigned, a.divByZero};
    }
    if (unary == 2) {
      Ref a = expression(depth - 1);
      return {"!(" + a.text + ")", a.bits == 0 ? 1u : 0u, false, a.divByZero};
    }
    static const char* const ops[] = {"+", "-", "*", "/", "%", "<<", ">>", "&", "|", "^",
                                      "<", ">", "<=", ">=", "==", "!=", "&&", "||"};
    const std::string op = ops[pick(18)];
    Ref a = expression(depth - 1), b = expression(depth - 1);
    Ref r{"(" + a.text + ") " + op + " (" + b.text + ")", 0, a.isUnsigned || b.isUnsigned,
          a.divByZero || b.divByZero};
    const uint32_t x = a.bits, y = b.bits;
    const int32_t sx = static_cast<int32_t>(x), sy = static_cast<int32_t>(y);
    const bool u = r.isUnsigned;
    auto truth = [&](bool t) {
      r.isUnsigned = false;
      return t ? 1u : 0u;
    };
    if (op == "+") r.bits = static_cast<uint32_t>((uint64_t{x} + y) & 0xFFFFFFFFu);
    else if (op == "-") r.bits = static_cast<uint32_t>((uint64_t{x} - y) & 0xFFFFFFFFu);
    else if (op == "*") r.bits = static_cast<uint32_t>((uint64_t{x} * y) & 0xFFFFFFFFu);
    else if (op == "/" || op == "%") {
      if (y == 0) {
        r.divByZero = true;
      } else if (u) {
        r.bits = op == "/" ? x / y : x % y;
      } else {
        const int64_t q = int64_t{sx} / int64_t{sy}, m = int64_t{sx} % int64_t{sy};
        r.bits = static_cast<uint32_t>((op == "/" ? q : m) & 0xFFFFFFFF);
      }
    } else if (op == "<<") r.bits = static_cast<uint32_t>((uint64_t{x} << (y % 32)) & 0xFFFFFFFFu);
    else if (op == ">>") r.bits = u ? x >> (y % 32) : static_cast<uint32_t>(static_cast<int64_t>(sx) >> (y % 32));
    else if (op == "&") r.bits = x & y;
    else if (op == "|") r.bits = x | y;
    else if (op == "^") r.bits = x ^ y;
    else if (op == "<") r.bits = truth(u ? x < y : sx < sy);
    else if (op == ">") r.bits = truth(u ? x > y : sx > sy);
    else if (op == "<=") r.bits = truth(u ? x <= y : sx <= sy);
    else if (op == ">=") r.bits = truth(u ? x >= y : sx >= sy);
    else if (op == "==") r.bits = truth(x == y);
    else if (op == "!=") r.bits = truth(x != y);
    else if (op == "&&") r.bits = truth(x && y);
    else r.bits = truth(x || y);
    return r;
  }

 private:
  int pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }

  Ref leaf() {
    const int kind = pick(5);
    uint32_t v = rng_();
    if (kind == 0) v %= 10;
    if (kind == 1) v %= 40;
    char text[40];
    if (kind == 4) {
      std::snprintf(text, sizeof text, "%uu", static_cast<unsigned>(v));
      return {text, v, true, false};
    }
    std::snprintf(text, sizeof text, kind == 3 ? "0x%X" : "%u", static_cast<unsigned>(v));
    return {text, v, static_cast<int32_t>(v) < 0, false};
  }

  std::mt19937 rng_;
};

TEST(QuarcExpressions, AgreeWithAReferenceOnRandomExpressions) {
  Generator g(20261231);
  std::vector<Ref> refs;
  std::vector<std::string> texts;
  // A division by zero is an error; the error limit lets only a few through.
  int zeroDivisions = 0;
  while (refs.size() < 3000) {
    Ref r = g.expression(4);
    if (r.divByZero && ++zeroDivisions > 20) continue;
    refs.push_back(r);
    texts.push_back(r.text);
  }
  ScratchDir dir;
  std::vector<ExprValue> values = evaluate(dir, texts);
  ASSERT_EQ(values.size(), refs.size());
  int compared = 0;
  for (size_t i = 0; i < refs.size(); ++i) {
    if (refs[i].divByZero) {
      EXPECT_TRUE(values[i].isError) << refs[i].text;
      continue;
    }
    ASSERT_FALSE(values[i].isError) << refs[i].text;
    EXPECT_EQ(values[i].bits, refs[i].bits) << refs[i].text;
    EXPECT_EQ(values[i].isUnsigned, refs[i].isUnsigned) << refs[i].text;
    ++compared;
  }
  EXPECT_GT(compared, 2000);
}

}  // namespace
