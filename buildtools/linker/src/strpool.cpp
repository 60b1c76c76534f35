// The persistent string pool: building, look-up, the "01SP" file form and
// views of a loaded image (every word of an image is bounded before use).
#include "linker/strpool.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "archive/le_words.h"
#include "toollib/hooks.h"

namespace {

void fatalPool(const char* message) {
  std::fflush(stdout);
  std::fputs(message, stderr);
  toolHook_fatalError(nullptr);
}

uint32_t bucketOf(const StringPool* pool, const char* text) {
  return pistUtil_hashString(text) % pool->bucketCount;
}

StringPoolEntry viewEntry(const StringPool* pool, uint32_t index) {
  const uint8_t* p = pool->image + pool->entryOffset + PIST_ENTRY_SIZE * index;
  return StringPoolEntry{leWord_getU32(p), leWord_getS32(p + 4), leWord_getU32(p + 8), leWord_getU32(p + 12)};
}

bool viewMatches(const StringPool* pool, const StringPoolEntry& e, const char* text) {
  if (e.stringOffset >= pool->stringSize) return false;
  const char* s = reinterpret_cast<const char*>(pool->image + pool->stringOffset + e.stringOffset);
  size_t room = pool->stringSize - e.stringOffset;
  size_t n = std::strlen(text);
  return n < room && s[0] == text[0] && std::memcmp(s, text, n + 1) == 0;
}

const StringPoolEntry* findInView(StringPool* pool, const char* text) {
  const uint8_t* b = pool->image + pool->bucketOffset + 4 * bucketOf(pool, text);
  int32_t index = leWord_getS32(b);
  for (uint32_t steps = 0; index >= 0 && steps < pool->entryCount; ++steps) {
    if (static_cast<uint32_t>(index) >= pool->entryCount) return nullptr;
    StringPoolEntry e = viewEntry(pool, static_cast<uint32_t>(index));
    if (viewMatches(pool, e, text)) {
      pool->found = e;
      return &pool->found;
    }
    index = e.next;
  }
  return nullptr;
}

StringPoolEntry* findBuilt(const StringPool* pool, const char* text) {
  for (int32_t i = pool->buckets[bucketOf(pool, text)]; i >= 0; i = pool->entries[i].next) {
    StringPoolEntry* e = &pool->entries[i];
    const char* s = pool->strings + e->stringOffset;
    if (s[0] == text[0] && std::strcmp(s, text) == 0) return e;
  }
  return nullptr;
}

bool writeAll(const void* data, size_t size, FILE* stream) {
  return size == 0 || std::fwrite(data, 1, size, stream) == size;
}

}  // namespace

uint32_t pistUtil_hashString(const char* text) {
  uint32_t h = 0, x = 0;
  for (const char* p = text; *p; ++p) {
    uint32_t c = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
    h = c + 2 * h;
    x ^= c;
  }
  return h ^ ((x & 0xFF) << 24);
}

StringPool* pistCreate(int mode, uint32_t bucketCount, uint32_t stringBytes, uint32_t entryCount) {
  if (mode != 0) return nullptr;
  if (bucketCount == 0) bucketCount = PIST_DEFAULT_BUCKETS;
  if (stringBytes == 0) stringBytes = PIST_DEFAULT_STRING_BYTES;
  if (entryCount == 0) entryCount = PIST_DEFAULT_ENTRIES;
  StringPool* pool = new (std::nothrow) StringPool;
  if (!pool) return nullptr;
  pool->bucketCount = bucketCount;
  pool->buckets = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * bucketCount));
  pool->entries = static_cast<StringPoolEntry*>(std::calloc(entryCount, sizeof(StringPoolEntry)));
  pool->strings = static_cast<char*>(std::malloc(stringBytes));
  if (!pool->buckets || !pool->entries || !pool->strings) {
    pistFree(pool);
    return nullptr;
  }
  std::memset(pool->buckets, 0xFF, sizeof(int32_t) * bucketCount);
  pool->entryCapacity = entryCount;
  pool->stringCapacity = stringBytes;
  return pool;
}

