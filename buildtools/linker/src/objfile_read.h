// The bounded reader of one object file held in memory: the header is
// checked (version, format) and every table of the object is bounded against
// its bytes before any of it is used.
#pragma once
#include <cstddef>
#include <cstdint>

#include "archive/object_file.h"

constexpr int OBJREAD_OK = 0;
constexpr int OBJREAD_BAD_VERSION = 1;  // major version not 4, or format not 5, 6 or 7
constexpr int OBJREAD_BAD_OBJECT = 2;   // a table, a name or the data space does not fit

constexpr size_t OBJ_DEBUG_HEADER_SIZE = 56;  // seven {offset, size} pairs
constexpr int OBJ_DEBUG_SECTIONS = 7;

struct ObjImage {
  const uint8_t* bytes = nullptr;
  size_t size = 0;
  ObjFileHeader header{};
};

// Decodes and checks the object of size bytes: OBJREAD_OK or one of the
// failures. Checked: the header fits; version and format; code, data,
// command table, symbol table, name space, debug block and (extended) chain
// and initializer blocks lie inside the object; the data space holds the
// initialised data; every symbol's name starts and ends (its NUL) inside the
// name space; a debug block is empty or holds its 56-byte header and its
// sections 1 to 6; an initializer block is empty or holds its 28 bytes and,
// when its count is 3, three lists inside the object.
int objRead_open(ObjImage* image, const uint8_t* bytes, size_t size);

inline size_t objRead_symbolCount(const ObjImage& image) {
  return image.header.symbols.size / OBJ_SYMBOL_RECORD_SIZE;
}
inline size_t objRead_commandCount(const ObjImage& image) {
  return image.header.commands.size / OBJ_COMMAND_ENTRY_SIZE;
}
void objRead_symbol(const ObjImage& image, size_t index, ObjSymbolRecord* record);
// The name of a record of a checked image.
const char* objRead_name(const ObjImage& image, const ObjSymbolRecord& record);
void objRead_command(const ObjImage& image, size_t index, CommandTableEntry* entry);
// The bytes of a section of a checked image.
inline const uint8_t* objRead_at(const ObjImage& image, const ObjSection& section) {
  return image.bytes + section.offset;
}
// Section k (0..6) of the debug block's header; {0, 0} without a block.
ObjSection objRead_debugSection(const ObjImage& image, int k);
// The initializer block's count word and its list k (0..2).
int32_t objRead_initializerCount(const ObjImage& image);
ObjSection objRead_initializerList(const ObjImage& image, int k);
