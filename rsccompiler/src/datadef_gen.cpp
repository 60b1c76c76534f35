// Data-definition generation: the items of a resource class's type (scalars,
// struct start and end, arrays with their element counts, bit-field units),
// written as a 'dDef' resource or printed as C text with -zs.
#include "datadef_gen.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "data_props.h"
#include "declarations.h"
#include "output_writer.h"
#include "resource_class.h"
#include "resource_index.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/options.h"
#include "toollib/args.h"
#include "toollib/datadef.h"
#include "toollib/rscfile.h"

namespace {

enum ItemForm { FORM_SCALAR, FORM_STRUCT, FORM_ENDSTRUCT, FORM_ARRAY, FORM_ARRAY_MORE };

struct Item {
  DataDefItem words;
  int form;
  std::string name;
  int32_t depth;  // struct nesting of an end item (0: outermost)
};

struct Emitter {
  std::vector<Item> items;
  int32_t depth = 0;
};

int32_t sizeCode(int32_t s) {
  switch (s) {
    case 1: return DTYPE_CHAR;
    case 2: return DTYPE_SHORT;
    case 4: return DTYPE_LONG;
    case 8: return DTYPE_DOUBLE;
    default: return 0;
  }
}

int32_t alignmentWord(int32_t s) {
  const DataLayout& l = rscComp_dataProps.layout;
  if (s == 1) return l.charAlign;
  if (s == 2) return l.shortAlign;
  if (s == 8) return l.doubleAlign;
  return l.longAlign;
}

int32_t typeCode(const RscType* t) {
  switch (t->kind) {
    case TYPE_CHAR: case TYPE_UCHAR: return DTYPE_CHAR;
    case TYPE_SHORT: case TYPE_USHORT: case TYPE_SHORTBITS: return DTYPE_SHORT;
    case TYPE_DOUBLE: return DTYPE_DOUBLE;
    default: return DTYPE_LONG;
  }
}

int32_t attributeOf(int32_t code) {
  const DataLayout& l = rscComp_dataProps.layout;
  if (code == DTYPE_SHORT) return l.shortOrder;
  if (code == DTYPE_LONG) return l.longOrder;
  if (code == DTYPE_DOUBLE) return l.doubleOrder;
  return 0;
}

int32_t flagsOf(int32_t s, bool arrayMember) {
  int32_t f = s ? S_ALIGN(sizeCode(s)) | FIRSTMEM : 0;
  return f | (arrayMember ? ARRAYMEM : 0);
}

void message(const char* text) {
  toolOut_printError("%s(%d): %s\n", rscComp_position.fileName ? rscComp_position.fileName : "quarc",
                     static_cast<int>(rscComp_position.line), text);
}

void scalarItem(Emitter& e, int32_t code, int32_t second, int32_t s, bool arrayMember, const std::string& name) {
  e.items.push_back({{code, second, attributeOf(code), flagsOf(s, arrayMember)}, FORM_SCALAR, name, 0});
}

bool emit(Emitter& e, const RscType* t, int32_t s, bool arrayMember, const std::string& name);

int32_t itemsOfElement(const RscType* t);

// Items a run of bit fields starting at m gives, and the member after it; -1
// when the units do not come out even.
int32_t bitFieldUnits(const RscMember*& m) {
  int32_t units = 0, sum = 0, kind = m->type->kind;
  bool even = true;
  for (; m && rscType_isBitField(m->type); m = m->next) {
    if (m->type->kind != kind) {
      if (sum != 0) even = false;
      sum = 0;
      kind = m->type->kind;
    }
    sum += m->type->count;
    const int32_t unit = kind == TYPE_SHORTBITS ? 16 : 32;
    if (sum == unit) {
      ++units;
      sum = 0;
    } else if (sum > unit) {
      even = false;
      sum = 0;
    }
  }
  return even && sum == 0 ? units : -1;
}

int32_t itemsOfElement(const RscType* t) {
  if (t->kind != TYPE_STRUCT) return 1;
  int32_t n = 2;
  for (const RscMember* m = t->members; m;) {
    const RscType* mt = m->type;
    if (rscType_isBitField(mt)) {
      const int32_t units = bitFieldUnits(m);
      n += units > 0 ? units : 0;
      continue;
    }
    if (mt->kind == TYPE_ARRAY) n += mt->count < 0 ? 2 : 1;
    else if (mt->kind == TYPE_STRUCT) n += itemsOfElement(mt);
    else if (rscType_isScalar(mt)) n += 1;
    m = m->next;
  }
  return n;
}

bool emitBitFields(Emitter& e, const RscMember*& m, int32_t s, bool arrayMember) {
  int32_t sum = 0, kind = m->type->kind;
  for (; m && rscType_isBitField(m->type); m = m->next) {
    if (m->type->kind != kind) {
      if (sum != 0) break;
      kind = m->type->kind;
    }
    sum += m->type->count;
    const int32_t unit = kind == TYPE_SHORTBITS ? 16 : 32;
    if (sum > unit) break;
    if (sum == unit) {
      const bool isShort = kind == TYPE_SHORTBITS;
      scalarItem(e, isShort ? DTYPE_SHORT : DTYPE_LONG, isShort ? rscType_ushort.alignment : rscType_ulong.alignment,
                 s, arrayMember, m->name ? m->name->name : "");
      s = 0;
      sum = 0;
    }
  }
  if (sum != 0) {
    message("Bitfields must be grouped evenly.");
    return false;
  }
  return true;
}

bool emitStruct(Emitter& e, const RscType* t, bool arrayMember) {
  if (!t->members) return true;
  e.items.push_back({{DTYPE_STRUCT, t->alignment, 0, sizeCode(t->naturalAlign)}, FORM_STRUCT, "", 0});
  ++e.depth;
  int32_t s = t->naturalAlign;
  for (const RscMember* m = t->members; m;) {
    const std::string name = m->name ? m->name->name : "";
    if (rscType_isBitField(m->type)) {
      if (!emitBitFields(e, m, s, arrayMember)) return false;
    } else {
      if (!emit(e, m->type, s, arrayMember, name)) return false;
      m = m->next;
    }
    s = 0;
  }
  --e.depth;
  e.items.push_back({{DTYPE_ENDSTRUCT, alignmentWord(t->naturalAlign), sizeCode(rscType_firstScalarSize(t)),
                      sizeCode(t->naturalAlign)},
                     FORM_ENDSTRUCT, "", e.depth});
  return true;
}

bool emitArray(Emitter& e, const RscType* t, int32_t s, bool arrayMember, const std::string& name) {
  if (t->count <= 0) {
    scalarItem(e, DTYPE_LONG, alignmentWord(s), s, arrayMember, "elemCount-" + name);
  }
  const RscType* element = t->element;
  e.items.push_back({{DTYPE_ARRAY, 0, t->count < 0 ? 0 : t->count, itemsOfElement(element)}, FORM_ARRAY, name, 0});
  while (element->kind == TYPE_ARRAY) {
    e.items.push_back({{DTYPE_ARRAY, 0, element->count < 0 ? 0 : element->count, itemsOfElement(element->element)},
                       FORM_ARRAY_MORE, name, 0});
    element = element->element;
  }
  if (element->kind == TYPE_STRUCT) return emitStruct(e, element, true);
  if (element->kind == TYPE_UNION) return emit(e, element, s, true, name);
  if (rscType_isScalar(element)) scalarItem(e, typeCode(element), s ? alignmentWord(s) : rscType_alignment(element), s, true, name);
  return true;
}

bool emit(Emitter& e, const RscType* t, int32_t s, bool arrayMember, const std::string& name) {
  if (t->kind == TYPE_UNION) {
    message("a data definition cannot be generated for a UNION");
    return false;
  }
  if (rscType_isScalar(t)) {
    scalarItem(e, typeCode(t), s ? alignmentWord(s) : rscType_alignment(t), s, arrayMember, name);
    return true;
  }
  if (t->kind == TYPE_STRUCT) return emitStruct(e, t, arrayMember);
  if (t->kind == TYPE_ARRAY) return emitArray(e, t, s, arrayMember, name);
  return true;
}

const char* typeName(int32_t code) {
  static const char* const names[] = {"", "DTYPE_CHAR", "DTYPE_SHORT", "DTYPE_LONG", "DTYPE_DOUBLE",
                                      "DTYPE_ARRAY", "DTYPE_VOID", "DTYPE_STRUCT", "DTYPE_ENDSTRUCT"};
  return code >= 0 && code <= 8 ? names[code] : "";
}

const char* attributeName(int32_t code, int32_t attribute) {
  static const char* const shorts[] = {"ATTR_S_LE", "ATTR_S_BE"};
  static const char* const longs[] = {"ATTR_L_LE", "ATTR_L_ME", "ATTR_L_BE"};
  static const char* const doubles[] = {"ATTR_D_LE", "ATTR_D_BE", "ATTR_D_VD"};
  if (code == DTYPE_SHORT && attribute >= 0 && attribute < 2) return shorts[attribute];
  if (code == DTYPE_LONG && attribute >= 0 && attribute < 3) return longs[attribute];
  if (code == DTYPE_DOUBLE && attribute >= 0 && attribute < 3) return doubles[attribute];
  return "0";
}

void printText(const Emitter& e, const char* name, const RscType* t) {
  toolOut_print("DataDefBlock %s = ", name);
  if (t->kind == TYPE_STRUCT && t->tag) toolOut_print("/*    %s %s    */\n", "struct", t->tag->name);
  else toolOut_print("\n");
  toolOut_print("{\n");
  for (const Item& item : e.items) {
    const DataDefItem& w = item.words;
    switch (item.form) {
      case FORM_SCALAR: {
        toolOut_print("    {%s,\t%d,\t%s,\t", typeName(w.type), static_cast<int>(w.alignment),
                      attributeName(w.type, w.attribute));
        const bool first = (w.flags & FIRSTMEM) != 0, array = (w.flags & ARRAYMEM) != 0;
        if (first) toolOut_print("FIRSTMEM | S_ALIGN(%s) %s", typeName(dataDef_alignType(w.flags)), array ? "| " : "");
        if (array) toolOut_print("ARRAYMEM");
        toolOut_print(first || array ? "}," : "0},");
        toolOut_print(" \t/*  %s  */\n", item.name.c_str());
        break;
      }
      case FORM_STRUCT:
        toolOut_print("    {DTYPE_STRUCT,\t%d,\t0,\t%s},\n", static_cast<int>(w.alignment), typeName(w.flags));
        break;
      case FORM_ENDSTRUCT:
        toolOut_print("    {DTYPE_ENDSTRUCT,\t%d,\t%s,\t%s}%s", static_cast<int>(w.alignment), typeName(w.attribute),
                      typeName(w.flags), item.depth == 0 ? "\n" : ",\n");
        break;
      case FORM_ARRAY:
        toolOut_print("    {%s,\t%d,\t%d,\t\t\t%d}, \t/*  %s  */\n", "DTYPE_ARRAY", static_cast<int>(w.alignment),
                      static_cast<int>(w.attribute), static_cast<int>(w.flags), item.name.c_str());
        break;
      default:
        toolOut_print("    {%s,\t%d,\t%d,\t\t\t%d},\n", "DTYPE_ARRAY", static_cast<int>(w.alignment),
                      static_cast<int>(w.attribute), static_cast<int>(w.flags));
        break;
    }
  }
  toolOut_print("};\n\n");
  const int32_t size = rscType_size(t);
  if (size != 0) toolOut_print("DataSize %s = { %d }; \n\n\n", name, static_cast<int>(size));
}

}  // namespace

