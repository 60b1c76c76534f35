// Module interfaces as inputs: each record resolves one name that earlier
// inputs referenced, when the kinds match exactly.
#include "module_interface.h"

#include <cstdio>

#include "linker/linker.h"

DintImage linkOpenModuleInterface(const std::vector<uint8_t>& bytes) {
  DintImage image;
  if (!dintRead_header(&image, bytes.data(), bytes.size())) linkFatalError("Bad module interface file");
  const DintHeader& h = image.header;
  if (h.majorVersion != DINT_MAJOR_VERSION || h.formatVersion != DINT_FORMAT_VERSION)
    linkFatalError("Bad version number.");
  if (!dintRead_check(image, true)) linkFatalError("Bad module interface file");
  return image;
}

bool linkReadModuleInterface(LinkState& s, LinkInput& input, const std::vector<uint8_t>& bytes) {
  DintImage image = linkOpenModuleInterface(bytes);
  const DintHeader& h = image.header;
  linkProgress(2, "Dynamic Module Interface:\n");
  linkProgress(2, "\tMajor version: %#X, format version %#X, user version %#X.\n", unsigned{h.majorVersion},
               unsigned{h.formatVersion} & 0xFFu, h.userVersion);
  linkProgress(2, "\tsymbol table: offset = %ld, size = %ld\n", long{h.symbols.offset}, long{h.symbols.size});
  linkProgress(2, "\tname space: offset = %ld, size = %ld\n", long{h.names.offset}, long{h.names.size});
  linkProgress(2, "Processing DLM symbol table.\n");
  int resolved = 0;
  for (size_t i = 0; i < dintRead_count(image); ++i) {
    DintRecord r;
    dintRead_record(image, i, &r);
    const char* name = dintRead_name(image, r.firstName);
    LinkSymbol* sym = linkLookUp(s, name);
    if (!sym) continue;
    if (linkSymbol_defined(*sym)) {
      linkWarning("%s previously defined. Ignoring new definition", name);
      std::fprintf(stderr, "Previously defined in %s.\n", sym->input ? sym->input->fileName.c_str() : "");
      continue;
    }
    if ((r.flags & OBJSYM_KIND_MASK) != linkSymbol_kind(*sym)) {
      if (h.kind == DINT_KIND_MACHINE) {
        linkWarning("%s cannot be resolved from a machine language library", name);
        linkWarning("%s was not declared as nativeCode", name);
      } else {
        linkError("incompatible declarations for '%s'", name);
      }
      continue;
    }
    sym->flags |= LINKSYM_DEFINED;
    sym->input = &input;
    sym->value = 0;
    sym->size = 0;
    sym->codeSites.clear();
    sym->dataSites.clear();
    linkMoveToDefined(s, sym);
    ++resolved;
  }
  if (resolved) s.appFlags |= APPFLAG_MODULES;
  return resolved > 0;
}
