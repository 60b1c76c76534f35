// Blocks in the string-list resource form: walking their members, taking
// one member or the header, and building a block member by member.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "strlist_form.h"
#include "toollib/strlist.h"

int strList_forEachRaw(const void* block, size_t size, StrListRawVisitor function, void* user) {
  const auto* b = static_cast<const uint8_t*>(block);
  int32_t words = 0, count = 0;
  if (int rc = strList_parseHeader(&words, &count, b, size)) return rc;
  size_t at = STRLIST_HEADER;
  for (int32_t i = 0; i < count; ++i) {
    StrListRawMember m;
    if (int rc = strList_parseMember(&m, b, size, at)) return rc;
    if (function)
      if (int r = function(m.text ? m.text : "", m.info, m.infoCount, user)) return r;
    at = m.end;
  }
  return 0;
}

int strList_getRawMember(const char** text, const int32_t** info, int32_t* infoCount, const void* block,
                         size_t size, int32_t index) {
  const auto* b = static_cast<const uint8_t*>(block);
  int32_t words = 0, count = 0;
  if (int rc = strList_parseHeader(&words, &count, b, size)) return rc;
  if (index < 0 || index >= count) return TOOL_EMPTY;
  size_t at = STRLIST_HEADER;
  StrListRawMember m;
  for (int32_t i = 0; i <= index; ++i) {
    if (int rc = strList_parseMember(&m, b, size, at)) return rc;
    at = m.end;
  }
  if (text) *text = m.text ? m.text : "";
  if (info) *info = m.info;
  if (infoCount) *infoCount = m.infoCount;
  return 0;
}

int strList_rawHeader(int32_t* wordsPerMember, int32_t* count, int32_t* zero, const void* block, size_t size) {
  int32_t words = 0, n = 0;
  if (int rc = strList_parseHeader(&words, &n, static_cast<const uint8_t*>(block), size)) return rc;
  if (wordsPerMember) *wordsPerMember = words;
  if (count) *count = n;
  if (zero) *zero = 0;
  return 0;
}

int strList_appendRaw(void** block, int32_t* blockSize, const char* text, const int32_t* info, int32_t count) {
  if (!block || !blockSize || count < 0) return RMERR_BADARG;
  std::vector<uint8_t> member;
  if (text) {
    strList_appendMember(&member, text, info, count);
  } else {
    // A member without text has text length 0 in a block built this way.
    member.assign(8 + 4 * size_t(count), 0);
    strList_putWord(member.data(), uint32_t(count));
    for (int32_t i = 0; i < count; ++i) strList_putWord(member.data() + 4 + 4 * size_t(i), info ? uint32_t(info[i]) : 0);
  }
  size_t old = *block ? size_t(*blockSize) : 0;
  if (*block && old < STRLIST_HEADER) return RMERR_BADSTRLIST;
  size_t grown = (old ? old : STRLIST_HEADER) + member.size();
  if (grown > size_t(INT32_MAX)) return TOOL_EMPTY;
  auto* b = static_cast<uint8_t*>(std::realloc(*block, grown));
  if (!b) return TOOL_EMPTY;
  if (!old) {
    strList_putWord(b, uint32_t(count));
    strList_putWord(b + 4, 0);
    old = STRLIST_HEADER;
  }
  std::memcpy(b + old, member.data(), member.size());
  strList_putWord(b + 4, strList_word(b + 4) + 1);
  *block = b;
  *blockSize = int32_t(grown);
  return 0;
}
