// Compiling a data definition into a converter: each scalar item becomes an
// operation over a count of elements (runs of equal items merged, a
// one-item array folded into its element's count), each array of a larger
// element a loop over the operations of one element, each structure a begin
// and an end operation.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "toollib/dataconv.h"

namespace {

struct Item {
  int32_t type, alignment, attribute, flags;
};

// Alignment and element size of a type code on this system (0: none).
int32_t naturalSize(int32_t type) {
  switch (type) {
    case DTYPE_CHAR:
    case DTYPE_VOID:
      return 1;
    case DTYPE_SHORT:
      return 2;
    case DTYPE_LONG:
      return 4;
    case DTYPE_DOUBLE:
      return 8;
    default:
      return 0;
  }
}

bool isScalar(int32_t type) { return naturalSize(type) != 0; }

// An alignment word of a definition: 1, 2, 4 or 8 (0 counts as 1); -1 for
// anything else.
int32_t alignmentWord(int32_t word) {
  if (word == 0) return 1;
  return (word == 1 || word == 2 || word == 4 || word == 8) ? word : -1;
}

// The operation code of a scalar item; 0 for an attribute the type has not.
int32_t scalarCode(int32_t type, int32_t attribute) {
  switch (type) {
    case DTYPE_CHAR:
      return CVOP_CHAR;
    case DTYPE_VOID:
      return CVOP_VOID;
    case DTYPE_SHORT:
      return attribute == ATTR_S_LE ? CVOP_SHORT : attribute == ATTR_S_BE ? CVOP_SHORT_SWAP : 0;
    case DTYPE_LONG:
      return attribute == ATTR_L_LE   ? CVOP_LONG
             : attribute == ATTR_L_ME ? CVOP_LONG_MIDDLE
             : attribute == ATTR_L_BE ? CVOP_LONG_SWAP
                                      : 0;
    case DTYPE_DOUBLE:
      return attribute == ATTR_D_LE   ? CVOP_DOUBLE
             : attribute == ATTR_D_BE ? CVOP_DOUBLE_SWAP
             : attribute == ATTR_D_VD ? CVOP_DOUBLE_VAXD
                                      : 0;
    default:
      return 0;
  }
}

class Compiler {
 public:
  Compiler(const Item* items, int32_t count) : items_(items), count_(count) {}

  int compile() { return sequence(0, count_, 0); }

  std::vector<ConvOp> ops;
  int32_t hasDoubles = 0, maxNative = 1, maxPlatform = 1, inPlace = 1, variableArrays = 0;

 private:
  // The end of units array units starting at item start: a scalar or a
  // structure item is one unit, an array with its element another.
  int spanEnd(int32_t start, int32_t units, int depth, int32_t* end) const {
    if (units < 0) return DATACONV_BADDEF;
    if (depth > DATACONV_MAXNESTING) return ZELERR_INSFMEMORY;
    int32_t pos = start;
    for (int32_t u = 0; u < units; ++u) {
      if (pos >= count_) return DATACONV_BADDEF;
      if (items_[pos].type == DTYPE_ARRAY) {
        if (int rc = spanEnd(pos + 1, items_[pos].flags, depth + 1, &pos)) return rc;
      } else {
        ++pos;
      }
    }
    *end = pos;
    return 0;
  }

  // Emits one scalar item with the count; merges it into the run of the
  // item before when that is allowed. Items without a size emit nothing.
  int scalar(int32_t index, int32_t count, bool mayMerge, int32_t* mergeable) {
    const Item& it = items_[index];
    int32_t alignType = (it.flags & FIRSTMEM) ? dataDef_alignType(it.flags) : it.type;
    int32_t natural = naturalSize(alignType);
    if (natural == 0) {
      *mergeable = -1;
      return 0;
    }
    int32_t code = scalarCode(it.type, it.attribute);
    int32_t alignment = alignmentWord(it.alignment);
    if (code == 0 || alignment < 0) return DATACONV_BADDEF;
    if (it.type == DTYPE_DOUBLE) hasDoubles = 1;
    if (mayMerge && *mergeable >= 0 && index > 0) {
      const Item& before = items_[index - 1];
      if (before.type == it.type && before.attribute == it.attribute && !(before.flags & ARRAYMEM) &&
          !(it.flags & ARRAYMEM) && alignment == natural) {
        ++ops[size_t(*mergeable)].count;
        return 0;
      }
    }
    ops.push_back({code, natural, alignment, count, 0});
    maxNative = std::max(maxNative, natural);
    maxPlatform = std::max(maxPlatform, alignment);
    if (alignment != natural) inPlace = 0;
    *mergeable = mayMerge ? int32_t(ops.size() - 1) : -1;
    return 0;
  }

