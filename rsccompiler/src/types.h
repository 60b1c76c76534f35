// Type records of the resource description language: the built-in types,
// structs with bit fields and constant members, arrays with an open first
// dimension, and their sizes, alignments and layout.
#pragma once
#include <cstdint>

#include "rsccompiler/symbols.h"
#include "toollib/platform.h"

enum RscTypeKind : int32_t {
  TYPE_CHAR, TYPE_SHORT, TYPE_LONG, TYPE_DOUBLE, TYPE_UCHAR, TYPE_USHORT, TYPE_ULONG, TYPE_VOID,
  TYPE_STRUCT, TYPE_UNION, TYPE_ARRAY, TYPE_FUNCTION, TYPE_SHORTBITS, TYPE_LONGBITS, TYPE_ERROR,
  TYPE_POINTER,
};

struct RscMember;

struct RscType {
  int32_t kind;
  int32_t alignment;     // bytes
  int32_t byteOrder;     // base types: the order code for their size
  int32_t count;         // arrays: element count (-1 open); bit fields: width
  int32_t naturalAlign;  // structs: the largest natural size of a scalar member
  int32_t flags;
  int32_t bitShift;      // bit fields: the field's position in its unit
  int32_t size;          // structs: computed at the definition
  bool variableSize;     // ends in an open array: size 0
  bool defined;          // structs: the body was read
  Symbol* tag;
  Symbol* typedefName;
  RscType* element;      // arrays: element; functions: result
  RscMember* members;    // structs, unions
};

struct RscMember {
  RscMember* next;
  Symbol* name;          // null for a constant member
  RscType* type;
  uint64_t constBits;    // constant members: the value (a double's bits for double)
  int32_t offset;
  int32_t isConstant;
};

constexpr int32_t RSCTYPE_FLAG_ARRAYPTR = 8;  // the pointer-kind record is an array

// The single records of the built-in types.
extern RscType rscType_char, rscType_short, rscType_long, rscType_double, rscType_uchar, rscType_ushort,
    rscType_ulong, rscType_void, rscType_error;

// Recomputes the built-in types' alignments and byte orders.
void rscType_refreshBaseTypes(const DataLayout& layout);

RscType* rscType_new(int32_t kind, RscType* element, int32_t count);
RscMember* rscType_newMember();
int32_t rscType_size(const RscType* type);
int32_t rscType_alignment(const RscType* type);
// Assigns member offsets and bit shifts of a struct whose members are set;
// its alignment, natural alignment and size follow. True when the struct is
// variable-sized.
bool rscType_layoutStruct(RscType* type);

bool rscType_isInteger(const RscType* type);
bool rscType_isUnsigned(const RscType* type);
bool rscType_isScalar(const RscType* type);  // char, short, long, double kinds
bool rscType_isBitField(const RscType* type);
bool rscType_isCharKind(const RscType* type);
// Natural size of a scalar kind: char 1, short 2, long and pointer 4, double 8.
int32_t rscType_naturalSize(const RscType* type);
// Natural size of the first scalar of a type, through arrays and nested
// structs (0 when there is none).
int32_t rscType_firstScalarSize(const RscType* type);
