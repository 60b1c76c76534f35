// The persistent string pool: a hashed pool of unique strings, each with a
// caller value, written in its file form "01SP" and viewed again from a
// loaded image without parsing. The linker keeps the exported names in one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr uint32_t PIST_TAG = 0x50533130;  // the bytes "01SP"
constexpr size_t PIST_HEADER_SIZE = 72;
constexpr size_t PIST_ENTRY_SIZE = 16;
constexpr uint32_t PIST_DEFAULT_BUCKETS = 513;
constexpr uint32_t PIST_DEFAULT_STRING_BYTES = 2000;
constexpr uint32_t PIST_DEFAULT_ENTRIES = 100;
constexpr uint32_t PIST_ENTRY_GROWTH = 100;

struct StringPoolEntry {
  uint32_t stringOffset;  // in the string area
  int32_t next;           // next entry of the same bucket, -1 = none
  uint32_t reserved;      // 0
  uint32_t value;         // the caller's
};

struct StringPool {
  uint32_t bucketCount = 0;
  int32_t* buckets = nullptr;  // first entry of each chain, -1 = empty
  StringPoolEntry* entries = nullptr;
  uint32_t entryCount = 0;
  uint32_t entryCapacity = 0;
  char* strings = nullptr;  // start of the string area
  size_t stringUsed = 0;    // write position - start
  size_t stringCapacity = 0;
  // A view of a loaded image (null for a pool built in memory).
  const uint8_t* image = nullptr;
  size_t imageSize = 0;
  uint32_t bucketOffset = 0, entryOffset = 0, stringOffset = 0, stringSize = 0;
  StringPoolEntry found{};  // what pistFind hands back from a view
};

// 0 for an empty string; else over the bytes c taken as signed values
// h := c + 2h, x := x xor c; the result h xor ((x & 0xFF) << 24).
uint32_t pistUtil_hashString(const char* text);

// A new pool; mode must be 0; zero sizes take the defaults. Null when the
// mode is not 0 or an allocation fails.
StringPool* pistCreate(int mode, uint32_t bucketCount, uint32_t stringBytes, uint32_t entryCount);
// The entry of text: the existing one (*isNew 0) or a new one at the head of
// its bucket's chain (*isNew 1); isNew may be null. A failed growth prints
// its message and ends the program through the fatal hook. Null for a view.
StringPoolEntry* pistUtil_addEntry(int* isNew, StringPool* pool, const char* text);
// The entry of text, or null. For a view the entry is a copy that stays
// valid until the next look-up.
const StringPoolEntry* pistFind(StringPool* pool, const char* text);
// The string of an entry of a built pool.
inline const char* pistString(const StringPool* pool, const StringPoolEntry* entry) {
  return pool->strings + entry->stringOffset;
}
// Writes the header, the buckets, the entries and the used string area;
// 0, or -1 when a write is short.
int pistWrite(const StringPool* pool, FILE* stream);
// Number of bytes pistWrite writes.
size_t pistWrittenSize(const StringPool* pool);
// A view of an image of size bytes written by pistWrite, for look-ups; null
// when the header or its arrays do not fit the image.
StringPool* pistOpenImage(const uint8_t* image, size_t size);
// A view frees only its record; a built pool its arrays too.
void pistFree(StringPool* pool);
