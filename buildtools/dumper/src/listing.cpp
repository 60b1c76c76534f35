// The listing: the file through the resource-file manager and its resource
// map, each class with its count, each live resource with its id, sizes,
// offset and alias, and with -v its contents (the file bytes beside the
// converted memory form for files of another platform). Each resource is
// released as soon as it has been printed.
#include "listing.h"

#include <vector>

#include "ddef_printer.h"
#include "hexdump.h"
#include "msglist_printer.h"
#include "toollib/rscfile.h"
#include "type_text.h"

namespace {

constexpr uint32_t kTypeMessageList = 0x73747223;  // 'str#'
constexpr int kSizeColumn = 15;

bool shown(uint8_t c) { return c >= 0x20 && c < 0x7F; }

struct Lister {
  const DumpOptions& options;
  const RawView& view;
  const DumpStreams& streams;
  rfHandle handle;

  // Standard output is flushed first so that a terminal shows the failure
  // where it happened.
  void printLoadFailure(uint32_t type, int32_t id, int code) const {
    std::fflush(streams.out);
    std::fprintf(streams.err, "Cannot load resource 0x%08X,0x%08X - ", type, uint32_t(id));
    switch (code) {
      case ZELERR_DATADEFNOTFOUND: std::fputs("ZELERR_DATADEFNOTFOUND\n", streams.err); break;
      case ZELERR_RSCNOTFOUND: std::fputs("ZELERR_RSCNOTFOUND\n", streams.err); break;
      case ZELERR_RSCFILENOTFOUND: std::fputs("ZELERR_RSCFILENOTFOUND\n", streams.err); break;
      case ZELERR_INSFMEMORY: std::fputs("ZELERR_INSFMEMORY\n", streams.err); break;
      default: std::fprintf(streams.err, "zelErrno = %d\n", code); break;
    }
  }

  void printId(int32_t id) const {
    FILE* out = streams.out;
    const uint32_t u = uint32_t(id);
    std::fputs("  resourceId=(", out);
    if (shown(uint8_t(u >> 24)) && shown(uint8_t(u >> 16)) && shown(uint8_t(u >> 8)) && shown(uint8_t(u))) {
      dumpPutType(out, u);
      std::fputs(")", out);
    } else {
      std::fprintf(out, "%4d, 0x%08X)", id, u);
    }
  }

  void printSizes(uint32_t type, const RscDirEntry& e, int32_t memSize) const {
    FILE* out = streams.out;
    if (type == kTypeMessageList || type == RSCTYPE_DDEF || !options.convert) {
      std::fprintf(out, "\tSize=%-5u  Offset=%u\n", e.size, e.offset);
      return;
    }
    char sizes[64];
    int n = std::snprintf(sizes, sizeof sizes, "Size=%4u(f)/%4d(m)", e.size, memSize);
    std::fprintf(out, "\t%s%*sOffset=%u\n", sizes, n >= kSizeColumn ? 1 : kSizeColumn - n, "", e.offset);
  }

  bool insideFile(const RscDirEntry& e) const { return uint64_t(e.offset) + e.size <= view.fileSize; }

  // The file's own bytes of a resource.
  bool readFileBytes(const RscDirEntry& e, std::vector<uint8_t>* bytes) const {
    bytes->resize(e.size);
    return e.size == 0 || rscMgr_readRaw(bytes->data(), int32_t(e.size), handle, e.offset) == 0;
  }

  void printContents(uint32_t type, const RscDirEntry& e, const void* data, int32_t memSize) const {
    FILE* out = streams.out;
    if (type == RSCTYPE_DDEF) return dumpDataDefinition(out, uint32_t(e.id), data, memSize);
    if (type == kTypeMessageList) return dumpMessageList(out, data, memSize);
    std::vector<uint8_t> fileBytes;
    if (options.convert && readFileBytes(e, &fileBytes)) {
      std::fputs("File Format:\n", out);
      dumpHex(out, fileBytes.data(), fileBytes.size());
      std::fputs("Memory Format:\n", out);
    }
    dumpHex(out, static_cast<const uint8_t*>(data), size_t(memSize));
    std::fputs("\n", out);
  }

