// Fuzz target: any bytes as a resource file, opened for writing; a few
// resources are deleted, rewritten, renamed and added, the file is flushed
// and closed (and so compacted). Whatever the input, a file the manager
// flushed must open again and every resource that loaded before the close
// must load again with the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "rscfile_fuzz_file.h"
#include "toollib/rscfile.h"

namespace {

constexpr uint32_t T_NEW = 0x4E455721;  // 'NEW!'

struct Changes {
  rfHandle handle;
  int seen;
};

int change(const RscResourceInfo& info, void* user) {
  auto* c = static_cast<Changes*>(user);
  if (++c->seen > 8) return 1;
  switch (c->seen % 3) {
    case 0: rscMgr_delete(c->handle, info.type, info.id, info.alias); break;
    case 1:
      // The manager's own alias tables are its to write.
      if (info.type == RSCTYPE_ALIA) break;
      if (void* d = rscMgr_load(c->handle, info.type, info.id)) {
        void* r = rscMgr_resize(d, 5);
        if (r) {
          std::memcpy(r, "fuzz!", 5);
          rscMgr_write(r);
          rscMgr_free(r);
        } else {
          rscMgr_free(d);
        }
      }
      break;
    default: rscMgr_renameAlias(c->handle, info.type, info.id, "renamed"); break;
  }
  return 0;
}

using Contents = std::map<std::tuple<uint32_t, int32_t, std::string>, std::vector<uint8_t>>;

struct Reader {
  rfHandle handle;
  Contents* contents;
};

int record(const RscResourceInfo& info, void* user) {
  auto* r = static_cast<Reader*>(user);
  void* d = info.alias ? rscMgr_loadByAlias(r->handle, info.type, info.id, info.alias)
                       : rscMgr_load(r->handle, info.type, info.id);
  if (!d) return 0;
  int32_t size = 0;
  rscMgr_queryResource(&size, d, RSCQ_SIZE);
  auto* bytes = static_cast<uint8_t*>(d);
  (*r->contents)[{info.type, info.id, info.alias ? info.alias : ""}] = std::vector<uint8_t>(bytes, bytes + size);
  rscMgr_free(d);
  return 0;
}

Contents contentsOf(rfHandle h) {
  Contents c;
  Reader r{h, &c};
  rscMgr_forEachResource(h, 0, record, &r);
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!rscfuzz::writeScratch(data, size)) return 0;
  rfHandle h = 0;
  if (rscMgr_openFile(&h, rscfuzz::scratchName().c_str(), RSCOPEN_WRITE) != 0) return 0;
  Changes c{h, 0};
  rscMgr_forEachResource(h, 0, change, &c);
  int added = rscMgr_add(h, T_NEW, 42, "added", 5, "new-one");
  int flushed = rscMgr_flushFile(h);
  Contents before = contentsOf(h);
  rscMgr_closeFile(h);
  if (rscMgr_loadedCount() != 0) std::abort();
  if (added != 0 || flushed != 0) return 0;
  // The file the manager wrote (and compacted) must read back.
  if (rscMgr_openFile(&h, rscfuzz::scratchName().c_str(), RSCOPEN_NOCOMPACT) != 0) std::abort();
  Contents after = contentsOf(h);
  rscMgr_closeFile(h);
  for (const auto& [key, bytes] : before) {
    auto it = after.find(key);
    if (it == after.end() || it->second != bytes) std::abort();
  }
  if (!before.count({T_NEW, 42, "new-one"})) std::abort();
  return 0;
}
