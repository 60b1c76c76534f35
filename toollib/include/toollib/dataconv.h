// Data conversion between the native layout and a platform layout: a data
// definition compiles into a converter (runs of whole operations over their
// counts), which converts in either direction or only computes sizes; plus
// the check that clamps doubles to a range.
//
// Every conversion call is given the length of its source and the capacity
// of its destination and never reads or writes beyond them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "toollib/datadef.h"
#include "toollib/errors.h"
#include "toollib/platform.h"

// Error codes of conversion (RMERR_BADARG and ZELERR_DATADEFNOTFOUND are in
// errors.h).
constexpr int DATACONV_NULLDEST = -153;         // null destination while converting
constexpr int DATACONV_BADCOUNTSOURCE = -1100;  // a variable count not taken from a char, short or long
constexpr int DATACONV_NOTCONVERTER = -1101;    // not a converter
constexpr int DATACONV_BADDEF = -1102;          // empty or malformed definition
constexpr int DATACONV_NOTINPLACE = -1104;      // in-place conversion the converter does not allow
constexpr int DATACONV_SHORTDATA = -1105;       // the data ends before the definition does
constexpr int DATACONV_VOIDFIRST = -1107;       // the definition starts with a void item
constexpr int DATACONV_MAXNESTING = 200;        // open structures (and nested arrays) at most

constexpr uint32_t DATACONV_TAG = 0x63766F70;  // 'cvop'

// Operation codes.
constexpr int32_t CVOP_CHAR = 1;
constexpr int32_t CVOP_SHORT = 2;
constexpr int32_t CVOP_SHORT_SWAP = 3;
constexpr int32_t CVOP_LONG = 5;
constexpr int32_t CVOP_LONG_MIDDLE = 6;
constexpr int32_t CVOP_LONG_SWAP = 8;
constexpr int32_t CVOP_LONG_HALFSWAP = 10;
constexpr int32_t CVOP_DOUBLE = 12;
constexpr int32_t CVOP_DOUBLE_SWAP = 13;
constexpr int32_t CVOP_DOUBLE_VAXD = 16;
constexpr int32_t CVOP_LOOP = 19;
constexpr int32_t CVOP_VOID = 20;
constexpr int32_t CVOP_STRUCT = 21;
constexpr int32_t CVOP_ENDSTRUCT = 22;

struct ConvOp {
  int32_t code;
  int32_t nativeAlign;
  int32_t platformAlign;
  int32_t count;       // 0: taken from the data
  int32_t bodyLength;  // loops: number of operations that follow as the body
};

// The header of a converter block; opCount ConvOp records follow it in the
// same block (dataConv_ops).
struct DataConverter {
  uint32_t tag;  // DATACONV_TAG
  int32_t size;  // bytes of the whole block
  int32_t hasDoubles;
  int32_t maxNativeAlign;
  int32_t maxPlatformAlign;
  int32_t inPlace;
  int32_t hasVariableArrays;
  int32_t opCount;
};
static_assert(sizeof(DataConverter) == 32 && sizeof(ConvOp) == 20);

inline const ConvOp* dataConv_ops(const DataConverter* c) {
  return reinterpret_cast<const ConvOp*>(reinterpret_cast<const uint8_t*>(c) + sizeof(DataConverter));
}

// Directions.
constexpr int DATACONV_TO_NATIVE = 0;
constexpr int DATACONV_TO_PLATFORM = 1;

// Compiles a definition of definitionBytes bytes (the count word and the
// items). *result receives a heap block released with dataConv_freeConverter.
int dataConv_buildConverter(DataConverter** result, const int32_t* definition, size_t definitionBytes);
// The same; RMERR_BADARG when result is null or *result already holds a
// converter. inPlace and size (may be null) receive the flag and the size.
int dataConv_makeConverter(int32_t* inPlace, int32_t* size, DataConverter** result, const int32_t* definition,
                           size_t definitionBytes);
void dataConv_freeConverter(DataConverter* converter);

// Runs a converter. direction DATACONV_TO_NATIVE reads platformLength bytes
// of platform data and writes at most nativeLength bytes of native data;
// DATACONV_TO_PLATFORM the other way round. With convert false only
// *resultSize (the destination's size) is computed and the destination is not
// touched (it may be null). Pad bytes of the destination are zero.
int dataConv_run(const DataConverter* converter, int direction, bool convert, void* native, size_t nativeLength,
                 void* platform, size_t platformLength, size_t* resultSize);

// Platform data to native (hasDoubles and size may be null). A null
// converter builds one for the type from the owner's files and frees it
// again. With convert 0 only *size is computed. native may equal platform
// when the converter is in-place.
int dataConv_toNative(int32_t* hasDoubles, int32_t* size, void* native, size_t nativeCapacity,
                      const DataConverter* converter, const void* platform, size_t platformLength, uint32_t type,
                      int convert);
int dataConv_toPlatform(int32_t* size, void* platform, size_t platformCapacity, const DataConverter* converter,
                        const void* native, size_t nativeLength, uint32_t type, int convert);

// Loads the type's 'dDef' from the file (handle 0: the owner's files), sets it
// for the target layout when one is given and it differs from the layout of
// the file the definition came from, compiles it and releases the definition.
// ZELERR_DATADEFNOTFOUND when the type has none.
int dataConv_typeConverter(int32_t* inPlace, int32_t* size, DataConverter** result, const DataLayout* target,
                           int32_t handle, uint32_t type);

// The converter of the built-in 'dDef' definition (set for platform 1),
// built at the first call and kept; null when memory runs out.
const DataConverter* dataConv_dataDefConverter();

// Clamps *value: 0 unchanged, 1 replaced by aboveValue (it was above upper),
// 2 replaced by belowValue (below lower, or an infinity or not-a-number).
// Negative zero and values with exponent 0 become positive zero. With
// KV_DisableValidateDoubleAndClampToRange beginning with '1' (read once) it
// changes nothing and returns 0.
int dataConv_validateDouble(double* value, double upper, double lower, double aboveValue, double belowValue);

// One double between IEEE and VAX D (8 bytes each, as stored).
void dataConv_ieeeToVaxD(uint8_t vax[8], const uint8_t ieee[8]);
void dataConv_vaxDToIeee(uint8_t ieee[8], const uint8_t vax[8]);
