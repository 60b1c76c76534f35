// The load map: stack, common stack, the command names with their numbers,
// and the symbol list sorted by name and/or by location. Both sorts are
// stable, each over the slots as filled: equal keys keep the order
// unresolved symbols first, then defined ones, each in list order.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "link_state.h"

namespace {

std::vector<LinkSymbol*> listSymbols(ListHead& list) {
  std::vector<LinkSymbol*> out;
  for (ListNode* n = list.head; n; n = n->next) out.push_back(linkSymbol_of(n));
  return out;
}

void writeCommands(FILE* map, LinkState& s, const std::vector<LinkSymbol*>& defined) {
  bool any = std::any_of(defined.begin(), defined.end(), [](LinkSymbol* p) { return p->flags & LINKSYM_COMMAND; });
  if (any) {
    std::fputs("\n\n    COMMAND NAMES                       NUMBERS\n\n", map);
    for (LinkSymbol* p : defined) {
      if (!(p->flags & LINKSYM_COMMAND)) continue;
      std::fprintf(map, "%-40.40s", p->name->c_str());
      for (const CommandTableEntry& c : s.commands)
        if (c.handler == p->value) std::fprintf(map, "0x%0x  ", static_cast<unsigned>(c.command));
      std::fputs("\n", map);
    }
  } else {
    std::fprintf(map, "\nFile %s contains no commands.\n", s.appFile.c_str());
  }
  std::fputs("\n", map);
}

void writeList(FILE* map, const LinkState& s, const std::vector<LinkSymbol*>& slots) {
  std::fputs("\n\nNAME                      OFFSET        SEG   SIZE\n\n", map);
  for (const LinkSymbol* p : slots) {
    uint32_t kind = linkSymbol_kind(*p);
    char value[32];
    if (linkSymbol_defined(*p)) {
      long v = p->value;
      if (kind == OBJKIND_BSS) v += s.dataSize;
      std::snprintf(value, sizeof value, "%-10ld", v);
    } else {
      std::snprintf(value, sizeof value, "%-10s", "UNRESOLVED");
    }
    char size[32];
    if (kind == OBJKIND_FUNCTION)
      std::snprintf(size, sizeof size, "      ");
    else
      std::snprintf(size, sizeof size, "%-6ld", long{p->size});
    std::fprintf(map, "%-26.26s %s   %s   %s", p->name->c_str(), value, kind == OBJKIND_FUNCTION ? "CODE" : "DATA",
                 size);
    if (kind == OBJKIND_DATA) std::fputs(" initialized ", map);
    if (p->flags & LINKSYM_COMMAND) std::fputs(" command ", map);
    std::fputs("\n", map);
  }
}

bool byName(const LinkSymbol* a, const LinkSymbol* b) {
  return std::strcmp(a->name->c_str(), b->name->c_str()) < 0;  // strcmp compares unsigned bytes
}

bool byLocation(const LinkSymbol* a, const LinkSymbol* b) {
  uint32_t ka = linkSymbol_kind(*a), kb = linkSymbol_kind(*b);
  if (ka != kb) return ka < kb;
  return static_cast<uint32_t>(a->value) < static_cast<uint32_t>(b->value);
}

}  // namespace

void linkWriteMapFile(LinkState& s) {
  linkProgress(2, "Creating map file.\n");
  OutputPlace place;
  FILE* map = linkOutput_place(s.mapFile, place) ? std::fopen(place.written.c_str(), "w") : nullptr;
  if (!map) {
    linkOutput_discard(place);
    std::fflush(stdout);
    std::fprintf(stderr, "Unable to open map file %s\n", s.mapFile.c_str());
    return;
  }
  std::fprintf(map, "Map File for %s\n\n", s.appFile.c_str());
  std::fprintf(map, "Stack size is %d bytes\n", s.options.stackSize);
  std::fprintf(map, "Common stack is %sused\n", (s.appFlags & APPFLAG_COMMON_STACK) ? "" : "not ");
  std::vector<LinkSymbol*> defined = listSymbols(s.defined);
  writeCommands(map, s, defined);
  std::vector<LinkSymbol*> slots = listSymbols(s.unresolved);
  slots.insert(slots.end(), defined.begin(), defined.end());
  if (s.options.mapBits == LINKMAP_ON || (s.options.mapBits & LINKMAP_BY_NAME)) {
    std::vector<LinkSymbol*> sorted = slots;
    std::stable_sort(sorted.begin(), sorted.end(), byName);
    writeList(map, s, sorted);
  }
  if (s.options.mapBits & LINKMAP_BY_LOCATION) {
    std::vector<LinkSymbol*> sorted = slots;
    std::stable_sort(sorted.begin(), sorted.end(), byLocation);
    writeList(map, s, sorted);
  }
  // A map cut short (a full disk) is reported and its work file removed;
  // an older map of the name stays as it was.
  bool written = !std::ferror(map);
  if (std::fclose(map) != 0) written = false;
  if (!written) linkOutput_discard(place);
  if (!written || !linkOutput_commit(place)) {
    std::fflush(stdout);
    std::fprintf(stderr, "Error writing map file %s\n", s.mapFile.c_str());
  }
}
