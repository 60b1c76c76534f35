// The finishing steps after the index: the header's version word and title
// from #pragma Version and #pragma Ident, and the alias tables that the
// resource-file manager adds to a platform file after it was closed.
#include <cstdio>
#include <cstring>
#include <vector>

#include "output_writer.h"
#include "pragma_state.h"
#include "resource_index.h"
#include "rsccompiler/diagnostics.h"
#include "toollib/hooks.h"
#include "toollib/rscfile.h"

namespace {

void putWord(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The 'Alia' resource of one type's alias set, in native words.
std::vector<uint8_t> aliasTable(const TypeEntry& t) {
  std::vector<uint8_t> out(8);
  putWord(out.data(), 4);
  putWord(out.data() + 4, static_cast<uint32_t>(t.aliases.size()));
  for (const IndexAlias& a : t.aliases) {
    const size_t textLength = a.text.size() + 1;
    const size_t padded = (textLength + 3) & ~size_t(3);
    const size_t at = out.size();
    out.resize(at + 24 + padded, 0);
    uint8_t* p = out.data() + at;
    putWord(p, 4);
    putWord(p + 4, a.hash);
    putWord(p + 8, a.number);
    putWord(p + 12, static_cast<uint32_t>(a.id));
    putWord(p + 16, 0);
    putWord(p + 20, static_cast<uint32_t>(textLength));
    std::memcpy(p + 24, a.text.c_str(), textLength);
  }
  return out;
}

}  // namespace

void rscOut_rewriteHeader() {
  const PragmaState& p = rscComp_pragmas;
  if (!p.versionGiven && !p.titleGiven) return;
  DumpStream* dump = rscOut_dumpStream();
  if (!dump || !dump->file) return;
  rscOut_flush();
  FILE* f = dump->file;
  uint8_t header[RSCFILE_HEADER_SIZE];
  if (std::fseek(f, 0, SEEK_SET) != 0 || std::fread(header, 1, sizeof header, f) != sizeof header)
    rscComp_fatalExit("Error during file seek.");
  if (p.versionWord) putWord(header + RSCHDR_CALLER_VERSION, static_cast<uint32_t>(p.versionWord));
  if (p.titleGiven) {
    // A quoted title loses its quotes; an unquoted one is kept whole.
    std::string title = p.title;
    if (title.size() >= 2 && title.front() == '"' && title.back() == '"') title = title.substr(1, title.size() - 2);
    if (title.size() > RSCFILE_TITLE_MAX - 1) title.resize(RSCFILE_TITLE_MAX - 1);
    std::memset(header, 0, RSCFILE_TITLE_FIELD);
    std::memcpy(header, title.data(), title.size());
    header[title.size()] = 0x1A;
  }
  if (std::fseek(f, 0, SEEK_SET) != 0 || std::fwrite(header, 1, sizeof header, f) != sizeof header ||
      std::fflush(f) != 0)
    rscComp_fatalExit("Error during file seek.");
}

void rscOut_addAliasTables(const char* fileName) {
  if (!rscIndex_platformFile()) return;
  bool any = false;
  for (const auto& t : rscIndex_types()) any = any || !t->aliases.empty();
  if (!any || rscComp_diag.errorFlag) return;
  // The manager looks in the current directory before KV_RSRCPATH.
  rfHandle handle = 0;
  if (rscMgr_openFile(&handle, fileName, RSCOPEN_WRITE) != 0) {
    toolHook_reportError("unable to add the alias tables to the output file.");
    return;
  }
  for (const auto& t : rscIndex_types()) {
    if (t->aliases.empty()) continue;
    const std::vector<uint8_t> bytes = aliasTable(*t);
    if (rscMgr_add(handle, RSCTYPE_ALIA, static_cast<int32_t>(t->typeId), bytes.data(),
                   static_cast<int32_t>(bytes.size()), nullptr) != 0)
      toolHook_reportError("unable to add the alias tables to the output file.");
  }
  rscMgr_closeFile(handle);
}
