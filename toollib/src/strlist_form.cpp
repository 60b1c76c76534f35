// The resource form of string lists: little-endian words, the bounded parse
// of one member and of the header, and the encoding of one member.
#include "strlist_form.h"

#include <cstring>

#include "toollib/strlist.h"

uint32_t strList_word(const uint8_t* b) {
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void strList_putWord(uint8_t* b, uint32_t v) {
  b[0] = uint8_t(v);
  b[1] = uint8_t(v >> 8);
  b[2] = uint8_t(v >> 16);
  b[3] = uint8_t(v >> 24);
}

int strList_parseHeader(int32_t* wordsPerMember, int32_t* count, const uint8_t* block, size_t size) {
  if (!block || size < STRLIST_HEADER) return RMERR_BADSTRLIST;
  *wordsPerMember = int32_t(strList_word(block));
  *count = int32_t(strList_word(block + 4));
  return *count < 0 ? RMERR_BADSTRLIST : 0;
}

int strList_parseMember(StrListRawMember* m, const uint8_t* block, size_t size, size_t at) {
  if (at > size || size - at < 8) return RMERR_BADSTRLIST;
  int32_t infoCount = int32_t(strList_word(block + at));
  if (infoCount < 0 || size_t(infoCount) > (size - at - 8) / 4) return RMERR_BADSTRLIST;
  size_t pos = at + 4 + 4 * size_t(infoCount);
  int32_t length = int32_t(strList_word(block + pos));
  pos += 4;
  if (length < 0 || size_t(length) > size - pos) return RMERR_BADSTRLIST;
  if (length > 0 && block[pos + size_t(length) - 1] != 0) return RMERR_BADSTRLIST;
  m->info = reinterpret_cast<const int32_t*>(block + at + 4);
  m->infoCount = infoCount;
  m->text = length > 0 ? reinterpret_cast<const char*>(block + pos) : nullptr;
  m->textLength = length;
  pos += size_t(length);
  m->end = (pos + 3) & ~size_t(3);
  return 0;
}

void strList_appendMember(std::vector<uint8_t>* bytes, const char* text, const int32_t* info, int32_t infoCount) {
  size_t length = text ? std::strlen(text) + 1 : 1;
  size_t at = bytes->size();
  size_t total = (8 + 4 * size_t(infoCount) + length + 3) & ~size_t(3);
  bytes->resize(at + total, 0);
  uint8_t* p = bytes->data() + at;
  strList_putWord(p, uint32_t(infoCount));
  for (int32_t i = 0; i < infoCount; ++i) strList_putWord(p + 4 + 4 * size_t(i), info ? uint32_t(info[i]) : 0);
  strList_putWord(p + 4 + 4 * size_t(infoCount), uint32_t(length));
  if (text) std::memcpy(p + 8 + 4 * size_t(infoCount), text, length);
}
