// The export specification (-e): a 'dint' file of kind 3 whose records name
// the application symbols to export; every problem is an error of the link.
#include <cstdio>

#include "app_output.h"
#include "dint_read.h"

namespace {

bool kindAccepted(LinkSymbol* sym, uint32_t recordKind, const char* name) {
  uint32_t kind = linkSymbol_kind(*sym);
  if (recordKind == OBJKIND_BSS) {
    if (kind != OBJKIND_DATA && kind != OBJKIND_BSS) {
      linkError("expected '%s' to be in a data segment", name);
      linkError("cannot export '%s'", name);
      return false;
    }
    sym->exportKind |= 3;
  } else if (recordKind == OBJKIND_FUNCTION) {
    if (kind != OBJKIND_FUNCTION) {
      linkError("expected '%s' to be a function", name);
      linkError("cannot export '%s'", name);
      return false;
    }
    sym->exportKind |= 5;
  }
  return true;
}

void markExports(LinkState& s, const DintImage& image) {
  linkProgress(2, "Processing export DLM symbol table.\n");
  for (size_t i = 0; i < dintRead_count(image); ++i) {
    DintRecord r;
    dintRead_record(image, i, &r);
    const char* name = dintRead_name(image, r.secondName);
    LinkSymbol* sym = linkLookUp(s, name);
    if (!sym || !linkSymbol_defined(*sym)) {
      linkError("'%s' not defined or is static, cannot be exported", name);
      continue;
    }
    if (!kindAccepted(sym, r.flags & OBJSYM_KIND_MASK, name)) continue;
    if (objSymbol_visibility(sym->flags) == OBJVIS_GLOBAL)
      sym->outputFlags |= 2;
    else
      linkError("'%s' is static and cannot be exported", name);
  }
}

}  // namespace

void linkReadExportSpec(LinkState& s, const std::string& fileName) {
  FILE* in = std::fopen(fileName.c_str(), "rb");
  if (!in) {
    linkError("unable to open export specification file");
    return;
  }
  std::vector<uint8_t> bytes;
  bool read = linkReadRest(in, nullptr, 0, &bytes);
  std::fclose(in);
  DintImage image;
  if (!read || bytes.size() < 4 || leWord_getU32(bytes.data()) != DINT_TAG) {
    linkError("expected a dynamic link specification for the exports file");
    return;
  }
  if (!dintRead_header(&image, bytes.data(), bytes.size())) {
    linkError("bad export specification file");
    return;
  }
  if (image.header.kind != DINT_KIND_EXPORTS) {
    linkError("not an ZEL library specification");
    return;
  }
  if (!dintRead_check(image, false)) {
    linkError("bad export specification file");
    return;
  }
  markExports(s, image);
}
