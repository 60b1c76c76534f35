// The built-in data definitions of the manager's own types 'dDef' and
// 'Alia', and the setting of a definition for a platform layout.
#include <new>

#include "rscmgr_state.h"
#include "toollib/datadef.h"

namespace {
constexpr int32_t LONG_FIRST = FIRSTMEM | S_ALIGN(DTYPE_LONG);  // 14
constexpr int32_t LONG_FIRST_ARRAY = LONG_FIRST | ARRAYMEM;     // 15

// The item count, then an array of variable length of the four words of an
// item; set for the packed little-endian layout of platform 1.
const int32_t builtinDDef[1 + 6 * 4] = {
    6,
    DTYPE_LONG, 1, 0, LONG_FIRST,
    DTYPE_ARRAY, 0, 0, 4,
    DTYPE_LONG, 1, 0, LONG_FIRST_ARRAY,
    DTYPE_LONG, 1, 0, ARRAYMEM,
    DTYPE_LONG, 1, 0, ARRAYMEM,
    DTYPE_LONG, 1, 0, ARRAYMEM,
};

// Words per member, member count, then per member its information words
// and its text.
const int32_t builtinAlia[1 + 9 * 4] = {
    9,
    DTYPE_LONG, 1, 0, LONG_FIRST,
    DTYPE_LONG, 1, 0, 0,
    DTYPE_ARRAY, 0, 0, 4,
    DTYPE_LONG, 1, 0, LONG_FIRST_ARRAY,
    DTYPE_ARRAY, 0, 0, 1,
    DTYPE_LONG, 1, 0, LONG_FIRST_ARRAY,
    DTYPE_LONG, 1, 0, ARRAYMEM,
    DTYPE_ARRAY, 0, 0, 1,
    DTYPE_CHAR, 1, 0, ARRAYMEM,
};

// Alignment and byte order of a scalar type code in a layout.
void scalarLayout(const DataLayout& layout, int32_t code, int32_t* alignment, int32_t* order) {
  switch (code) {
    case DTYPE_SHORT:
      *alignment = layout.shortAlign;
      *order = layout.shortOrder;
      return;
    case DTYPE_LONG:
      *alignment = layout.longAlign;
      *order = layout.longOrder;
      return;
    case DTYPE_DOUBLE:
      *alignment = layout.doubleAlign;
      *order = layout.doubleOrder;
      return;
    default:
      *alignment = layout.charAlign;
      *order = 0;
  }
}
}  // namespace

const int32_t* dataConv_getBuiltinDataDef(uint32_t typeId, int32_t* size) {
  const int32_t* def = typeId == RSCTYPE_DDEF ? builtinDDef : typeId == RSCTYPE_ALIA ? builtinAlia : nullptr;
  if (size) *size = def ? dataDef_size(def) : 0;
  return def;
}

int32_t dataDef_size(const int32_t* definition) {
  if (!definition || definition[0] < 0) return -1;
  return 4 + definition[0] * 16;
}

int dataConv_defToLayout(int32_t** result, const int32_t* definition, const DataLayout* layout) {
  if (!result || !definition || !layout || definition[0] < 0) return RMERR_BADARG;
  int32_t count = definition[0];
  size_t words = 1 + size_t(count) * DATADEF_ITEM_WORDS;
  int32_t* copy = new (std::nothrow) int32_t[words];
  if (!copy) return ZELERR_INSFMEMORY;
  for (size_t i = 0; i < words; ++i) copy[i] = definition[i];
  for (int32_t i = 0; i < count; ++i) {
    int32_t* item = copy + 1 + size_t(i) * DATADEF_ITEM_WORDS;
    int32_t code = item[0];
    int32_t alignment = 0, order = 0;
    if (code == DTYPE_STRUCT || code == DTYPE_ENDSTRUCT) {
      scalarLayout(*layout, item[3], &alignment, &order);
      item[1] = alignment;
    } else if (code == DTYPE_CHAR || code == DTYPE_SHORT || code == DTYPE_LONG || code == DTYPE_DOUBLE ||
               code == DTYPE_VOID) {
      int32_t alignType = (item[3] & FIRSTMEM) ? dataDef_alignType(item[3]) : code;
      scalarLayout(*layout, alignType, &alignment, &order);
      item[1] = alignment;
      scalarLayout(*layout, code, &alignment, &order);
      item[2] = order;
    }
  }
  *result = copy;
  return 0;
}

void dataConv_freeDef(int32_t* definition) { delete[] definition; }
