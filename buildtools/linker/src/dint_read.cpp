// The bounded reader of a 'dint' file held in memory.
#include "dint_read.h"

#include <cstring>

#include "archive/le_words.h"

namespace {
bool nameOk(const DintImage& image, uint32_t offset) {
  const ObjSection& names = image.header.names;
  return offset < names.size && std::memchr(image.bytes + names.offset + offset, 0, names.size - offset);
}
}  // namespace

bool dintRead_header(DintImage* image, const uint8_t* bytes, size_t size) {
  image->bytes = bytes;
  image->size = size;
  image->header = DintHeader{};
  if (size < DINT_HEADER_SIZE) return false;
  DintHeader& h = image->header;
  h.tag = leWord_getU32(bytes);
  h.majorVersion = leWord_getU16(bytes + 4);
  h.formatVersion = leWord_getU16(bytes + 6);
  h.kind = leWord_getU16(bytes + 8);
  h.userVersion = leWord_getU32(bytes + 12);
  h.moduleName = leWord_getU32(bytes + 16);
  h.symbols = ObjSection{leWord_getU32(bytes + 20), leWord_getU32(bytes + 24)};
  h.names = ObjSection{leWord_getU32(bytes + 28), leWord_getU32(bytes + 32)};
  return true;
}

bool dintRead_check(const DintImage& image, bool withModuleName) {
  const DintHeader& h = image.header;
  if (!objSection_inside(h.symbols, image.size) || !objSection_inside(h.names, image.size)) return false;
  if (withModuleName && !nameOk(image, h.moduleName)) return false;
  for (size_t i = 0; i < dintRead_count(image); ++i) {
    DintRecord r;
    dintRead_record(image, i, &r);
    if (!nameOk(image, r.firstName) || !nameOk(image, r.secondName)) return false;
  }
  return true;
}

void dintRead_record(const DintImage& image, size_t index, DintRecord* record) {
  const uint8_t* p = image.bytes + image.header.symbols.offset + index * DINT_RECORD_SIZE;
  *record = DintRecord{leWord_getU32(p), leWord_getU32(p + 4), leWord_getU32(p + 8)};
}

const char* dintRead_name(const DintImage& image, uint32_t offset) {
  return reinterpret_cast<const char*>(image.bytes + image.header.names.offset + offset);
}
