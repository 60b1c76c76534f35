// Resource class declarations: a typedef name bound to a four-character
// type id, with the ascending scheme or extended attributes.
#include <cstring>

#include "datadef_gen.h"
#include "expr.h"
#include "resource_class.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/options.h"
#include "rsccompiler/pools.h"
#include "rsccompiler/scanner.h"
#include "rsccompiler/tokens.h"

namespace {

int32_t current() { return rscScan_state->token; }
int32_t next() { return rscScan_nextToken(); }

bool isWord(const char* word) {
  return current() == TOK_IDENT && rscScan_state->symbol && std::strcmp(rscScan_state->symbol->name, word) == 0;
}

}  // namespace

int rscDef_resourceClass() {
  next();
  for (;;) {
    Declaration* d = current() == TOK_IDENT ? rscDecl_typedefOf(rscScan_state->symbol) : nullptr;
    if (!d) {
      rscComp_errorSevere("Name of defined type expected.");
      return 1;
    }
    if (d->resourceClass) {
      rscComp_errorSevere("A type cannot be assigned a new resource class.");
      return 1;
    }
    next();
    const int32_t id = rscExpr_intValue(rscExpr_parseNoComma());
    if (id == 0) {
      rscComp_errorMajor("0 is not a valid resource class number.");
      return 1;
    }
    auto* c = static_cast<RscClass*>(memctl_alloc(rscComp_textPool, sizeof(RscClass)));
    c->typeId = static_cast<uint32_t>(id);
    if (isWord("ascending")) {
      next();
      c->scheme = RSCCLASS_ASCENDING;
      int32_t level = rscExpr_intValue(rscExpr_parseNoComma());
      int32_t member = 0;
      if (level != 0 && current() != TOK_COMMA && current() != TOK_SEMICOLON) {
        member = rscExpr_intValue(rscExpr_parseNoComma());
        if (member == 0) member = 1;
      } else if (level != 0) {
        member = 1;
      }
      if (level == 0) level = 1;
      c->level = static_cast<int16_t>(level);
      c->member = static_cast<int16_t>(member);
    } else if (current() == TOK_EXTENDEDATTRIBUTES) {
      next();
      c->extendedAttributes = 1;
    }
    d->resourceClass = c;
    if (rscComp_options.dataDefPerClass) dataDef_generate(d);
    if (current() == TOK_COMMA) {
      next();
      continue;
    }
    if (current() == TOK_SEMICOLON) return 0;
    rscComp_errorSevere("Expected a comma or semicolon.");
    return 1;
  }
}
