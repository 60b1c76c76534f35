// Symbol resolution of the first pass: new names, and the merge of a
// further record of a known name with its definition or its references.
#include "link_state.h"

namespace {

bool hasSize(uint32_t kind) { return (kind >= 1 && kind <= 4) || kind == 6; }

int32_t segmentAddress(const LinkState& s, const ObjSymbolRecord& r) {
  switch (objSymbol_kind(r.flags)) {
    case OBJKIND_FUNCTION: return linkAdd(r.offset, s.codeBase);
    case OBJKIND_DATA: return linkAdd(r.offset, s.dataBase);
    case OBJKIND_BSS: return linkAdd(r.offset, s.bssBase);
    default: return 0;
  }
}

void takeDefinition(LinkState& s, LinkSymbol* sym, const ObjSymbolRecord& r, LinkInput& input) {
  uint32_t kind = objSymbol_kind(r.flags);
  sym->flags = (sym->flags & ~OBJSYM_KIND_MASK) | kind | LINKSYM_DEFINED;
  sym->value = segmentAddress(s, r);
  sym->size = hasSize(kind) ? r.size : 0;
  sym->input = &input;
}

void newSymbol(LinkState& s, LinkSymbol*& slot, const std::string* name, const ObjSymbolRecord& r,
               LinkInput& input) {
  linkProgress(2, "\tProcessing new symbol");
  LinkSymbol& sym = s.symbols.emplace_back();
  slot = &sym;
  sym.name = name;
  sym.flags = r.flags & (OBJSYM_KIND_MASK | OBJSYM_VISIBILITY_MASK | OBJSYM_PUBLIC | OBJSYM_COMMAND);
  sym.input = &input;
  if (hasSize(objSymbol_kind(r.flags))) sym.size = r.size;
  if (r.flags & OBJSYM_PUBLIC) {
    sym.value = segmentAddress(s, r);
    linkProgress(2, "Public definition.");
    linkProgress(2, "\n");
    listUtil_pushBack(&s.defined, &sym.node);
  } else {
    linkProgress(2, "External definition.\n");
    listUtil_pushBack(&s.unresolved, &sym.node);
  }
}

void mergeSymbol(LinkState& s, LinkSymbol* sym, const ObjSymbolRecord& r, LinkInput& input) {
  linkProgress(2, "Processing new instance of old symbol %s.  ", sym->name->c_str());
  sym->flags |= r.flags & OBJSYM_COMMAND;
  bool compatible = linkKindsCompatible(objSymbol_kind(r.flags), linkSymbol_kind(*sym));
  const char* name = sym->name->c_str();
  if (r.flags & OBJSYM_PUBLIC) {
    linkProgress(2, "Symbol is public.\n");
    if (linkSymbol_defined(*sym)) {
      // The first definition stays whole.
      if (compatible) {
        linkWarning("%s was redefined.", name);
      } else {
        linkError("Symbol %s was incompatibly redefined.", name);
        linkPreviouslyDefined("Previously defined in ", sym->input);
      }
    } else if (compatible) {
      linkMoveToDefined(s, sym);
      takeDefinition(s, sym, r, input);
    } else {
      linkError("External and public definitions for %s do not match.", name);
      linkPreviouslyDefined("Previously defined in ", sym->input);
    }
    return;
  }
  linkProgress(2, "New definition is external.\n");
  if (compatible) return;
  if (linkSymbol_defined(*sym)) {
    linkError("%s: external and public definitions are incompatible.", name);
    linkPreviouslyDefined("Previously defined in ", sym->input);
  } else {
    linkPreviouslyDefined("Previously defined in ", sym->input);
    linkError("%s has incompatible external references.", name);
  }
}

}  // namespace

bool linkKindsCompatible(uint32_t a, uint32_t b) {
  if (a == b) return true;
  auto strict = [](uint32_t k) { return k == 0 || k == 1 || k == 5 || k == 7; };
  return !strict(a) && !strict(b);
}

LinkSymbol* linkLookUp(LinkState& s, std::string_view name) {
  return s.table.find(name);
}

void linkMoveToDefined(LinkState& s, LinkSymbol* sym) {
  listUtil_remove(&s.unresolved, &sym->node);
  listUtil_pushBack(&s.defined, &sym->node);
}

LinkSymbol* linkProcessRecord(LinkState& s, const ObjSymbolRecord& record, const char* name, LinkInput& input) {
  const std::string* key = nullptr;
  LinkSymbol*& slot = s.table.findOrAdd(name, &key);
  if (!slot)
    newSymbol(s, slot, key, record, input);
  else
    mergeSymbol(s, slot, record, input);
  return slot;
}
