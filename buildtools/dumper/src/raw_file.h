// The raw reader of the integrity check: the header, the type table and the
// directories read straight from the stream as little-endian words, with
// every end computed in 64 bits.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

constexpr uint64_t kHeaderSize = 340;
constexpr uint64_t kTypeEntrySize = 24;
constexpr uint64_t kDirEntrySize = 32;

struct RawHeader {
  uint32_t signature = 0;
  uint32_t typeTableOffset = 0;
  uint32_t typeCount = 0;
  int32_t platformId = 0;
  uint32_t layoutFlag = 0;  // bit 0: the 'rFl5' alias form
};

struct RawType {
  uint32_t flags;
  uint32_t typeId;
  uint32_t count;
  uint32_t dirOffset;
};

struct RawEntry {
  uint32_t flags;
  int32_t id;
  uint32_t offset;
  uint32_t size;
};

// What the check learnt of the file; the dump uses the alias-form bit.
struct RawView {
  uint64_t fileSize = 0;
  RawHeader header;
  std::vector<RawType> types;
};

uint32_t rawWord(const uint8_t* bytes);

// Length of the stream (its end position); false when it cannot be told.
bool rawFileSize(FILE* stream, uint64_t* size);
// count bytes at offset; false on a short read or a failed seek.
bool rawReadAt(FILE* stream, uint64_t offset, void* buffer, size_t count);

bool rawReadHeader(FILE* stream, RawHeader* header);
// The caller has checked that the records lie inside the file.
bool rawReadTypeTable(FILE* stream, uint64_t offset, uint32_t count, std::vector<RawType>* types);
bool rawReadDirectory(FILE* stream, uint64_t offset, uint32_t count, std::vector<RawEntry>* entries);
