// A loaded data definition read item by item as little-endian words, never
// beyond the resource's size.
#include "ddef_items.h"

#include <algorithm>

#include "raw_file.h"

namespace {
constexpr int32_t kItemBytes = 4 * DATADEF_ITEM_WORDS;
}

DataDefItem DataDefView::item(int32_t i) const {
  const uint8_t* b = bytes + 4 + int64_t(i) * kItemBytes;
  return {int32_t(rawWord(b)), int32_t(rawWord(b + 4)), int32_t(rawWord(b + 8)), int32_t(rawWord(b + 12))};
}

DataDefView dumpDataDefView(const void* data, int32_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (!bytes || size < 4) return {bytes, 0};
  const int32_t declared = int32_t(rawWord(bytes));
  const int32_t present = (size - 4) / kItemBytes;
  return {bytes, std::clamp(declared, 0, present)};
}
