// The conversion calls for callers outside the manager: platform data to
// native and back with a given converter or one built for the type, the
// converter of a type from the owner's resource files, and the shared
// converter of the built-in 'dDef' definition.
#include <cstring>

#include "toollib/dataconv.h"
#include "toollib/rscfile.h"

namespace {

// Runs the converter, or one built for the type when none is given.
int runFor(const DataConverter* converter, uint32_t type, int direction, bool convert, void* native,
           size_t nativeLength, void* platform, size_t platformLength, size_t* size, int32_t* hasDoubles) {
  DataConverter* own = nullptr;
  if (!converter) {
    if (int rc = dataConv_typeConverter(nullptr, nullptr, &own, nullptr, 0, type)) return rc;
    converter = own;
  }
  int rc = dataConv_run(converter, direction, convert, native, nativeLength, platform, platformLength, size);
  if (rc == 0 && hasDoubles) *hasDoubles = converter->hasDoubles;
  dataConv_freeConverter(own);
  return rc;
}

int sizeResult(int rc, size_t size, int32_t* result) {
  if (rc) return rc;
  if (size > size_t(INT32_MAX)) return ZELERR_INSFMEMORY;
  if (result) *result = int32_t(size);
  return 0;
}

bool isNotFound(int rc) {
  return rc == 0 || rc == ZELERR_RSCNOTFOUND || rc == RMERR_TYPENOTFOUND || rc == ZELERR_RSCFILENOTFOUND;
}

}  // namespace

int dataConv_toNative(int32_t* hasDoubles, int32_t* size, void* native, size_t nativeCapacity,
                      const DataConverter* converter, const void* platform, size_t platformLength, uint32_t type,
                      int convert) {
  size_t s = 0;
  int rc = runFor(converter, type, DATACONV_TO_NATIVE, convert != 0, native, nativeCapacity,
                  const_cast<void*>(platform), platformLength, &s, hasDoubles);
  return sizeResult(rc, s, size);
}

int dataConv_toPlatform(int32_t* size, void* platform, size_t platformCapacity, const DataConverter* converter,
                        const void* native, size_t nativeLength, uint32_t type, int convert) {
  size_t s = 0;
  int rc = runFor(converter, type, DATACONV_TO_PLATFORM, convert != 0, const_cast<void*>(native), nativeLength,
                  platform, platformCapacity, &s, nullptr);
  return sizeResult(rc, s, size);
}

int dataConv_typeConverter(int32_t* inPlace, int32_t* size, DataConverter** result, const DataLayout* target,
                           int32_t handle, uint32_t type) {
  if (!result) return RMERR_BADARG;
  *result = nullptr;
  auto* def = static_cast<const int32_t*>(rscMgr_load(handle, RSCTYPE_DDEF, int32_t(type)));
  if (!def) return isNotFound(zelErrno) ? ZELERR_DATADEFNOTFOUND : zelErrno;
  int32_t bytes = 0;
  const DataLayout* from = nullptr;
  int rc = rscMgr_queryResource(&bytes, def, RSCQ_SIZE);
  if (rc == 0) rc = rscMgr_queryResource(&from, def, RSCQ_LAYOUT);
  int32_t* set = nullptr;
  const int32_t* use = def;
  if (rc == 0 && target && (!from || std::memcmp(from, target, sizeof(DataLayout)) != 0)) {
    // The items are set in a copy; the count must first fit the bytes.
    int32_t need = bytes >= 4 ? dataDef_size(def) : -1;
    rc = (need < 4 || need > bytes) ? DATACONV_BADDEF : dataConv_defToLayout(&set, def, target);
    use = set;
  }
  if (rc == 0) rc = dataConv_makeConverter(inPlace, size, result, use, size_t(bytes));
  dataConv_freeDef(set);
  rscMgr_free(const_cast<int32_t*>(def));
  return rc;
}

const DataConverter* dataConv_dataDefConverter() {
  static DataConverter* const shared = [] {
    int32_t bytes = 0;
    const int32_t* def = dataConv_getBuiltinDataDef(RSCTYPE_DDEF, &bytes);
    DataConverter* c = nullptr;
    dataConv_buildConverter(&c, def, size_t(bytes));
    return c;
  }();
  return shared;
}
