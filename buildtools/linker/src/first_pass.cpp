// The first pass: every input in order is recognised by its tag, copied to
// the work file and read; objects get their place in code and data and
// enter their global symbols; libraries are searched for open references.
#include <cerrno>
#include <cstdio>

#include "archive/archive_format.h"
#include "link_state.h"
#include "linker/linker.h"
#include "module_interface.h"
#include "objfile_read.h"

namespace {

constexpr int64_t kAddressLimit = INT32_MAX;

// base + size, rounded up to 8 when asked; fatal beyond 32 bits.
int32_t advance(int32_t base, uint64_t size, bool round) {
  int64_t next = static_cast<int64_t>(base) + static_cast<int64_t>(size);
  if (round) next = (next + 7) & ~int64_t{7};
  if (next > kAddressLimit) linkFatalError("Application too large");
  return static_cast<int32_t>(next);
}

void printHeader(const ObjFileHeader& h) {
  linkProgress(2, "File header:\n");
  linkProgress(2, "\tcode segment: offset = %ld, size = %ld\n", long{h.code.offset}, long{h.code.size});
  linkProgress(2, "\tinitialized data segment: offset = %ld, size = %ld\n", long{h.data.offset}, long{h.data.size});
  linkProgress(2, "\tcommand table: offset = %ld, size = %ld\n", long{h.commands.offset}, long{h.commands.size});
  linkProgress(2, "\trelocatables table: offset = %ld, size = %ld\n", long{h.symbols.offset}, long{h.symbols.size});
  linkProgress(2, "\tname space: offset = %ld, size = %ld\n", long{h.names.offset}, long{h.names.size});
  linkProgress(2, "\tsize of total data space is %ld\n", long{h.dataSpaceSize});
}

void noteStamp(LinkState& s, const ObjFileHeader& h, const LinkInput& input) {
  if (h.stampMajor == 0 && h.stampMinor == 0 && h.stampSub == 0) return;
  bool differs = h.stampMajor != s.stampMajor || h.stampMinor != s.stampMinor || h.stampSub != s.stampSub;
  if (s.stampSet && differs)
    linkWarning("File %s specified version %x:%x:%x,\n\t new number is %x:%x:%x", s.stampNamer.c_str(),
                unsigned{s.stampMajor}, unsigned{s.stampMinor}, unsigned{s.stampSub}, unsigned{h.stampMajor},
                unsigned{h.stampMinor}, unsigned{h.stampSub});
  s.stampMajor = h.stampMajor;
  s.stampMinor = h.stampMinor;
  s.stampSub = h.stampSub;
  s.stampSet = true;
  s.stampNamer = input.displayName;
}

void readInput(LinkState& s, const std::string& name) {
  linkSetCurrent(name, name);
  linkProgress(1, "Processing %s\n", name.c_str());
  FILE* in = std::fopen(name.c_str(), "rb");
  if (!in) linkFatalError(errno == ENAMETOOLONG ? "File name too long." : "Could not open input file.");
  uint8_t tagBytes[4];
  uint32_t tag = std::fread(tagBytes, 1, 4, in) == 4 ? leWord_getU32(tagBytes) : 0;
  std::vector<uint8_t>& bytes = s.inputBuffer;
  if (tag == OBJ_TAG || tag == DINT_TAG) {
    if (!linkReadRest(in, tagBytes, sizeof tagBytes, &bytes)) tag = 0;
  }
  if (tag == OBJ_TAG || tag == DINT_TAG) {
    LinkInput& input = s.inputs.emplace_back();
    input.fileName = input.displayName = name;
    input.tag = tag;
    input.size = bytes.size();
    input.workOffset = linkAppendToWork(s, bytes);
    if (tag == OBJ_TAG) {
      linkReadObjectHeader(s, input, bytes);
    } else if (!linkReadModuleInterface(s, input, bytes)) {
      s.inputs.pop_back();
    }
  } else if (tag == ARCHIVE_TAG) {
    linkSearchLibrary(s, in, name);
  } else {
    linkError("Not a valid object file or library file");
  }
  std::fclose(in);
}

}  // namespace

void linkReadObjectHeader(LinkState& s, LinkInput& input, const std::vector<uint8_t>& bytes) {
  linkSetCurrent(input.fileName, input.displayName);
  ObjImage image;
  int rc = objRead_open(&image, bytes.data(), bytes.size());
  if (rc == OBJREAD_BAD_VERSION) linkFatalError("Bad version number");
  if (rc != OBJREAD_OK) linkFatalError("Bad object file");
  const ObjFileHeader& h = image.header;
  if (h.format == 7) s.format51 = true;
  linkProgress(1, "object file format %d.%d\n", int{h.majorVersion}, int{h.format});
  if (static_cast<int32_t>(h.revision) > s.revision) s.revision = h.revision;
  if (h.resourceId != OBJ_NONE) {
    if (!s.resourceIdNamer.empty()) linkWarning("Resource ID previously defined in %s", s.resourceIdNamer.c_str());
    s.resourceId = h.resourceId;
    s.resourceIdNamer = input.displayName;
  }
  noteStamp(s, h, input);
  printHeader(h);

  for (size_t i = 0; i < objRead_commandCount(image); ++i) {
    CommandTableEntry entry;
    objRead_command(image, i, &entry);
    entry.handler = linkAdd(entry.handler, s.codeBase);
    s.commands.push_back(entry);
  }
  input.codeBase = s.codeBase;
  input.dataBase = s.dataBase;
  input.bssBase = s.bssBase;
  input.debug = h.debug;
  if (h.entryPoint != OBJ_NONE) {
    if (s.entrySet) linkError("Multiple entry points defined.");
    s.entry = linkAdd(h.entryPoint, s.codeBase);
    s.entrySet = true;
  }

  linkProgress(2, "Processing symbol table.\n");
  input.recordSymbols.assign(objRead_symbolCount(image), nullptr);
  for (size_t i = 0; i < objRead_symbolCount(image); ++i) {
    ObjSymbolRecord r;
    objRead_symbol(image, i, &r);
    const char* name = objRead_name(image, r);
    linkPrintRecord(r, name);
    if (objSymbol_visibility(r.flags) == OBJVIS_GLOBAL) input.recordSymbols[i] = linkProcessRecord(s, r, name, input);
  }

  s.bssBase = advance(s.bssBase, h.dataSpaceSize - h.data.size, true);
  s.dataBase = advance(s.dataBase, h.data.size, true);
  s.codeBase = advance(s.codeBase, h.code.size, false);
  input.codeEnd = s.codeBase - 1;
  linkSetCurrent(input.fileName, input.fileName);
}

void linkPrintRecordLines(const ObjSymbolRecord& r, const char* name) {
  linkProgress(3, "Processing input symbol.\n");
  linkProgress(3, "Obj definition for %s, segment: %d, visibility %d\n", name, int(objSymbol_kind(r.flags)),
               int(objSymbol_visibility(r.flags)));
  linkProgress(3, "\tcode chain: %ld, data chain: %ld, size: %d", long{r.codeChain}, long{r.dataChain}, r.size);
  if (r.flags & OBJSYM_PUBLIC) linkProgress(3, ", offset: %d", r.offset);
  linkProgress(3, "\n");
}

void linkFirstPass(LinkState& s) {
  linkProgress(1, "Starting first pass.\n");
  for (size_t i = 0; i < s.options.inputs.size(); ++i) readInput(s, s.options.inputs[i]);
  if (!s.stampSet) {
    s.stampMajor = 5;
    s.stampMinor = 7;
    s.stampSub = (1 << 8) | 14;
  }
}
