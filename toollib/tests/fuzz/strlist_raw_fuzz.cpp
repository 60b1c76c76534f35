// Fuzz target of the string-list block readers: the input is a block in
// the resource form, walked whole, member by member and through its header.
#include <cstdlib>
#include <cstring>

#include "toollib/strlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An aligned heap copy of exactly the input.
  auto* block = static_cast<uint8_t*>(std::malloc(size ? size : 1));
  if (size) std::memcpy(block, data, size);
  size_t seen = 0;
  auto visit = [](const char* text, const int32_t* info, int32_t count, void* user) {
    size_t n = std::strlen(text);
    for (int32_t i = 0; i < count; ++i) n += size_t(info[i] & 1);
    *static_cast<size_t*>(user) += n;
    return 0;
  };
  strList_forEachRaw(block, size, visit, &seen);
  int32_t words = 0, count = 0, zero = 0;
  if (strList_rawHeader(&words, &count, &zero, block, size) == 0) {
    for (int32_t i = 0; i < count && i < 64; ++i) {
      const char* text = nullptr;
      const int32_t* info = nullptr;
      int32_t n = 0;
      if (strList_getRawMember(&text, &info, &n, block, size, i) != 0) break;
      seen += std::strlen(text) + (n > 0 ? size_t(info[n - 1] & 1) : 0);
    }
  }
  std::free(block);
  return seen == size_t(-1);
}
