// The message-list printer: the entry count is the second word; entries of
// {word, number, text length n, n bytes} start at offset 8, each padded to a
// multiple of 4. Entries are read only as far as the resource's bytes reach;
// control characters of a text print as '.'.
#include "msglist_printer.h"

#include <string>

#include "raw_file.h"

namespace {
constexpr uint64_t kEntryHead = 12;
}

void dumpMessageList(FILE* out, const void* data, int32_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (!bytes || size < 8) return;
  const uint64_t total = uint64_t(size);
  const int32_t count = int32_t(rawWord(bytes + 4));
  uint64_t pos = 8;
  std::string text;
  for (int32_t i = 0; i < count && pos + kEntryHead <= total; ++i) {
    const int32_t number = int32_t(rawWord(bytes + pos + 4));
    const uint64_t length = rawWord(bytes + pos + 8);
    const uint64_t start = pos + kEntryHead;
    if (length > total - start) break;
    text.clear();
    for (uint64_t k = start; k < start + length && bytes[k] != 0; ++k)
      text.push_back(bytes[k] < 32 ? '.' : char(bytes[k]));
    std::fprintf(out, "  %6d=(%s)\n", number, text.c_str());
    pos = (start + length + 3) & ~uint64_t(3);
  }
}
