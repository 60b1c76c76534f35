// The bounded reader of a 'dint' file held in memory (module interfaces and
// export specifications): the 36-byte header, the 12-byte symbol records and
// the name space, every offset checked against the bytes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "archive/object_file.h"

constexpr size_t DINT_HEADER_SIZE = 36;
constexpr size_t DINT_RECORD_SIZE = 12;
constexpr uint16_t DINT_MAJOR_VERSION = 0x400;
constexpr uint16_t DINT_FORMAT_VERSION = 1;
constexpr uint16_t DINT_KIND_MACHINE = 1;
constexpr uint16_t DINT_KIND_EXPORTS = 3;

struct DintHeader {
  uint32_t tag;
  uint16_t majorVersion;
  uint16_t formatVersion;
  uint16_t kind;
  uint32_t userVersion;
  uint32_t moduleName;  // offset in the name space
  ObjSection symbols;
  ObjSection names;
};

struct DintRecord {
  uint32_t firstName;   // the application's name
  uint32_t secondName;  // the module's name for the entry
  uint32_t flags;       // low three bits: the kind
};

struct DintImage {
  const uint8_t* bytes = nullptr;
  size_t size = 0;
  DintHeader header{};
};

// Decodes the header: false when the bytes are shorter than it.
bool dintRead_header(DintImage* image, const uint8_t* bytes, size_t size);
// Checks the tables of an image whose header was read: the symbol table and
// the name space lie inside the bytes, and every record's names (and the
// module's name when asked) start and end inside the name space.
bool dintRead_check(const DintImage& image, bool withModuleName);

inline size_t dintRead_count(const DintImage& image) { return image.header.symbols.size / DINT_RECORD_SIZE; }
void dintRead_record(const DintImage& image, size_t index, DintRecord* record);
// A name of a checked image.
const char* dintRead_name(const DintImage& image, uint32_t offset);
