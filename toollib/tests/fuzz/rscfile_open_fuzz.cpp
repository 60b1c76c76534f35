// Fuzz target: any bytes as a resource file, opened read-only; every type,
// resource, alias and query is visited. Opening either fails with a
// negative code or everything in the file can be walked without a crash.
#include <cstdint>
#include <cstdlib>

#include "rscfile_fuzz_file.h"
#include "toollib/rscfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!rscfuzz::writeScratch(data, size)) return 0;
  rfHandle h = 0;
  int rc = rscMgr_openFile(&h, rscfuzz::scratchName().c_str(), RSCOPEN_NOCOMPACT);
  if (rc > 0) std::abort();
  if (rc == 0) {
    rscMgr_forEachResource(
        h, 0,
        [](const RscResourceInfo& info, void* user) {
          rfHandle handle = *static_cast<rfHandle*>(user);
          void* d = info.alias ? rscMgr_loadByAlias(handle, info.type, info.id, info.alias)
                               : rscMgr_load(handle, info.type, info.id);
          if (d) {
            int32_t v = 0;
            rscMgr_queryResource(&v, d, RSCQ_SIZE);
            rscMgr_free(d);
          } else if (zelErrno >= 0) {
            std::abort();
          }
          if (info.alias) {
            int32_t id = 0;
            rscMgr_getIdByAlias(&id, handle, info.type, info.alias);
          }
          return 0;
        },
        &h);
    uint32_t types[32];
    int32_t n = 0;
    if (rscMgr_queryFile(&n, 4, h, RSCQF_ALL_TYPE_COUNT, nullptr) == 0 && n <= 32 &&
        rscMgr_queryFile(types, sizeof types, h, RSCQF_ALL_TYPES, nullptr) == 0) {
      for (int32_t t = 0; t < n; ++t) {
        int32_t v = 0;
        for (int code : {RSCQT_COUNT, RSCQT_HIGHEST, RSCQT_LOWEST, RSCQT_FREE_FROM_ZERO}) {
          rscMgr_queryType(&v, sizeof v, h, types[t], code, 0);
        }
        char alias[64];
        rscMgr_queryType(alias, sizeof alias, h, types[t], RSCQT_NTH_ALIAS, 0);
      }
    }
    int32_t platform = 0;
    RscMapType* map = nullptr;
    int count = rscMgr_getResourceMap(h, &platform, &map);
    if (count >= 0) rscMgr_freeResourceMap(map, count);
    rscMgr_closeFile(h);
  }
  rscMgr_isResourceFile(rscfuzz::scratchName().c_str());
  if (rscMgr_loadedCount() != 0) std::abort();
  return 0;
}
