// The bounded reader of one object file held in memory.
#include "objfile_read.h"

#include <cstring>

namespace {

bool inside(uint64_t offset, uint64_t size, uint64_t limit) { return offset + size <= limit; }

bool namesOk(const ObjImage& image) {
  const ObjSection& names = image.header.names;
  const uint8_t* space = image.bytes + names.offset;
  const uint8_t* records = image.bytes + image.header.symbols.offset;
  for (size_t i = 0; i < objRead_symbolCount(image); ++i) {
    uint32_t nameOffset = leWord_getU32(records + i * OBJ_SYMBOL_RECORD_SIZE);
    if (nameOffset >= names.size) return false;
    if (!std::memchr(space + nameOffset, 0, names.size - nameOffset)) return false;
  }
  return true;
}

bool debugOk(const ObjImage& image) {
  const ObjSection& debug = image.header.debug;
  if (debug.size == 0) return true;
  if (debug.size < OBJ_DEBUG_HEADER_SIZE) return false;
  for (int k = 1; k < OBJ_DEBUG_SECTIONS; ++k) {
    ObjSection s = objRead_debugSection(image, k);
    if (!inside(s.offset, s.size, debug.size)) return false;
  }
  return true;
}

bool initializersOk(const ObjImage& image) {
  const ObjSection& block = image.header.initializers;
  if (block.size == 0) return true;
  if (block.size < OBJ_INITIALIZER_BLOCK_SIZE) return false;
  if (objRead_initializerCount(image) != 3) return true;  // refused by the second pass
  for (int k = 0; k < 3; ++k) {
    ObjSection list = objRead_initializerList(image, k);
    if (!inside(list.offset, list.size, image.size)) return false;
  }
  return true;
}

}  // namespace

int objRead_open(ObjImage* image, const uint8_t* bytes, size_t size) {
  image->bytes = bytes;
  image->size = size;
  image->header = ObjFileHeader{};
  if (size < OBJ_HEADER_SIZE) return OBJREAD_BAD_OBJECT;
  uint8_t buffer[OBJ_HEADER_EXTENDED_SIZE] = {};
  std::memcpy(buffer, bytes, size < sizeof buffer ? size : sizeof buffer);
  ObjFileHeader h;
  objHeader_decode(buffer, &h);
  image->header = h;
  if (objHeader_isExtended(h) && size < OBJ_HEADER_EXTENDED_SIZE) return OBJREAD_BAD_OBJECT;
  if (h.majorVersion != OBJ_MAJOR_VERSION || h.format < 5 || h.format > 7) return OBJREAD_BAD_VERSION;
  const ObjSection* sections[] = {&h.code, &h.data, &h.commands, &h.symbols, &h.names, &h.debug, &h.chains,
                                  &h.initializers};
  for (const ObjSection* s : sections)
    if (!objSection_inside(*s, size)) return OBJREAD_BAD_OBJECT;
  if (h.dataSpaceSize < h.data.size) return OBJREAD_BAD_OBJECT;
  if (!namesOk(*image) || !debugOk(*image) || !initializersOk(*image)) return OBJREAD_BAD_OBJECT;
  return OBJREAD_OK;
}

void objRead_symbol(const ObjImage& image, size_t index, ObjSymbolRecord* record) {
  objSymbol_decode(image.bytes + image.header.symbols.offset + index * OBJ_SYMBOL_RECORD_SIZE, record);
}

const char* objRead_name(const ObjImage& image, const ObjSymbolRecord& record) {
  return reinterpret_cast<const char*>(image.bytes + image.header.names.offset + record.nameOffset);
}

void objRead_command(const ObjImage& image, size_t index, CommandTableEntry* entry) {
  objCommand_decode(image.bytes + image.header.commands.offset + index * OBJ_COMMAND_ENTRY_SIZE, entry);
}

ObjSection objRead_debugSection(const ObjImage& image, int k) {
  const ObjSection& debug = image.header.debug;
  if (debug.size < OBJ_DEBUG_HEADER_SIZE) return ObjSection{0, 0};
  const uint8_t* p = image.bytes + debug.offset + 8 * k;
  return ObjSection{leWord_getU32(p), leWord_getU32(p + 4)};
}

int32_t objRead_initializerCount(const ObjImage& image) {
  if (image.header.initializers.size < OBJ_INITIALIZER_BLOCK_SIZE) return 0;
  return leWord_getS32(image.bytes + image.header.initializers.offset);
}

ObjSection objRead_initializerList(const ObjImage& image, int k) {
  const uint8_t* p = image.bytes + image.header.initializers.offset + 4 + 8 * k;
  return ObjSection{leWord_getU32(p), leWord_getU32(p + 4)};
}
