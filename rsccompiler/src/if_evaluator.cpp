// Integer constant expressions of #if lines: precedence climbing over the
// tokens of the scanner, with 32-bit wrapping arithmetic, signed or unsigned
// by the usual conversions.
#include "if_evaluator.h"

#include <cstdint>

#include "literal_values.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/preproc.h"
#include "rsccompiler/scanner.h"
#include "rsccompiler/tokens.h"
#include "toollib/hooks.h"

namespace {

struct Value {
  uint32_t bits;
  bool isUnsigned;
};

constexpr int32_t kNestingMax = 256;
int32_t nesting = 0;

Value longValue(int64_t v) { return {static_cast<uint32_t>(v), false}; }
int32_t asSigned(uint32_t bits) { return static_cast<int32_t>(bits); }

int32_t next() { return rscScan_nextToken(); }

// One level deeper into the expression; false (after the error) when the
// expression nests too deeply for the stack.
bool deeper() {
  if (++nesting <= kNestingMax) return true;
  --nesting;
  rscComp_errorSevere("expression nested too deeply");
  return false;
}
int32_t current() { return rscScan_state->token; }

Value parseComma();
Value parseConditional();

// ')' must close a parenthesis.
void closeParen() {
  if (current() == TOK_RPAREN) {
    next();
    return;
  }
  rscComp_errorSeveref("expected %s, got %s", rscScan_tokenName(TOK_RPAREN), rscScan_tokenName(current()));
}

Value parsePrimary() {
  const int32_t t = current();
  if (t == TOK_LPAREN) {
    next();
    Value v = parseComma();
    closeParen();
    return v;
  }
  if (rscScan_isIntegerConstant(t)) {
    IntegerLiteral lit = rscLit_integerValue(rscScan_text());
    next();
    return {lit.bits, lit.isUnsigned};
  }
  if (t == TOK_CHARCONST) {
    int32_t v = rscLit_charValue(rscScan_text(), rscScan_textLength());
    next();
    return longValue(v);
  }
  if (t == TOK_FLOATCONST || t == TOK_STRINGCONST) {
    toolHook_reportError("not an integer constant");
    next();
    return longValue(0);
  }
  if (t == TOK_PP_DEFINED) {
    next();
    if (current() != TOK_LPAREN) {
      rscComp_errorSeveref("expected %s, got %s", rscScan_tokenName(TOK_LPAREN), rscScan_tokenName(current()));
      return longValue(0);
    }
    next();
    Symbol* symbol = rscScan_state->symbol;  // set for names and keywords only
    int32_t v = 0;
    if (symbol) {
      v = rscPre_isDefined(symbol);
      next();
    } else {
      rscComp_errorSevere("expected expression.");
    }
    closeParen();
    return longValue(v);
  }
  if (t == TOK_IDENT) {
    Symbol* symbol = rscScan_state->symbol;
    int32_t v = rscPre_nameValue(symbol);
    next();
    return longValue(v);
  }
  rscComp_errorSevere("expected expression.");
  if (t != TOK_EOF && t != TOK_RPAREN) next();
  return longValue(0);
}

Value parseUnary() {
  const int32_t t = current();
  if (t == TOK_MINUS || t == TOK_NOT || t == TOK_TILDE) {
    if (!deeper()) return longValue(0);
    next();
    Value v = parseUnary();
    --nesting;
    if (t == TOK_MINUS) return {0u - v.bits, v.isUnsigned};
    if (t == TOK_TILDE) return {~v.bits, v.isUnsigned};
    return longValue(v.bits == 0);
  }
  return parsePrimary();
}

// Binary operators by precedence (higher binds tighter); 0 for none.
int precedence(int32_t t) {
  switch (t) {
    case TOK_OROR: return 1;
    case TOK_ANDAND: return 2;
    case TOK_BAR: return 3;
    case TOK_CARET: return 4;
    case TOK_AMPERSAND: return 5;
    case TOK_EQUAL: case TOK_NOTEQUAL: return 6;
    case TOK_LESS: case TOK_GREATER: case TOK_LESSEQUAL: case TOK_GREATEREQUAL: return 7;
    case TOK_SHIFTLEFT: case TOK_SHIFTRIGHT: return 8;
    case TOK_PLUS: case TOK_MINUS: return 9;
    case TOK_STAR: case TOK_SLASH: case TOK_PERCENT: return 10;
    default: return 0;
  }
}

Value apply(int32_t op, Value a, Value b) {
  const bool u = a.isUnsigned || b.isUnsigned;
  const uint32_t x = a.bits, y = b.bits;
  auto truth = [](bool v) { return longValue(v ? 1 : 0); };
  switch (op) {
    case TOK_OROR: return truth(x || y);
    case TOK_ANDAND: return truth(x && y);
    case TOK_BAR: return {x | y, u};
    case TOK_CARET: return {x ^ y, u};
    case TOK_AMPERSAND: return {x & y, u};
    case TOK_EQUAL: return truth(x == y);
    case TOK_NOTEQUAL: return truth(x != y);
    case TOK_LESS: return truth(u ? x < y : asSigned(x) < asSigned(y));
    case TOK_GREATER: return truth(u ? x > y : asSigned(x) > asSigned(y));
    case TOK_LESSEQUAL: return truth(u ? x <= y : asSigned(x) <= asSigned(y));
    case TOK_GREATEREQUAL: return truth(u ? x >= y : asSigned(x) >= asSigned(y));
    case TOK_SHIFTLEFT: return {x << (y & 31u), u};
    case TOK_SHIFTRIGHT:
      return {u ? x >> (y & 31u) : static_cast<uint32_t>(asSigned(x) >> (y & 31u)), u};
    case TOK_PLUS: return {x + y, u};
    case TOK_MINUS: return {x - y, u};
    case TOK_STAR: return {x * y, u};
    case TOK_SLASH:
    case TOK_PERCENT: {
      if (y == 0) {
        toolHook_reportError("division by zero");
        return longValue(0);
      }
      const bool quotient = op == TOK_SLASH;
      if (u) return {quotient ? x / y : x % y, true};
      // INT_MIN / -1 wraps to INT_MIN (remainder 0) instead of trapping.
      if (asSigned(x) == INT32_MIN && asSigned(y) == -1) return {quotient ? x : 0u, false};
      return longValue(quotient ? asSigned(x) / asSigned(y) : asSigned(x) % asSigned(y));
    }
    default: return longValue(0);
  }
}

Value parseBinary(int minPrecedence) {
  Value left = parseUnary();
  for (;;) {
    const int32_t op = current();
    const int p = precedence(op);
    if (p == 0 || p < minPrecedence) return left;
    next();
    Value right = parseBinary(p + 1);
    left = apply(op, left, right);
  }
}

Value parseConditional() {
  Value test = parseBinary(1);
  if (current() != TOK_QUESTION) return test;
  if (!deeper()) return longValue(0);
  next();
  Value yes = parseComma();
  if (current() == TOK_COLON) next();
  else rscComp_errorSeveref("expected %s, got %s", rscScan_tokenName(TOK_COLON), rscScan_tokenName(current()));
  Value no = parseConditional();
  --nesting;
  const bool u = yes.isUnsigned || no.isUnsigned;
  return {test.bits ? yes.bits : no.bits, u};
}

Value parseComma() {
  if (!deeper()) return longValue(0);
  Value v = parseConditional();
  while (current() == TOK_COMMA) {
    next();
    v = parseConditional();
  }
  --nesting;
  return v;
}

}  // namespace

int32_t rscIf_evaluate() {
  // A macro body is evaluated inside the expression that names it.
  const int32_t outer = nesting;
  nesting = 0;
  const int32_t value = asSigned(parseComma().bits);
  nesting = outer;
  return value;
}
