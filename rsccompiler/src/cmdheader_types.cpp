// The command-table types of a compilation, found by walking the symbol
// table for typedefs with a resource class whose type is an array of structs
// tagged __cmdentry__ or __extcommandentry__.
#include <algorithm>
#include <cstring>

#include "cmdheader.h"
#include "resource_class.h"

namespace {

bool isArray(const RscType* type) {
  return type->kind == TYPE_ARRAY || (type->kind == TYPE_POINTER && (type->flags & RSCTYPE_FLAG_ARRAYPTR));
}

// 1 standard entries, 2 extended entries, 0 no command entry struct.
int entryKind(const RscType* type) {
  if (!type || type->kind != TYPE_STRUCT || !type->tag || !type->tag->name) return 0;
  if (std::strcmp(type->tag->name, "__cmdentry__") == 0) return 1;
  if (std::strcmp(type->tag->name, "__extcommandentry__") == 0) return 2;
  return 0;
}

// Whether the member holding the flag word (at byte 4 of a standard entry,
// byte 8 of an extended one) is a bit field; true when no member starts there.
bool flagWordIsBitFields(const RscType* entry, int kind) {
  const int32_t flagsAt = kind == 2 ? 8 : 4;
  for (const RscMember* m = entry->members; m; m = m->next)
    if (m->offset == flagsAt && m->type) return rscType_isBitField(m->type);
  return true;
}

int collect(Symbol* symbol, void* user) {
  auto* types = static_cast<std::vector<CmdTableType>*>(user);
  const auto* decl = static_cast<const Declaration*>(symbol->declaration);
  if (!decl || decl->kind != DECLKIND_TYPEDEF || !decl->resourceClass || !decl->type) return 0;
  if (!isArray(decl->type)) return 0;
  const RscType* entry = decl->type->element;
  const int kind = entryKind(entry);
  if (kind == 0) return 0;
  const uint32_t id = decl->resourceClass->typeId;
  const bool known = std::any_of(types->begin(), types->end(), [id](const CmdTableType& t) { return t.type == id; });
  if (!known) types->push_back({id, flagWordIsBitFields(entry, kind)});
  return 0;
}

}  // namespace

std::vector<CmdTableType> cmdHdr_findTableTypes() {
  std::vector<CmdTableType> types;
  if (rscScan_symbols) rscScan_walkSymbols(collect, &types);
  return types;
}