  int sequence(int32_t begin, int32_t end, int depth) {
    int32_t mergeable = -1;
    for (int32_t i = begin; i < end;) {
      const Item& it = items_[i];
      if (it.type == DTYPE_ARRAY) {
        if (it.attribute < 0) return DATACONV_BADDEF;
        int32_t elementEnd = 0;
        if (int rc = spanEnd(i + 1, it.flags, depth + 1, &elementEnd)) return rc;
        if (it.attribute == 0) variableArrays = 1;
        if (it.flags == 1 && elementEnd == i + 2 && isScalar(items_[i + 1].type)) {
          if (int rc = scalar(i + 1, it.attribute, false, &mergeable)) return rc;
        } else {
          size_t loop = ops.size();
          ops.push_back({CVOP_LOOP, 0, 0, it.attribute, 0});
          if (int rc = sequence(i + 1, elementEnd, depth + 1)) return rc;
          ops[loop].bodyLength = int32_t(ops.size() - loop - 1);
        }
        mergeable = -1;
        i = elementEnd;
      } else if (it.type == DTYPE_STRUCT || it.type == DTYPE_ENDSTRUCT) {
        int32_t natural = naturalSize(it.flags);
        mergeable = -1;
        ++i;
        if (natural == 0) continue;
        int32_t alignment = alignmentWord(it.alignment);
        if (alignment < 0) return DATACONV_BADDEF;
        ops.push_back({it.type == DTYPE_STRUCT ? CVOP_STRUCT : CVOP_ENDSTRUCT, natural, alignment, 0, 0});
        if (natural != alignment) inPlace = 0;
      } else {
        if (int rc = scalar(i, 1, true, &mergeable)) return rc;
        ++i;
      }
    }
    return 0;
  }

  const Item* items_;
  int32_t count_;
};

}  // namespace

int dataConv_buildConverter(DataConverter** result, const int32_t* definition, size_t definitionBytes) {
  if (!result) return RMERR_BADARG;
  *result = nullptr;
  if (!definition || definitionBytes < 4) return DATACONV_BADDEF;
  int32_t count = definition[0];
  if (count < 1 || (definitionBytes - 4) / 16 < size_t(count)) return DATACONV_BADDEF;
  std::vector<Item> items(static_cast<size_t>(count));
  std::memcpy(items.data(), definition + 1, items.size() * sizeof(Item));
  Compiler c(items.data(), count);
  if (int rc = c.compile()) return rc;
  if (c.ops.empty()) return DATACONV_BADDEF;
  size_t bytes = sizeof(DataConverter) + c.ops.size() * sizeof(ConvOp);
  auto* conv = static_cast<DataConverter*>(std::malloc(bytes));
  if (!conv) return ZELERR_INSFMEMORY;
  *conv = {DATACONV_TAG,   int32_t(bytes), c.hasDoubles,          c.maxNative,
           c.maxPlatform, c.inPlace,      c.variableArrays,      int32_t(c.ops.size())};
  std::memcpy(reinterpret_cast<uint8_t*>(conv) + sizeof(DataConverter), c.ops.data(), c.ops.size() * sizeof(ConvOp));
  *result = conv;
  return 0;
}

int dataConv_makeConverter(int32_t* inPlace, int32_t* size, DataConverter** result, const int32_t* definition,
                           size_t definitionBytes) {
  if (!result || *result) return RMERR_BADARG;
  int rc = dataConv_buildConverter(result, definition, definitionBytes);
  if (rc) return rc;
  if (inPlace) *inPlace = (*result)->inPlace;
  if (size) *size = (*result)->size;
  return 0;
}

void dataConv_freeConverter(DataConverter* converter) { std::free(converter); }
