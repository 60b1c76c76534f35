// The resource form of string lists as the readers and writers share it:
// little-endian words and the bounded parse of one member.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "toollib/strlist.h"

constexpr size_t STRLIST_HEADER = 8;

inline bool strList_isList(const StringList* list) { return list && list->tag == STRLIST_TAG; }

uint32_t strList_word(const uint8_t* bytes);
void strList_putWord(uint8_t* bytes, uint32_t value);

// One member of a block as it lies there.
struct StrListRawMember {
  const int32_t* info;  // into the block
  int32_t infoCount;
  const char* text;  // into the block; null when the text length is 0
  int32_t textLength;
  size_t end;  // offset of the next member
};

// Parses the member at offset `at`; RMERR_BADSTRLIST when a count or length
// reaches past size or the text lacks its NUL.
int strList_parseMember(StrListRawMember* member, const uint8_t* block, size_t size, size_t at);
// The header words of a block; RMERR_BADSTRLIST when it is shorter than the
// header or the count is negative.
int strList_parseHeader(int32_t* wordsPerMember, int32_t* count, const uint8_t* block, size_t size);
// Appends one member in the resource form to bytes.
void strList_appendMember(std::vector<uint8_t>* bytes, const char* text, const int32_t* info, int32_t infoCount);
