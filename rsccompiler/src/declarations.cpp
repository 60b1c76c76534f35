// Type specifiers, struct and union bodies, declarators and the declaration
// records of names.
#include "declarations.h"

#include <cstdio>
#include <cstring>

#include "expr.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/pools.h"
#include "rsccompiler/scanner.h"
#include "rsccompiler/tokens.h"
#include "toollib/hooks.h"

static_assert(sizeof(Declaration) <= RSCPOOL_DECLARATION_SIZE);

namespace {

int32_t structNesting = 0;

int32_t current() { return rscScan_state->token; }
int32_t next() { return rscScan_nextToken(); }

// Skips a struct body that nests too deeply: tokens up to its closing brace.
void skipBody() {
  int32_t depth = 0;
  for (;;) {
    const int32_t t = current();
    if (t == TOK_EOF) return;
    if (t == TOK_LBRACE) ++depth;
    if (t == TOK_RBRACE && --depth == 0) {
      next();
      return;
    }
    next();
  }
}

// ';' ends a member declaration; on anything else the tokens up to it are
// skipped.
void endMember() {
  if (current() == TOK_SEMICOLON) {
    next();
    return;
  }
  rscComp_errorSeveref("expected %s, got %s", rscScan_tokenName(TOK_SEMICOLON), rscScan_tokenName(current()));
  while (current() != TOK_SEMICOLON && current() != TOK_RBRACE && current() != TOK_EOF) next();
  if (current() == TOK_SEMICOLON) next();
}

// A constant member's value converted to its type.
void setConstant(RscMember* m, ExprNode* value) {
  RscType* t = m->type;
  if (!rscType_isScalar(t) && !rscType_isBitField(t)) {
    rscComp_errorMajor("Invalid type for constant structure member.");
    rscExpr_free(value);
    return;
  }
  ExprNode* c = rscExpr_convert(value, rscType_isBitField(t) ? &rscType_ulong : t);
  if (rscExpr_isConstant(c)) {
    uint64_t bits = c->bits;
    if (t->kind == TYPE_DOUBLE) std::memcpy(&bits, &c->real, sizeof bits);
    m->constBits = bits;
  }
  rscExpr_free(c);
}

void readMembers(RscType* st) {
  RscMember** tail = &st->members;
  while (current() != TOK_RBRACE && current() != TOK_EOF) {
    rscComp_resetStatementLevel();
    if (!rscType_startsType()) {
      toolHook_reportError("bad struct/union definition: expected type");
      while (current() != TOK_SEMICOLON && current() != TOK_RBRACE && current() != TOK_EOF) next();
      if (current() == TOK_SEMICOLON) next();
      continue;
    }
    RscType* base = rscType_parseSpecifier();
    for (;;) {
      Declarator d;
      rscType_parseDeclarator(DECL_MEMBER, base, &d);
      if (!d.failed) {
        if (d.type->kind == TYPE_FUNCTION) {
          rscComp_errorSevere("a function cannot be a struct or union member.");
        } else {
          RscMember* m = rscType_newMember();
          m->name = d.name;
          m->type = d.type;
          if (d.constant) {
            m->isConstant = 1;
            setConstant(m, d.constant);
          }
          *tail = m;
          tail = &m->next;
        }
      }
      if (current() != TOK_COMMA) break;
      next();
    }
    endMember();
  }
}

}  // namespace

bool rscType_startsType() {
  switch (current()) {
    case TOK_CHAR: case TOK_SHORT: case TOK_INT: case TOK_LONG: case TOK_FLOAT: case TOK_DOUBLE:
    case TOK_UNSIGNED: case TOK_VOID: case TOK_STRUCT: case TOK_UNION: return true;
    case TOK_IDENT: return !rscScan_state->conditionMode && rscDecl_typedefOf(rscScan_state->symbol);
    default: return false;
  }
}

Declaration* rscDecl_typedefOf(const Symbol* symbol) {
  if (!symbol) return nullptr;
  auto* d = static_cast<Declaration*>(symbol->declaration);
  return d && d->kind == DECLKIND_TYPEDEF ? d : nullptr;
}

Declaration* rscDecl_attach(Symbol* symbol, int32_t kind, RscType* type) {
  if (symbol->declaration) {
    rscComp_errorMajor("Symbols cannot be redeclared.");
    return nullptr;
  }
  auto* d = static_cast<Declaration*>(rscPools_record(rscComp_pools.declarations));
  d->symbol = symbol;
  d->kind = kind;
  d->type = type;
  symbol->declaration = d;
  return d;
}

RscType* rscType_parseSpecifier() {
  const int32_t t = current();
  if (t == TOK_IDENT && !rscScan_state->conditionMode) {
    if (Declaration* d = rscDecl_typedefOf(rscScan_state->symbol)) {
      next();
      return d->type;
    }
  }
  switch (t) {
    case TOK_CHAR: next(); return &rscType_char;
    case TOK_FLOAT: case TOK_DOUBLE: next(); return &rscType_double;
    case TOK_VOID:
      next();
      rscComp_errorSevere("type void not supported");
      return &rscType_error;
    case TOK_STRUCT: case TOK_UNION: return rscType_parseStruct();
    default: break;
  }
  bool isUnsigned = false;
  if (t == TOK_UNSIGNED) {
    isUnsigned = true;
    next();
  }
  RscType* result = nullptr;
  if (current() == TOK_SHORT) {
    next();
    result = isUnsigned ? &rscType_ushort : &rscType_short;
  } else if (current() == TOK_LONG) {
    next();
    result = isUnsigned ? &rscType_ulong : &rscType_long;
  }
  if (current() == TOK_CHAR && !result) {
    next();
    return isUnsigned ? &rscType_uchar : &rscType_char;
  }
  if (current() == TOK_INT) {
    next();
    if (!result) result = isUnsigned ? &rscType_ulong : &rscType_long;
  }
  if (result) return result;
  if (isUnsigned) return &rscType_ulong;
  toolHook_reportError("bad type");
  return &rscType_error;
}

RscType* rscType_parseStruct() {
  const int32_t kind = current() == TOK_UNION ? TYPE_UNION : TYPE_STRUCT;
  if (kind == TYPE_UNION) rscComp_errorMajor("Unions not supported.");
  next();
  Symbol* tag = nullptr;
  if (current() == TOK_IDENT) {
    tag = rscScan_state->symbol;
    next();
  }
  const bool hasBody = current() == TOK_LBRACE;
  if (!tag && !hasBody) {
    toolHook_reportError("bad struct/union declaration");
    return &rscType_error;
  }
  RscType* type = tag ? static_cast<RscType*>(tag->structTag) : nullptr;
  if (!hasBody) {
    if (!type) {
      type = rscType_new(kind, nullptr, 0);
      type->tag = tag;
      tag->structTag = type;
    }
    return type;
  }
  if (type && (type->members || type->defined || type->kind != kind)) {
    toolHook_reportError("structure or union tag redeclared");
    type = nullptr;  // the body is read into a record of its own
  }
  if (!type) {
    type = rscType_new(kind, nullptr, 0);
    type->tag = tag;
    if (tag && !tag->structTag) tag->structTag = type;
  }
  if (++structNesting > RSCDECL_NESTING_MAX) {
    rscComp_errorSevere("struct declarations nested too deeply");
    skipBody();
    --structNesting;
    return &rscType_error;
  }
  next();
  readMembers(type);
  --structNesting;
  rscScan_expect(TOK_RBRACE);
  type->defined = true;
  if (!type->members) {
    toolHook_reportError("bad struct definition: no fields defined.");
    return type;
  }
  rscType_layoutStruct(type);
  return type;
}
