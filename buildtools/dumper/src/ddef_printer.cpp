// The 'dDef' printer: each item with the names of its type code, byte-order
// attribute and flags. Codes without a name print as their numbers; an item
// of an unknown type code prints only its separator.
#include "ddef_printer.h"

#include <string>

#include "ddef_items.h"
#include "type_text.h"

namespace {

const char* const kTypeNames[] = {"DTYPE_CHAR",  "DTYPE_SHORT", "DTYPE_LONG",   "DTYPE_DOUBLE",
                                  "DTYPE_ARRAY", "DTYPE_VOID",  "DTYPE_STRUCT", "DTYPE_ENDSTRUCT"};
const char* const kShortAttrs[] = {"ATTR_S_LE", "ATTR_S_BE"};
const char* const kLongAttrs[] = {"ATTR_L_LE", "ATTR_L_ME", "ATTR_L_BE"};
const char* const kDoubleAttrs[] = {"ATTR_D_LE", "ATTR_D_BE", "ATTR_D_VD"};

template <size_t N>
std::string nameOr(const char* const (&names)[N], int32_t index, int32_t first) {
  const int64_t i = int64_t(index) - first;
  if (i >= 0 && i < int64_t(N)) return names[i];
  return std::to_string(index);
}

std::string typeName(int32_t code) { return nameOr(kTypeNames, code, DTYPE_CHAR); }

std::string attributeName(int32_t type, int32_t attribute) {
  switch (type) {
    case DTYPE_SHORT: return nameOr(kShortAttrs, attribute, 0);
    case DTYPE_LONG: return nameOr(kLongAttrs, attribute, 0);
    case DTYPE_DOUBLE: return nameOr(kDoubleAttrs, attribute, 0);
    default: return "0";
  }
}

void printScalarFlags(FILE* out, int32_t flags) {
  bool printed = false;
  if (flags & FIRSTMEM) {
    std::fprintf(out, "FIRSTMEM | S_ALIGN(%s) ", typeName(dataDef_alignType(flags)).c_str());
    printed = true;
  }
  if (flags & ARRAYMEM) {
    std::fputs(printed ? "| ARRAYMEM" : "ARRAYMEM", out);
    printed = true;
  }
  std::fputs(printed ? "}" : "0}", out);
}

void printItem(FILE* out, const DataDefItem& item) {
  const std::string name = typeName(item.type);
  switch (item.type) {
    case DTYPE_ARRAY:
      std::fprintf(out, "    {%s,\t0,\t%d,\t%d}", name.c_str(), item.attribute, item.flags);
      break;
    case DTYPE_VOID: std::fprintf(out, "    {%s,\t0,\t0,\t0}", name.c_str()); break;
    case DTYPE_STRUCT:
      std::fprintf(out, "    {%s,\t%d,\t0,\t%s}", name.c_str(), item.alignment, typeName(item.flags).c_str());
      break;
    case DTYPE_ENDSTRUCT:
      std::fprintf(out, "    {%s,\t%d,\t%s,\t%s}", name.c_str(), item.alignment, typeName(item.attribute).c_str(),
                   typeName(item.flags).c_str());
      break;
    case DTYPE_CHAR:
    case DTYPE_SHORT:
    case DTYPE_LONG:
    case DTYPE_DOUBLE:
      std::fprintf(out, "    {%s,\t%d,\t%s,\t", name.c_str(), item.alignment,
                   attributeName(item.type, item.attribute).c_str());
      printScalarFlags(out, item.flags);
      break;
    default: break;
  }
}

}  // namespace

void dumpDataDefinition(FILE* out, uint32_t describedType, const void* data, int32_t size) {
  std::fputs("DataDefBlock ", out);
  dumpPutType(out, describedType);
  std::fputs(" =\n{\n", out);
  const DataDefView def = dumpDataDefView(data, size);
  for (int32_t i = 0; i < def.itemCount; ++i) {
    printItem(out, def.item(i));
    std::fputs(i + 1 < def.itemCount ? ",\n" : "\n", out);
  }
  std::fputs("};\n", out);
}
