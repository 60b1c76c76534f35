// Sizes, alignments and the struct layout: member offsets and the placement
// of bit fields in their short or long units.
#include "types.h"

#include <cstdio>

#include "data_props.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/pools.h"

static_assert(sizeof(RscType) <= RSCPOOL_TYPE_SIZE);
static_assert(sizeof(RscMember) <= RSCPOOL_MEMBER_SIZE);

RscType rscType_char{TYPE_CHAR, 1, 0, 0, 0, 0, 0, 0, false, true, nullptr, nullptr, nullptr, nullptr};
RscType rscType_short{TYPE_SHORT, 2, 0, 0, 0, 0, 0, 0, false, true, nullptr, nullptr, nullptr, nullptr};
RscType rscType_long{TYPE_LONG, 4, 0, 0, 0, 0, 0, 0, false, true, nullptr, nullptr, nullptr, nullptr};
RscType rscType_double{TYPE_DOUBLE, 8, 0, 0, 0, 0, 0, 0, false, true, nullptr, nullptr, nullptr, nullptr};
RscType rscType_uchar{TYPE_UCHAR, 1, 0, 0, 0, 0, 0, 0, false, true, nullptr, nullptr, nullptr, nullptr};
RscType rscType_ushort{TYPE_USHORT, 2, 0, 0, 0, 0, 0, 0, false, true, nullptr, nullptr, nullptr, nullptr};
RscType rscType_ulong{TYPE_ULONG, 4, 0, 0, 0, 0, 0, 0, false, true, nullptr, nullptr, nullptr, nullptr};
RscType rscType_void{TYPE_VOID, 4, 0, 0, 0, 0, 0, 0, false, true, nullptr, nullptr, nullptr, nullptr};
RscType rscType_error{TYPE_ERROR, 4, 0, 0, 0, 0, 0, 0, false, true, nullptr, nullptr, nullptr, nullptr};

void rscType_refreshBaseTypes(const DataLayout& l) {
  rscType_char.alignment = rscType_uchar.alignment = l.charAlign;
  rscType_short.alignment = rscType_ushort.alignment = l.shortAlign;
  rscType_long.alignment = rscType_ulong.alignment = l.longAlign;
  rscType_double.alignment = l.doubleAlign;
  rscType_short.byteOrder = rscType_ushort.byteOrder = l.shortOrder;
  rscType_long.byteOrder = rscType_ulong.byteOrder = l.longOrder;
  rscType_double.byteOrder = l.doubleOrder;
  rscType_void.alignment = rscType_error.alignment = l.longAlign;
}

RscType* rscType_new(int32_t kind, RscType* element, int32_t count) {
  auto* t = static_cast<RscType*>(rscPools_record(rscComp_pools.types));
  t->kind = kind;
  t->element = element;
  t->count = count;
  if (kind == TYPE_ARRAY && element) {
    t->alignment = rscType_alignment(element);
    t->variableSize = count < 0 || element->variableSize;
  } else {
    t->alignment = rscType_long.alignment;
  }
  return t;
}

RscMember* rscType_newMember() { return static_cast<RscMember*>(rscPools_record(rscComp_pools.members)); }

bool rscType_isBitField(const RscType* t) { return t->kind == TYPE_SHORTBITS || t->kind == TYPE_LONGBITS; }
bool rscType_isCharKind(const RscType* t) { return t->kind == TYPE_CHAR || t->kind == TYPE_UCHAR; }
bool rscType_isInteger(const RscType* t) {
  switch (t->kind) {
    case TYPE_CHAR: case TYPE_SHORT: case TYPE_LONG: case TYPE_UCHAR: case TYPE_USHORT: case TYPE_ULONG:
    case TYPE_SHORTBITS: case TYPE_LONGBITS: return true;
    default: return false;
  }
}
bool rscType_isUnsigned(const RscType* t) {
  return t->kind == TYPE_UCHAR || t->kind == TYPE_USHORT || t->kind == TYPE_ULONG || rscType_isBitField(t);
}
bool rscType_isScalar(const RscType* t) {
  return t->kind == TYPE_DOUBLE || (rscType_isInteger(t) && !rscType_isBitField(t));
}

int32_t rscType_naturalSize(const RscType* t) {
  switch (t->kind) {
    case TYPE_CHAR: case TYPE_UCHAR: return 1;
    case TYPE_SHORT: case TYPE_USHORT: case TYPE_SHORTBITS: return 2;
    case TYPE_DOUBLE: return 8;
    default: return 4;
  }
}

int32_t rscType_firstScalarSize(const RscType* t) {
  for (int depth = 0; t && depth < 1000; ++depth) {
    if (t->kind == TYPE_ARRAY) {
      t = t->element;
    } else if (t->kind == TYPE_STRUCT || t->kind == TYPE_UNION) {
      if (!t->members) return 0;
      t = t->members->type;
    } else {
      return rscType_naturalSize(t);
    }
  }
  return 0;
}

namespace {

const char* nameOf(const RscType* t) {
  if (t->tag) return t->tag->name;
  if (t->typedefName) return t->typedefName->name;
  return nullptr;
}

int32_t alignUp(int32_t offset, int32_t alignment) {
  if (alignment <= 1) return offset;
  return (offset + alignment - 1) / alignment * alignment;
}

// End of a member: for a bit field the byte after its last bit.
int32_t memberEnd(const RscMember* m) {
  if (rscType_isBitField(m->type)) return m->offset + (m->type->bitShift + m->type->count - 1) / 8 + 1;
  return m->offset + rscType_size(m->type);
}

// Alignment of the unit type of a bit-field kind.
int32_t unitAlignment(int32_t kind) {
  return kind == TYPE_SHORTBITS ? rscType_ushort.alignment : rscType_ulong.alignment;
}

}  // namespace