void dataDef_formatTypeId(char* buffer, uint32_t id) {
  std::snprintf(buffer, 7, "'%c%c%c%c'", static_cast<char>(id >> 24), static_cast<char>(id >> 16),
                static_cast<char>(id >> 8), static_cast<char>(id));
}

void dataDef_generate(Declaration* d) {
  if (rscComp_dataProps.platformId == PLATFORM_4X || !d->resourceClass) return;
  const RscType* t = d->type;
  Emitter e;
  bool ok;
  if (t->kind == TYPE_ARRAY) {
    const RscType* element = t->element;
    while (element->kind == TYPE_ARRAY) element = element->element;
    const int32_t s = element->kind == TYPE_STRUCT ? element->naturalAlign : rscType_naturalSize(element);
    ok = emit(e, t, s, true, d->symbol->name);
  } else {
    ok = emit(e, t, 0, false, d->symbol->name);
  }
  if (!ok) return;
  TypeEntry* entry = rscIndex_findType(RSCTYPE_DDEF);
  if (!entry) entry = addType(RSCTYPE_DDEF);
  const int32_t offset = rscOut_padTo(rscType_long.alignment);
  DataLayout saved;
  dataProps_save(&saved);
  dataProps_selectPacked();
  if (rscComp_options.dataDefAsC) {
    char name[8];
    dataDef_formatTypeId(name, d->resourceClass->typeId);
    dataProps_restore(&saved);
    printText(e, name, t);
    dataProps_selectPacked();
    rscOut_writeInteger(0, 4, &rscType_ulong);
  } else {
    rscOut_writeInteger(static_cast<uint32_t>(e.items.size()), 4, &rscType_ulong);
    for (const Item& item : e.items) {
      const DataDefItem& w = item.words;
      for (int32_t word : {w.type, w.alignment, w.attribute, w.flags})
        rscOut_writeInteger(static_cast<uint32_t>(word), 4, &rscType_ulong);
    }
  }
  dataProps_restore(&saved);
  addTypeEntry(entry, static_cast<int32_t>(d->resourceClass->typeId), static_cast<uint32_t>(offset),
               static_cast<uint32_t>(rscOut_position() - offset), nullptr);
}