StringPoolEntry* pistUtil_addEntry(int* isNew, StringPool* pool, const char* text) {
  if (isNew) *isNew = 0;
  if (pool->image) return nullptr;
  if (StringPoolEntry* e = findBuilt(pool, text)) return e;
  if (pool->entryCount == pool->entryCapacity) {
    uint32_t capacity = pool->entryCapacity + PIST_ENTRY_GROWTH;
    void* grown = capacity > pool->entryCapacity ? std::realloc(pool->entries, sizeof(StringPoolEntry) * capacity)
                                                 : nullptr;
    if (!grown) fatalPool("pistUtil_addEntry: too many symbols.\n");
    pool->entries = static_cast<StringPoolEntry*>(grown);
    pool->entryCapacity = capacity;
  }
  size_t length = std::strlen(text);
  if (pool->stringUsed + length + 1 >= pool->stringCapacity) {
    size_t capacity = pool->stringCapacity + length + 2001;
    void* grown = capacity <= UINT32_MAX ? std::realloc(pool->strings, capacity) : nullptr;
    if (!grown) fatalPool("String pool too large.\n");
    pool->strings = static_cast<char*>(grown);
    pool->stringCapacity = capacity;
  }
  uint32_t bucket = bucketOf(pool, text);
  StringPoolEntry* e = &pool->entries[pool->entryCount];
  *e = StringPoolEntry{static_cast<uint32_t>(pool->stringUsed), pool->buckets[bucket], 0, 0};
  pool->buckets[bucket] = static_cast<int32_t>(pool->entryCount++);
  std::memcpy(pool->strings + pool->stringUsed, text, length + 1);
  pool->stringUsed += length + 1;
  if (isNew) *isNew = 1;
  return e;
}

const StringPoolEntry* pistFind(StringPool* pool, const char* text) {
  return pool->image ? findInView(pool, text) : findBuilt(pool, text);
}

size_t pistWrittenSize(const StringPool* pool) {
  return PIST_HEADER_SIZE + 4 * size_t{pool->bucketCount} + PIST_ENTRY_SIZE * pool->entryCount + pool->stringUsed;
}

int pistWrite(const StringPool* pool, FILE* stream) {
  uint32_t bucketBytes = 4 * pool->bucketCount;
  uint32_t entryBytes = static_cast<uint32_t>(PIST_ENTRY_SIZE * pool->entryCount);
  uint8_t header[PIST_HEADER_SIZE] = {};
  const uint32_t words[] = {PIST_TAG,
                            static_cast<uint32_t>(PIST_HEADER_SIZE),
                            pool->bucketCount,
                            bucketBytes,
                            static_cast<uint32_t>(PIST_HEADER_SIZE) + bucketBytes,
                            entryBytes,
                            static_cast<uint32_t>(PIST_HEADER_SIZE) + bucketBytes + entryBytes,
                            static_cast<uint32_t>(pool->stringUsed)};
  for (size_t i = 0; i < sizeof words / sizeof words[0]; ++i) leWord_putU32(header + 4 * i, words[i]);
  std::vector<uint8_t> buckets(bucketBytes), entries(entryBytes);
  for (uint32_t i = 0; i < pool->bucketCount; ++i) leWord_putS32(buckets.data() + 4 * i, pool->buckets[i]);
  for (uint32_t i = 0; i < pool->entryCount; ++i) {
    const StringPoolEntry& e = pool->entries[i];
    uint8_t* p = entries.data() + PIST_ENTRY_SIZE * i;
    leWord_putU32(p, e.stringOffset);
    leWord_putS32(p + 4, e.next);
    leWord_putU32(p + 8, e.reserved);
    leWord_putU32(p + 12, e.value);
  }
  if (!writeAll(header, sizeof header, stream) || !writeAll(buckets.data(), buckets.size(), stream) ||
      !writeAll(entries.data(), entries.size(), stream) || !writeAll(pool->strings, pool->stringUsed, stream))
    return -1;
  return 0;
}

StringPool* pistOpenImage(const uint8_t* image, size_t size) {
  if (!image || size < PIST_HEADER_SIZE || leWord_getU32(image) != PIST_TAG) return nullptr;
  uint32_t w[7];
  for (int i = 0; i < 7; ++i) w[i] = leWord_getU32(image + 4 + 4 * i);
  uint64_t bucketOffset = w[0], bucketCount = w[1], bucketBytes = w[2];
  uint64_t entryOffset = w[3], entryBytes = w[4], stringOffset = w[5], stringBytes = w[6];
  if (bucketCount == 0 || bucketBytes != 4 * bucketCount || bucketOffset + bucketBytes > size) return nullptr;
  if (entryBytes % PIST_ENTRY_SIZE || entryOffset + entryBytes > size) return nullptr;
  if (stringOffset + stringBytes > size) return nullptr;
  StringPool* pool = new (std::nothrow) StringPool;
  if (!pool) return nullptr;
  pool->image = image;
  pool->imageSize = size;
  pool->bucketCount = static_cast<uint32_t>(bucketCount);
  pool->bucketOffset = static_cast<uint32_t>(bucketOffset);
  pool->entryOffset = static_cast<uint32_t>(entryOffset);
  pool->entryCount = static_cast<uint32_t>(entryBytes / PIST_ENTRY_SIZE);
  pool->stringOffset = static_cast<uint32_t>(stringOffset);
  pool->stringSize = static_cast<uint32_t>(stringBytes);
  return pool;
}

void pistFree(StringPool* pool) {
  if (!pool) return;
  if (!pool->image) {
    std::free(pool->buckets);
    std::free(pool->entries);
    std::free(pool->strings);
  }
  delete pool;
}
