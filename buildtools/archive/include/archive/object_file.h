// The object file of the application language (tag 'zont'): the header in
// its 80- and 112-byte forms, the 28-byte symbol records and the 8-byte
// command-table entries, decoded from and encoded to their little-endian
// bytes. Shared by the librarian and the linker.
#pragma once
#include <cstddef>
#include <cstdint>

#include "archive/le_words.h"

constexpr uint32_t OBJ_TAG = fourCharTag("zont");
constexpr size_t OBJ_HEADER_SIZE = 80;
constexpr size_t OBJ_HEADER_EXTENDED_SIZE = 112;
constexpr uint8_t OBJ_FLAG_EXTENDED = 0x01;  // header byte 13
constexpr uint16_t OBJ_MAJOR_VERSION = 4;
constexpr size_t OBJ_SYMBOL_RECORD_SIZE = 28;
constexpr size_t OBJ_COMMAND_ENTRY_SIZE = 8;
constexpr size_t OBJ_CHAIN_RECORD_SIZE = 8;
constexpr size_t OBJ_INITIALIZER_BLOCK_SIZE = 28;
constexpr int32_t OBJ_NONE = -1;  // empty chain, no entry point, no resource id

// Symbol flags: bits 0-2 kind, bits 3-4 visibility, 0x20 public, 0x40 command.
constexpr uint32_t OBJSYM_KIND_MASK = 0x07;
constexpr uint32_t OBJSYM_VISIBILITY_SHIFT = 3;
constexpr uint32_t OBJSYM_VISIBILITY_MASK = 0x18;
constexpr uint32_t OBJSYM_PUBLIC = 0x20;
constexpr uint32_t OBJSYM_COMMAND = 0x40;

// Kinds and visibilities.
constexpr uint32_t OBJKIND_NONE = 0;
constexpr uint32_t OBJKIND_FUNCTION = 1;
constexpr uint32_t OBJKIND_DATA = 2;
constexpr uint32_t OBJKIND_BSS = 3;
constexpr uint32_t OBJKIND_NATIVE = 5;
constexpr uint32_t OBJVIS_GLOBAL = 1;
constexpr uint32_t OBJVIS_LOCAL = 2;
constexpr uint32_t OBJVIS_LOCAL_ALT = 3;

// Offset and size of one section, relative to the start of the object.
struct ObjSection {
  uint32_t offset;
  uint32_t size;
};

struct ObjFileHeader {
  uint32_t tag;
  int32_t resourceId;      // -1 = none
  uint16_t majorVersion;   // must be 4
  uint16_t revision;
  uint8_t format;          // 5, 6 or 7
  uint8_t flags;           // OBJ_FLAG_EXTENDED
  uint8_t stampMajor;      // version stamp; all zero = none
  uint8_t stampMinor;
  uint16_t stampSub;
  uint32_t dataSpaceSize;  // initialised and uninitialised data
  ObjSection code;
  ObjSection data;         // initialised data
  ObjSection commands;     // OBJ_COMMAND_ENTRY_SIZE records
  ObjSection symbols;      // OBJ_SYMBOL_RECORD_SIZE records
  ObjSection names;        // NUL-terminated names
  uint32_t stackSize;
  int32_t entryPoint;      // offset in the code; -1 = none
  ObjSection debug;
  ObjSection chains;       // extended only
  ObjSection initializers; // extended only
};

struct ObjSymbolRecord {
  uint32_t nameOffset;  // in the name space
  uint32_t flags;
  int32_t codeChain;    // first referencing site in the code, -1 = none
  int32_t dataChain;    // in the data (plain) or the chain block (extended)
  int32_t offset;       // of the definition within its segment
  int32_t size;
  uint32_t reserved;
};

struct CommandTableEntry {
  int32_t command;
  int32_t handler;  // offset in the object's code
};

inline uint32_t objSymbol_kind(uint32_t flags) { return flags & OBJSYM_KIND_MASK; }
inline uint32_t objSymbol_visibility(uint32_t flags) {
  return (flags & OBJSYM_VISIBILITY_MASK) >> OBJSYM_VISIBILITY_SHIFT;
}
// Public (defined here) and global: the names an archive's directory lists.
inline bool objSymbol_isPublicGlobal(uint32_t flags) {
  return (flags & OBJSYM_PUBLIC) != 0 && objSymbol_visibility(flags) == OBJVIS_GLOBAL;
}

inline bool objHeader_isExtended(const ObjFileHeader& h) { return (h.flags & OBJ_FLAG_EXTENDED) != 0; }
inline size_t objHeader_size(const ObjFileHeader& h) {
  return objHeader_isExtended(h) ? OBJ_HEADER_EXTENDED_SIZE : OBJ_HEADER_SIZE;
}

// Decodes a header from OBJ_HEADER_EXTENDED_SIZE bytes (the caller zeroes
// what the file did not have); the extended fields are zero unless the
// extended flag is set.
void objHeader_decode(const uint8_t* bytes, ObjFileHeader* header);
// Encodes objHeader_size(header) bytes.
void objHeader_encode(const ObjFileHeader& header, uint8_t* bytes);

void objSymbol_decode(const uint8_t* bytes, ObjSymbolRecord* record);
void objSymbol_encode(const ObjSymbolRecord& record, uint8_t* bytes);

void objCommand_decode(const uint8_t* bytes, CommandTableEntry* entry);
void objCommand_encode(const CommandTableEntry& entry, uint8_t* bytes);

// True when section lies inside an object of objectSize bytes.
inline bool objSection_inside(const ObjSection& section, uint64_t objectSize) {
  return static_cast<uint64_t>(section.offset) + section.size <= objectSize;
}
