// The expression parser: precedence levels from the comma operator down to
// unary operators, casts, sizeof and the leaf values, with a nesting limit.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "declarations.h"
#include "expr.h"
#include "literal_values.h"
#include "multibyte.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/preproc.h"
#include "rsccompiler/scanner.h"
#include "rsccompiler/tokens.h"
#include "toollib/hooks.h"
#include "toollib/mem.h"

namespace {

constexpr int32_t kNestingMax = 256;
int32_t nesting = 0;
bool abandoned = false;  // the expression nested too deeply: the rest is skipped

int32_t current() { return rscScan_state->token; }
int32_t next() { return rscScan_nextToken(); }

// One level deeper; false (after the error) when the expression nests too
// deeply for the stack: its tokens are then skipped to the end of the
// statement, without further messages.
bool deeper() {
  if (abandoned) return false;
  if (++nesting <= kNestingMax) return true;
  --nesting;
  rscComp_errorSevere("expression nested too deeply");
  abandoned = true;
  while (current() != TOK_SEMICOLON && current() != TOK_RBRACE && current() != TOK_EOF) next();
  return false;
}

struct Depth {
  bool ok;
  Depth() : ok(deeper()) {}
  ~Depth() {
    if (ok) --nesting;
  }
};

ExprNode* parseComma();
ExprNode* parseConditional();
ExprNode* parseUnary();

void closeParen() {
  if (abandoned) return;
  if (current() == TOK_RPAREN) {
    next();
    return;
  }
  rscComp_errorSeveref("expected %s, got %s", rscScan_tokenName(TOK_RPAREN), rscScan_tokenName(current()));
}

// Characters of a string constant after escapes; a multi-byte lead byte
// followed by a backslash counts as two characters and starts no escape.
int32_t stringLength(const char* text, size_t length) {
  int32_t count = 0;
  for (size_t i = 0; i < length;) {
    if (rscMb_isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < length && text[i + 1] == '\\') {
      i += 2;
      count += 2;
      continue;
    }
    rscLit_nextChar(text, length, &i);
    ++count;
  }
  return count;
}

// A type name of a cast or of sizeof: a specifier and an abstract declarator.
RscType* parseTypeName() {
  RscType* base = rscType_parseSpecifier();
  Declarator d;
  rscType_parseDeclarator(DECL_ABSTRACT, base, &d);
  return d.type;
}

ExprNode* parseName() {
  Symbol* symbol = rscScan_state->symbol;
  next();
  if (rscScan_state->conditionMode) return rscExpr_integer(static_cast<uint32_t>(rscPre_nameValue(symbol)), &rscType_long);
  Declaration* d = symbol ? static_cast<Declaration*>(symbol->declaration) : nullptr;
  if (!d) {
    rscComp_errorf("undeclared variable '%s'", symbol ? symbol->name : "");
    if (symbol) rscDecl_attach(symbol, DECLKIND_UNDECLARED, &rscType_error);
    return rscExpr_errorNode();
  }
  if (d->kind == DECLKIND_TYPEDEF) {
    rscComp_errorSeveref("'%s' is a type name.", symbol->name);
    return rscExpr_errorNode();
  }
  return rscExpr_errorNode();
}

ExprNode* parseDefined() {
  next();
  if (current() != TOK_LPAREN) {
    rscComp_errorSeveref("expected %s, got %s", rscScan_tokenName(TOK_LPAREN), rscScan_tokenName(current()));
    return rscExpr_integer(0, &rscType_long);
  }
  next();
  Symbol* symbol = rscScan_state->symbol;  // set for names and keywords only
  int32_t v = 0;
  if (symbol && current() != TOK_RPAREN) {
    v = rscPre_isDefined(symbol);
    next();
  } else {
    rscComp_errorSevere("expected expression.");
  }
  closeParen();
  return rscExpr_integer(static_cast<uint32_t>(v), &rscType_long);
}

ExprNode* parsePrimary() {
  const int32_t t = current();
  if (t == TOK_LPAREN) {
    next();
    ExprNode* v = parseComma();
    closeParen();
    return v;
  }
  if (rscScan_isIntegerConstant(t)) {
    IntegerLiteral lit = rscLit_integerValue(rscScan_text());
    next();
    return rscExpr_integer(lit.bits, lit.isUnsigned ? &rscType_ulong : &rscType_long);
  }
  if (t == TOK_CHARCONST) {
    const int32_t v = rscLit_charValue(rscScan_text(), rscScan_textLength());
    next();
    return rscExpr_integer(static_cast<uint32_t>(v), &rscType_long);
  }
  if (t == TOK_FLOATCONST) {
    const double v = std::strtod(rscScan_text(), nullptr);
    next();
    return rscExpr_double(v);
  }
  if (t == TOK_STRINGCONST) {
    const int32_t count = stringLength(rscScan_text(), rscScan_textLength()) + 1;
    next();
    return rscExpr_newNode(TOK_STRINGCONST, rscType_new(TYPE_ARRAY, &rscType_char, count));
  }
  if (t == TOK_PP_DEFINED) return parseDefined();
  if (t == TOK_IDENT) return parseName();
  rscComp_errorSevere("expected expression.");
  if (t != TOK_EOF && t != TOK_RPAREN && t != TOK_SEMICOLON && t != TOK_RBRACE && t != TOK_COMMA &&
      t != TOK_RBRACKET && t != TOK_LBRACE)
    next();
  return rscExpr_errorNode();
}

// The token after '(' starts a type name.
bool castFollows() {
  if (current() != TOK_LPAREN) return false;
  next();
  const bool isType = rscType_startsType();
  if (!isType) rscScan_pushBack(TOK_LPAREN, nullptr);
  return isType;
}

ExprNode* parseSizeof() {
  next();
  int32_t size;
  if (castFollows()) {
    RscType* type = parseTypeName();
    closeParen();
    size = rscType_size(type);
  } else {
    ExprNode* operand = parseUnary();
    size = rscExpr_isError(operand) ? 0 : rscType_size(operand->type);
    rscExpr_free(operand);
  }
  return rscExpr_integer(static_cast<uint32_t>(size), &rscType_long);
}

ExprNode* parseUnary() {
  Depth depth;
  if (!depth.ok) return rscExpr_errorNode();
  const int32_t t = current();
  if (t == TOK_MINUS || t == TOK_NOT || t == TOK_TILDE) {
    next();
    return rscExpr_foldUnary(t, parseUnary());
  }
  if (t == TOK_SIZEOF) return parseSizeof();
  if (castFollows()) {
    RscType* type = parseTypeName();
    closeParen();
    return rscExpr_convert(parseUnary(), type);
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

ExprNode* parseBinary(int minPrecedence) {
  ExprNode* left = parseUnary();
  for (;;) {
    const int32_t op = current();
    const int p = precedence(op);
    if (p == 0 || p < minPrecedence) return left;
    next();
    Depth depth;
    if (!depth.ok) return left;
    ExprNode* right = parseBinary(p + 1);
    left = rscExpr_foldBinary(op, left, right);
  }
}

ExprNode* parseConditional() {
  ExprNode* test = parseBinary(1);
  if (current() != TOK_QUESTION) return test;
  Depth depth;
  if (!depth.ok) return test;
  next();
  ExprNode* yes = parseComma();
  if (current() == TOK_COLON) next();
  else rscComp_errorSeveref("expected %s, got %s", rscScan_tokenName(TOK_COLON), rscScan_tokenName(current()));
  ExprNode* no = parseConditional();
  return rscExpr_foldConditional(test, yes, no);
}

ExprNode* parseComma() {
  Depth depth;
  if (!depth.ok) return rscExpr_errorNode();
  ExprNode* v = parseConditional();
  while (current() == TOK_COMMA) {
    next();
    rscExpr_free(v);
    v = parseConditional();
  }
  return v;
}

// Runs a parse with the nesting counted from 0: a #if inside the expansion of
// a macro body starts an expression of its own.
ExprNode* fromTop(ExprNode* (*parse)()) {
  const int32_t outer = nesting;
  const bool outerAbandoned = abandoned;
  nesting = 0;
  abandoned = false;
  ExprNode* tree = parse();
  if (abandoned) {
    rscExpr_free(tree);
    tree = rscExpr_errorNode();
  }
  nesting = outer;
  abandoned = outerAbandoned;
  return tree;
}

}  // namespace

ExprNode* rscExpr_parse() { return fromTop(parseComma); }
ExprNode* rscExpr_parseNoComma() { return fromTop(parseConditional); }