int32_t rscType_size(const RscType* t) {
  if (t->variableSize) return 0;
  switch (t->kind) {
    case TYPE_CHAR: case TYPE_UCHAR: case TYPE_VOID: case TYPE_ERROR: return 1;
    case TYPE_SHORT: case TYPE_USHORT: return 2;
    case TYPE_LONG: case TYPE_ULONG: return 4;
    case TYPE_DOUBLE: return 8;
    case TYPE_ARRAY: {
      const int64_t total = static_cast<int64_t>(t->count) * rscType_size(t->element);
      return total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
    }
    case TYPE_STRUCT: case TYPE_UNION:
      if (!t->members) {
        if (!t->defined && t->typedefName && !t->tag) {
          char text[200];
          std::snprintf(text, sizeof text, "type specification '%s' is incomplete", t->typedefName->name);
          rscComp_errorMajor(text);
          return 4;
        }
        const char* name = nameOf(t);
        if (name) {
          char text[200];
          std::snprintf(text, sizeof text, "struct/union definition for '%s' is incomplete.", name);
          rscComp_errorMajor(text);
        } else {
          rscComp_errorMajor("struct/union definition is incomplete.");
        }
        return 0;
      }
      return t->size;
    default: return 4;
  }
}

int32_t rscType_alignment(const RscType* t) {
  switch (t->kind) {
    case TYPE_ARRAY: return t->element ? rscType_alignment(t->element) : rscType_long.alignment;
    case TYPE_SHORTBITS: return rscType_ushort.alignment;
    case TYPE_STRUCT: case TYPE_UNION:
    case TYPE_CHAR: case TYPE_SHORT: case TYPE_LONG: case TYPE_DOUBLE: case TYPE_UCHAR: case TYPE_USHORT:
    case TYPE_ULONG: return t->alignment;
    default: return rscType_long.alignment;
  }
}

bool rscType_layoutStruct(RscType* st) {
  int32_t offset = 0, bits = 0, previousKind = -1, alignment = 1, natural = 0, lastEnd = 0;
  bool variable = false, sawVariable = false;
  auto closeUnit = [&](int32_t unitKind) {
    if (bits) {
      ++offset;
      bits = 0;
    }
    offset = alignUp(offset, unitAlignment(unitKind));
  };
  for (RscMember* m = st->members; m; m = m->next) {
    RscType* t = m->type;
    const int32_t a = rscType_alignment(t);
    if (a > alignment) alignment = a;
    if (t->variableSize) variable = true;
    // The natural alignment goes through nested structs and arrays.
    const RscType* scalar = t;
    while (scalar->kind == TYPE_ARRAY && scalar->element) scalar = scalar->element;
    const int32_t n = (scalar->kind == TYPE_STRUCT || scalar->kind == TYPE_UNION) ? scalar->naturalAlign
                                                                                    : rscType_naturalSize(scalar);
    if (n > natural) natural = n;
    if (st->kind == TYPE_UNION) {
      m->offset = 0;
      continue;
    }
    if (!rscType_isBitField(t)) {
      if (bits) {
        ++offset;
        bits = 0;
      }
      if (previousKind == TYPE_SHORTBITS || previousKind == TYPE_LONGBITS)
        offset = alignUp(offset, unitAlignment(previousKind));
      offset = alignUp(offset, a);
      m->offset = offset;
      const int64_t end = static_cast<int64_t>(offset) + rscType_size(t);
      lastEnd = end > INT32_MAX ? INT32_MAX : static_cast<int32_t>(end);
      if (!sawVariable) offset = lastEnd;
      if (t->variableSize) sawVariable = true;
      previousKind = t->kind;
      continue;
    }
    const int32_t w = t->count;
    if (w == 0) {
      closeUnit(t->kind);
      m->offset = offset;
      t->bitShift = 0;
      lastEnd = memberEnd(m);
      previousKind = t->kind;
      continue;
    }
    const bool kindChanged = t->kind != previousKind;
    if (kindChanged) {
      const bool previousBits = previousKind == TYPE_SHORTBITS || previousKind == TYPE_LONGBITS;
      closeUnit(previousBits ? previousKind : TYPE_SHORTBITS);
    }
    const int32_t ua = unitAlignment(t->kind);
    const int32_t unitBits = t->kind == TYPE_SHORTBITS ? 16 : 32;
    int32_t unitStart = ua > 1 ? offset / ua * ua : offset;
    int32_t position = bits + 8 * (offset - unitStart);
    if (position + w > unitBits || (kindChanged && position != 0)) {
      unitStart += ua;
      position = 0;
    }
    m->offset = unitStart;
    t->bitShift = position;
    // The running position continues behind the field.
    const int32_t end = position + w;
    offset = unitStart + end / 8;
    bits = end % 8;
    lastEnd = memberEnd(m);
    previousKind = t->kind;
  }
  if (variable && alignment < 4) alignment = 4;
  st->alignment = alignment;
  st->naturalAlign = natural;
  st->variableSize = variable;
  int32_t end = 0;
  if (st->kind == TYPE_UNION) {
    for (RscMember* m = st->members; m; m = m->next) {
      const int32_t e = memberEnd(m);
      if (e > end) end = e;
    }
    st->size = end;
  } else {
    st->size = alignUp(lastEnd, alignment);
  }
  return variable;
}