  // The alias form follows the file's alias-form bit: 'Alia' records when it
  // is set, the directory's own 16 characters otherwise.
  const char* aliasOf(uint32_t type, const RscDirEntry& e) const {
    if (view.header.layoutFlag & 1) {
      if (e.aliasLength == 0) return "";
      const char* alias = rscMgr_getAlias(handle, type, e.id, e.aliasHash, e.aliasNumber);
      return alias ? alias : "";
    }
    return e.aliasText;
  }

  void dumpOne(uint32_t type, const RscDirEntry& e) const {
    // Data that cannot lie in the file is not asked of the manager: it would
    // fail the read anyway, after allocating the whole claimed size.
    if (!insideFile(e)) return printLoadFailure(type, e.id, RMERR_BADFILE);
    const char* alias = aliasOf(type, e);
    void* data = *alias ? rscMgr_loadByAlias(handle, type, e.id, alias) : rscMgr_load(handle, type, e.id);
    if (!data) return printLoadFailure(type, e.id, zelErrno);
    printId(e.id);
    int32_t memSize = 0;
    if (rscMgr_queryResource(&memSize, data, RSCQ_SIZE) != 0 || memSize < 0) {
      std::fputs("Cannot determine size of resource\n", streams.out);
      rscMgr_free(data);
      return;
    }
    printSizes(type, e, memSize);
    if (*alias) std::fprintf(streams.out, "    Alias=(%s)\n", alias);
    if (options.verbose) printContents(type, e, data, memSize);
    rscMgr_free(data);
  }

  void dumpType(const RscMapType& t) const {
    FILE* out = streams.out;
    std::fprintf(out, "\nresourceclass = 0x%08X (", t.typeId);
    dumpPutType(out, t.typeId);
    std::fprintf(out, ") - %4u resources\n", t.count);
    for (uint32_t i = 0; i < t.count; ++i) {
      const RscDirEntry& e = t.entries[i];
      if (e.flags != 0 || (options.hasId && e.id != options.id)) continue;
      dumpOne(t.typeId, e);
    }
  }
};

void printPlatform(FILE* out, rfHandle handle) {
  int32_t platform = 0;
  if (rscMgr_queryFile(&platform, sizeof platform, handle, RSCQF_PLATFORM, nullptr) != 0) return;
  std::fprintf(out, "File Format = (%s)\n",
               platform == PLATFORM_4X ? "4.x - platform unknown" : dataConv_getPlatformName(platform));
}

}  // namespace

int dumpResources(DumpOptions* options, const RawView& view, const DumpStreams& streams) {
  const char* name = options->inputName.c_str();
  rfHandle handle = 0;
  int rc = rscMgr_openFile(&handle, name, 0);
  RscMapType* map = nullptr;
  int32_t platform = 0;
  int count = rc == 0 ? rscMgr_getResourceMap(handle, &platform, &map) : rc;
  if (count < 0) {
    std::fprintf(streams.err, "Cannot open file (%s).\n", name);
    rscMgr_closeFile(handle);
    return count;
  }
  options->convert = platform != PLATFORM_4X && platform != PLATFORM_NATIVE;

  std::fprintf(streams.out, "\nFile %s contains %d unique resourceclass%s\n", name, count, count > 1 ? "es." : ".");
  printPlatform(streams.out, handle);
  const Lister lister{*options, view, streams, handle};
  for (int i = 0; i < count; ++i)
    if (!options->hasType || map[i].typeId == options->type) lister.dumpType(map[i]);

  rscMgr_freeResourceMap(map, count);
  rscMgr_closeFile(handle);
  return 0;
}
