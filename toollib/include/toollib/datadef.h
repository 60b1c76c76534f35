// Data definitions: the items that describe a resource type's layout, the
// built-in definitions of the manager's own types 'dDef' and 'Alia', and the
// setting of a definition for a platform layout.
//
// A definition in memory is an array of int32_t: the item count, then the
// items, four words each.
#pragma once
#include <cstddef>
#include <cstdint>

#include "toollib/platform.h"

constexpr int32_t DTYPE_CHAR = 1;
constexpr int32_t DTYPE_SHORT = 2;
constexpr int32_t DTYPE_LONG = 3;
constexpr int32_t DTYPE_DOUBLE = 4;
constexpr int32_t DTYPE_ARRAY = 5;
constexpr int32_t DTYPE_VOID = 6;
constexpr int32_t DTYPE_STRUCT = 7;
constexpr int32_t DTYPE_ENDSTRUCT = 8;

constexpr int32_t ATTR_S_LE = 0, ATTR_S_BE = 1;
constexpr int32_t ATTR_L_LE = 0, ATTR_L_ME = 1, ATTR_L_BE = 2;
constexpr int32_t ATTR_D_LE = 0, ATTR_D_BE = 1, ATTR_D_VD = 2;

constexpr int32_t ARRAYMEM = 0x1;
constexpr int32_t FIRSTMEM = 0x2;
// The type code whose alignment a FIRSTMEM item takes, in bits 2 to 8.
constexpr int32_t S_ALIGN(int32_t typeCode) { return typeCode << 2; }
constexpr int32_t dataDef_alignType(int32_t flags) { return (flags >> 2) & 0x7F; }

struct DataDefItem {
  int32_t type;       // DTYPE_*
  int32_t alignment;  // the count of an array is in attribute
  int32_t attribute;
  int32_t flags;
};
constexpr int DATADEF_ITEM_WORDS = 4;

// The built-in definition of 'dDef' or 'Alia' (null for other types); *size
// (may be null) receives its size in bytes.
const int32_t* dataConv_getBuiltinDataDef(uint32_t typeId, int32_t* size);

// Size in bytes of a definition (count word and items), or -1 when count is
// negative.
int32_t dataDef_size(const int32_t* definition);

// *result receives a new copy (new[] of int32_t; release with
// dataConv_freeDef) of the definition set for the layout: each scalar's
// alignment and byte order from the layout (of its S_ALIGN type when
// FIRSTMEM), each structure item's alignment of the type in its flags word.
// RMERR_BADARG for a null argument or a negative count; ZELERR_INSFMEMORY.
int dataConv_defToLayout(int32_t** result, const int32_t* definition, const DataLayout* layout);
void dataConv_freeDef(int32_t* definition);
