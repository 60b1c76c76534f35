// The converter's side of the manager's conversion hooks: the converter of
// a type in an open file, built from the type's 'dDef' in that file or in
// the owner's files and set for the file's layout, and the conversion of
// loaded and stored bytes.
#include "dataconv_filehooks.h"

#include <cstdlib>
#include <new>

#include "toollib/dataconv.h"
#include "toollib/mem.h"

namespace {

// A converter built for a type the file does not hold yet: no entry keeps
// it, so the store that asked for it releases it.
constexpr uint32_t kTemporaryTag = 0x63767470;  // 'cvtp'
struct TemporaryConverter {
  uint32_t tag;
  DataConverter* converter;
};

const DataConverter* converterOf(void* p) {
  auto* t = static_cast<TemporaryConverter*>(p);
  return (t && t->tag == kTemporaryTag) ? t->converter : static_cast<const DataConverter*>(p);
}

void releaseTemporary(void* p) {
  auto* t = static_cast<TemporaryConverter*>(p);
  if (!t || t->tag != kTemporaryTag) return;
  dataConv_freeConverter(t->converter);
  delete t;
}

int builtinConverter(DataConverter** result, uint32_t type, const DataLayout& layout) {
  int32_t* set = nullptr;
  int rc = dataConv_defToLayout(&set, dataConv_getBuiltinDataDef(type, nullptr), &layout);
  if (rc == 0) rc = dataConv_buildConverter(result, set, size_t(dataDef_size(set)));
  dataConv_freeDef(set);
  return rc;
}

bool startsWithVoid(const DataConverter* c) { return c->opCount > 0 && dataConv_ops(c)[0].code == CVOP_VOID; }

}  // namespace

int dataConv_fileTypeConverter(void** converter, RscFileRecord* file, rfHandle handle, uint32_t type,
                               RscTypeMapEntry* entry) {
  *converter = nullptr;
  if (entry && entry->converter) {
    if (startsWithVoid(static_cast<const DataConverter*>(entry->converter))) return 0;
    *converter = entry->converter;
    return 1;
  }
  DataConverter* built = nullptr;
  int rc = 0;
  if (type == RSCTYPE_ALIA) {
    // Alias tables are read while their file is being opened, before any
    // definition can be loaded from it: their definition is the built-in one.
    rc = builtinConverter(&built, type, file->layout);
  } else {
    rc = dataConv_typeConverter(nullptr, nullptr, &built, &file->layout, handle, type);
    if (rc == ZELERR_DATADEFNOTFOUND) rc = dataConv_typeConverter(nullptr, nullptr, &built, &file->layout, 0, type);
  }
  if (rc) return rc;
  bool asIs = startsWithVoid(built);
  if (entry) {
    entry->converter = built;
    entry->ownsConverter = true;
    if (asIs) return 0;
    *converter = built;
    return 1;
  }
  if (asIs) {
    dataConv_freeConverter(built);
    return 0;
  }
  auto* t = new (std::nothrow) TemporaryConverter{kTemporaryTag, built};
  if (!t) {
    dataConv_freeConverter(built);
    return ZELERR_INSFMEMORY;
  }
  *converter = t;
  return 1;
}

int dataConv_convertLoaded(void** native, uint32_t* memSize, void* converter, const void* platform,
                           uint32_t storedSize) {
  *native = nullptr;
  *memSize = 0;
  const DataConverter* c = converterOf(converter);
  size_t size = 0;
  int rc = dataConv_run(c, DATACONV_TO_NATIVE, false, nullptr, 0, const_cast<void*>(platform), storedSize, &size);
  if (rc) return rc;
  if (size > size_t(INT32_MAX)) return ZELERR_INSFMEMORY;
  void* block = const_cast<void*>(platform);
  if (!(c->inPlace && size == storedSize)) {
    block = rscMem_malloc(size ? size : 1);
    if (!block) return ZELERR_INSFMEMORY;
  }
  rc = dataConv_run(c, DATACONV_TO_NATIVE, true, block, size, const_cast<void*>(platform), storedSize, &size);
  if (rc) {
    if (block != platform) rscMem_free(block, 1);
    return rc;
  }
  *native = block;
  *memSize = uint32_t(size);
  return 0;
}

int dataConv_convertForFile(std::vector<uint8_t>* out, void* converter, const void* native, uint32_t size) {
  out->clear();
  const DataConverter* c = converterOf(converter);
  size_t stored = 0;
  int rc = dataConv_run(c, DATACONV_TO_PLATFORM, false, const_cast<void*>(native), size, nullptr, 0, &stored);
  if (rc == 0 && stored == 0) rc = RMERR_ZEROSIZE;
  if (rc == 0 && stored > size_t(INT32_MAX)) rc = ZELERR_INSFMEMORY;
  if (rc == 0) {
    out->assign(stored, 0);
    rc = dataConv_run(c, DATACONV_TO_PLATFORM, true, const_cast<void*>(native), size, out->data(), out->size(),
                      &stored);
  }
  if (rc) out->clear();
  releaseTemporary(converter);
  return rc;
}
