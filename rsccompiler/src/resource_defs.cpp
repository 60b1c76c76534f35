// Resource definitions: id, '=' and initialiser, entered in the index, and
// the extended attribute list a definition may carry.
#include <string>

#include "datadef_gen.h"
#include "expr.h"
#include "output_writer.h"
#include "pragma_state.h"
#include "resource_class.h"
#include "resource_index.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/options.h"
#include "rsccompiler/scanner.h"
#include "rsccompiler/tokens.h"
#include "toollib/rscfile.h"

namespace {

int32_t current() { return rscScan_state->token; }
int32_t next() { return rscScan_nextToken(); }

int32_t resourceAlignment(RscType* type) {
  const int32_t a = rscType_alignment(type);
  return a > 4 ? a : 4;
}

// Skips a braced initialiser (or one token).
void skipInitialiser() {
  int32_t depth = 0;
  do {
    if (current() == TOK_EOF || (depth == 0 && (current() == TOK_SEMICOLON))) return;
    if (current() == TOK_LBRACE) ++depth;
    if (current() == TOK_RBRACE) --depth;
    next();
  } while (depth > 0);
}

void extendedAttributeList(const RscClass* owner, int32_t ownerId) {
  Symbol* tag = rscScan_findSymbol("__extattrlist__");
  RscType* listType = tag ? static_cast<RscType*>(tag->structTag) : nullptr;
  Declaration* listDecl = listType ? rscDecl_typedefOf(listType->typedefName) : nullptr;
  if (!listDecl || !listDecl->resourceClass) {
    rscComp_errorMajor("ExtAttrList type must be defined for extended attributes");
    next();
    skipInitialiser();
    return;
  }
  const uint32_t t = owner->typeId;
  std::string& alias = rscComp_pragmas.pendingAlias;
  alias = std::string{static_cast<char>(t >> 24), static_cast<char>(t >> 16), static_cast<char>(t >> 8),
                      static_cast<char>(t)};
  rscComp_resetStatementLevel();
  const int32_t offset = rscOut_padTo(resourceAlignment(listType));
  next();
  const int32_t size = init_list(listType, true, nullptr);
  auto* entry = static_cast<TypeEntry*>(rscDef_typeEntryOf(listDecl));
  addTypeEntry(entry, ownerId, static_cast<uint32_t>(offset), static_cast<uint32_t>(size), &alias);
}

}  // namespace

void* rscDef_typeEntryOf(Declaration* d) {
  if (d->typeEntry) return d->typeEntry;
  const uint32_t typeId = d->resourceClass->typeId;
  TypeEntry* entry = typeId == RSCTYPE_DDEF ? rscIndex_findType(typeId) : nullptr;
  const bool fresh = !entry;
  if (!entry) entry = addType(typeId);
  d->typeEntry = entry;
  if (fresh && typeId != RSCTYPE_DDEF && !rscComp_options.dataDefPerClass) dataDef_generate(d);
  return entry;
}

void rscDef_definitions(Declaration* d) {
  RscType* type = d->type;
  const RscClass* c = d->resourceClass;
  for (;;) {
    rscComp_resetStatementLevel();
    const int32_t offset = rscOut_padTo(resourceAlignment(type));
    const int32_t id = rscExpr_intValue(rscExpr_parseNoComma());
    if (current() != TOK_ASSIGN || rscScan_state->assignOp != 0) {
      rscComp_errorSevere("Expected '=' followed by initialization.");
      rscScan_skipStatement();
      return;
    }
    next();
    AscendingCheck check;
    check.resourceClass = c;
    const int32_t size = init_list(type, true, c->scheme == RSCCLASS_ASCENDING ? &check : nullptr);
    auto* entry = static_cast<TypeEntry*>(rscDef_typeEntryOf(d));
    addTypeEntry(entry, id, static_cast<uint32_t>(offset), static_cast<uint32_t>(size), &rscComp_pragmas.pendingAlias);
    if (c->typeId != RSCTYPE_XATL && current() == TOK_EXTENDEDATTRIBUTES) {
      if (!c->extendedAttributes) {
        char text[300];
        std::snprintf(text, sizeof text, "extendedAttributes not valid for type %s\n", d->symbol->name);
        rscComp_errorMajor(text);
        next();
        return;
      }
      extendedAttributeList(c, id);
    }
    if (current() != TOK_COMMA) return;
    next();
  }
}
