// What the manager asks on load, add and write about converting a type's
// data between the native layout and a file's layout, and the adding of a
// type's data definition to a file when the type first occurs there.
//
// Files of platform 0 or 10, or whose layout equals the native one, hold
// native data. Data definitions are stored in the packed little-endian
// layout of platform 1, which for their 32-bit items is byte for byte the
// native form. Compiling definitions into converters for other layouts is
// the data converter's part (dataconv_filehooks.cpp).
#include <cstring>

#include "dataconv_filehooks.h"
#include "rscmgr_state.h"
#include "toollib/datadef.h"
#include "toollib/mem.h"

static bool layoutIsNative(const RscFileRecord* file) {
  if (file->platformId == PLATFORM_4X || file->platformId == PLATFORM_NATIVE) return true;
  const DataLayout* native = dataConv_getNativeLayout();
  return native && std::memcmp(native, &file->layout, sizeof(DataLayout)) == 0;
}

int rscMgr_needsConversion(rfHandle handle, uint32_t type) {
  RscFileSlot* slot = rscMgr_slot(handle);
  if (!slot) return RMERR_BADHANDLE;
  if (type == RSCTYPE_DDEF) return 1;
  return layoutIsNative(slot->file) ? 0 : 1;
}

int rscMgr_getTypeConverter(void** converter, RscFileRecord* file, rfHandle handle, uint32_t type,
                            RscTypeMapEntry* entry) {
  *converter = nullptr;
  // Definitions read the same in their own layout as natively.
  if (type == RSCTYPE_DDEF || layoutIsNative(file)) return 0;
  return dataConv_fileTypeConverter(converter, file, handle, type, entry);
}

int rscMgr_convertLoaded(void** native, uint32_t* memSize, void* converter, const void* platform,
                         uint32_t storedSize, uint32_t /*type*/) {
  return dataConv_convertLoaded(native, memSize, converter, platform, storedSize);
}

int rscMgr_convertForFile(std::vector<uint8_t>* out, void* converter, const void* native, uint32_t size,
                          uint32_t /*type*/) {
  return dataConv_convertForFile(out, converter, native, size);
}

void rscMgr_releaseConverter(RscTypeMapEntry* entry) {
  if (entry->ownsConverter) std::free(entry->converter);
  entry->converter = nullptr;
  entry->ownsConverter = false;
}

// Adds a definition block (native int32 words) as ('dDef', type).
static int addDefinition(RscFileSlot* slot, rfHandle handle, uint32_t type, const int32_t* definition) {
  int32_t size = dataDef_size(definition);
  if (size <= 0) return RMERR_BADARG;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  for (int32_t i = 0; i < size / 4; ++i) rscFile_putWord(bytes.data() + 4 * i, uint32_t(definition[i]));
  return rscMgr_addToFile(handle, slot->file, RSCTYPE_DDEF, int32_t(type), bytes.data(), size, nullptr, false);
}

int rscMgr_addDataDef(rfHandle handle, uint32_t type) {
  RscFileSlot* slot = rscMgr_slot(handle);
  if (!slot) return RMERR_BADHANDLE;
  if (type == RSCTYPE_DDEF) return 0;
  const DataLayout* target = &slot->file->layout;
  if (!(slot->file->layoutFlag & 1)) target = dataConv_getNativeLayout();
  if (type == RSCTYPE_ALIA) {
    int32_t* set = nullptr;
    int rc = dataConv_defToLayout(&set, dataConv_getBuiltinDataDef(RSCTYPE_ALIA, nullptr), target);
    if (rc) return rc;
    rc = addDefinition(slot, handle, type, set);
    dataConv_freeDef(set);
    return rc;
  }
  // Another file of the owner may describe the type.
  for (rfHandle h : rscMgr_searchOrder(slot->owner, true)) {
    if (h == handle) continue;
    RscFileSlot* other = rscMgr_slot(h);
    if (!rscMgr_findType(other->file, RSCTYPE_DDEF, false)) continue;
    auto* def = static_cast<int32_t*>(rscMgr_load(h, RSCTYPE_DDEF, int32_t(type)));
    if (!def) continue;
    const DataLayout* source = (other->file->layoutFlag & 1) ? &other->file->layout : dataConv_getNativeLayout();
    int rc = 0;
    int32_t byteSize = int32_t(rscMem_getSize(def));
    int32_t count = byteSize >= 4 ? def[0] : -1;
    if (count < 0 || int64_t(count) * 16 + 4 > byteSize) {
      rc = RMERR_BADFILE;
    } else if (std::memcmp(source, target, sizeof(DataLayout)) == 0) {
      rc = addDefinition(slot, handle, type, def);
    } else {
      int32_t* set = nullptr;
      rc = dataConv_defToLayout(&set, def, target);
      if (rc == 0) rc = addDefinition(slot, handle, type, set);
      dataConv_freeDef(set);
    }
    rscMgr_free(def);
    return rc;
  }
  return 0;
}
