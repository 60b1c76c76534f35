// Declarators: a name (or, in a struct body, a constant), a bit-field width,
// a parameter list and array dimensions; and the declarators of typedefs.
#include <vector>

#include "declarations.h"
#include "expr.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/scanner.h"
#include "rsccompiler/tokens.h"
#include "toollib/hooks.h"

namespace {

int32_t current() { return rscScan_state->token; }
int32_t next() { return rscScan_nextToken(); }

bool isConstantToken(int32_t t) {
  return t == TOK_CHARCONST || t == TOK_FLOATCONST || rscScan_isIntegerConstant(t);
}

// The parameter list after '(' up to its ')' (read and dropped).
void readParameters() {
  while (current() != TOK_RPAREN && current() != TOK_EOF && current() != TOK_SEMICOLON) {
    if (rscType_startsType()) {
      if (current() == TOK_STRUCT || current() == TOK_UNION) toolHook_reportError("STRUCT/UNION passing is not supported.");
      RscType* base = rscType_parseSpecifier();
      Declarator d;
      rscType_parseDeclarator(DECL_PARAMETER, base, &d);
    } else if (current() == TOK_IDENT) {
      next();
    } else if (current() == TOK_ELLIPSIS) {
      next();
    } else {
      rscComp_errorSevere("type name expected.");
      next();
    }
    if (current() != TOK_COMMA) break;
    next();
    if (current() == TOK_RPAREN) toolHook_reportError("Identifier expected.");
  }
  rscScan_expect(TOK_RPAREN);
}

// A bit field of the width on a member of type base.
RscType* bitField(RscType* base, int32_t width) {
  int32_t kind = TYPE_LONGBITS, limit = 32;
  if (base->kind == TYPE_USHORT) {
    kind = TYPE_SHORTBITS;
    limit = 16;
  } else if (base->kind != TYPE_ULONG) {
    toolHook_reportError("bad struct definition: bit field must be unsigned int or unsigned short.");
    limit = 100;
  }
  if (width > limit || width < 0) {
    toolHook_reportError("Bit field too large.");
    width = width < 0 ? 0 : limit;
  }
  RscType* t = rscType_new(kind, nullptr, width);
  t->alignment = rscType_alignment(t);
  return t;
}

}  // namespace

void rscType_parseDeclarator(int32_t context, RscType* base, Declarator* out) {
  out->type = base;
  if (current() == TOK_STAR) {
    toolHook_reportError("bad declaration");
    while (current() == TOK_STAR) next();
    out->failed = true;
  }
  int32_t parens = 0;
  while (current() == TOK_LPAREN && parens < RSCDECL_NESTING_MAX) {
    next();
    ++parens;
  }
  if (current() == TOK_IDENT && context != DECL_ABSTRACT) {
    out->name = rscScan_state->symbol;
    next();
  } else if (isConstantToken(current())) {
    if (context == DECL_MEMBER) {
      out->constant = rscExpr_parseNoComma();
    } else {
      toolHook_reportError("bad declaration");
      out->failed = true;
      next();
    }
  } else if (context == DECL_MEMBER || context == DECL_TYPEDEF) {
    if (!out->failed) toolHook_reportError("bad declaration");
    out->failed = true;
  }
  for (; parens > 0; --parens) rscScan_expect(TOK_RPAREN);

  if (current() == TOK_LPAREN) {
    rscComp_errorMajor("Functions are not supported by the resource compiler.");
    next();
    readParameters();
    out->type = rscType_new(TYPE_FUNCTION, out->type, 0);
  }
  std::vector<int32_t> dims;
  while (current() == TOK_LBRACKET) {
    next();
    int32_t count = -1;
    if (current() == TOK_RBRACKET && dims.empty() && (context == DECL_MEMBER || context == DECL_TYPEDEF)) {
      count = -1;
    } else {
      count = rscExpr_intValue(rscExpr_parse());
      if (count < 0) {
        toolHook_reportError("bad declaration");
        count = 0;
      }
    }
    rscScan_expect(TOK_RBRACKET);
    dims.push_back(count);
  }
  for (size_t i = dims.size(); i-- > 0;) {
    RscType* element = out->type;
    const int64_t total = static_cast<int64_t>(dims[i] < 0 ? 0 : dims[i]) * rscType_size(element);
    if (total > INT32_MAX) {
      toolHook_reportError("array too large");
      dims[i] = 1;
    }
    out->type = rscType_new(TYPE_ARRAY, element, dims[i]);
  }
  if (current() == TOK_COLON) {
    next();
    const int32_t width = rscExpr_intValue(rscExpr_parseNoComma());
    if (context != DECL_MEMBER) {
      toolHook_reportError("\":\" not expected.  Only structures may have bit fields.");
      return;
    }
    out->type = bitField(out->type, width);
  }
}

void rscDecl_typedefDeclarators(RscType* base) {
  for (;;) {
    Declarator d;
    rscType_parseDeclarator(DECL_TYPEDEF, base, &d);
    if (!d.failed && d.name) {
      RscType* t = d.type;
      const bool isRecord = t->kind == TYPE_STRUCT || t->kind == TYPE_UNION || t->kind == TYPE_ARRAY;
      if (rscDecl_attach(d.name, DECLKIND_TYPEDEF, t) && isRecord && !t->typedefName) t->typedefName = d.name;
    }
    if (current() != TOK_COMMA) break;
    next();
  }
}
