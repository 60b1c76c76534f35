// The object library (tag 'zlnt'): the 156-byte header, the 20-byte member
// entries and the blocks of the symbol directory, decoded from and encoded to
// their little-endian bytes. The layout is header, member names, member
// table, symbol directory, data area.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "archive/le_words.h"

constexpr uint32_t ARCHIVE_TAG = fourCharTag("zlnt");
constexpr size_t ARCHIVE_HEADER_SIZE = 156;
constexpr size_t ARCHIVE_HEADER_KEPT = 36;  // bytes 36..155 are kept over a rewrite
constexpr size_t ARCHIVE_MEMBER_SIZE = 20;
constexpr uint16_t ARCHIVE_MAJOR_VERSION = 4;
constexpr uint16_t ARCHIVE_MINOR_VERSION = 0;
// The longest name a directory block can hold (length word, name, NUL in one
// 2048-byte window).
constexpr uint32_t ARCHIVE_WINDOW_SIZE = 2048;
constexpr uint32_t ARCHIVE_MAX_NAME = ARCHIVE_WINDOW_SIZE - 5;

// Member flags: bit 0 = not stored (in memory only); bits 1-4 the kind.
constexpr uint32_t ARCHMEM_NOT_STORED = 0x01;
constexpr uint32_t ARCHMEM_KIND_MASK = 0x1E;
constexpr uint32_t ARCHMEM_KIND_OBJECT = 0x02;

// Results of the archive calls.
constexpr int ARCHIVE_OK = 0;
constexpr int ARCHIVE_NOT_ARCHIVE = 1;   // shorter than the header or a wrong tag
constexpr int ARCHIVE_BROKEN = 2;        // tables or directory do not fit the file
constexpr int ARCHIVE_BAD_OBJECT = 3;    // an object member's tables are broken
constexpr int ARCHIVE_NAME_TOO_LONG = 4; // a public name longer than ARCHIVE_MAX_NAME
constexpr int ARCHIVE_IO_ERROR = 5;      // a seek or read failed

struct ArchiveHeader {
  uint32_t tag;
  uint16_t majorVersion;
  uint16_t minorVersion;
  uint32_t namesOffset;
  uint32_t namesSize;
  uint32_t membersOffset;
  uint32_t membersSize;     // ARCHIVE_MEMBER_SIZE x member count
  uint32_t directoryOffset;
  uint32_t directorySize;
  uint32_t dataOffset;      // directory offset + directory size
  uint8_t rest[ARCHIVE_HEADER_SIZE - ARCHIVE_HEADER_KEPT];
};

struct ArchiveMember {
  uint32_t dataOffset;  // relative to the data area
  uint32_t dataSize;
  uint32_t nameOffset;  // relative to the member names
  uint32_t nameLength;  // with the NUL
  uint32_t flags;
};

void archiveHeader_decode(const uint8_t* bytes, ArchiveHeader* header);
// Sets the tag, version 4.0 and the offsets and sizes of an archive laid out
// as header, names, member table, directory, data (bytes 36..155 are left as
// they are). False when the data area would start beyond 32 bits.
bool archiveHeader_layout(ArchiveHeader* header, uint64_t namesSize, uint64_t membersSize, uint64_t directorySize);
void archiveHeader_encode(const ArchiveHeader& header, uint8_t* bytes);
void archiveMember_decode(const uint8_t* bytes, ArchiveMember* member);
void archiveMember_encode(const ArchiveMember& member, uint8_t* bytes);

inline bool archiveHeader_versionOk(const ArchiveHeader& h) {
  return h.majorVersion == ARCHIVE_MAJOR_VERSION && h.minorVersion == ARCHIVE_MINOR_VERSION;
}
inline bool archiveMember_isObject(const ArchiveMember& m) {
  return (m.flags & ARCHMEM_KIND_MASK) == ARCHMEM_KIND_OBJECT;
}
// The kind a member gets from its data: an object when the data is longer
// than 4 bytes and begins with the object tag. first holds the first
// min(size, available) bytes.
uint32_t archiveMember_kindOf(const uint8_t* first, size_t available, uint64_t size);

// Appends the directory block of the object member at position: its position,
// each public global name of the symbol table (length, bytes, NUL) in table
// order, and the ending 0. symbols and names are the object's symbol table
// and name space. ARCHIVE_BAD_OBJECT when a name offset lies outside the
// names or a name has no NUL, ARCHIVE_NAME_TOO_LONG for a name longer than
// ARCHIVE_MAX_NAME; out is unchanged then.
int archiveDirectory_appendBlock(std::vector<uint8_t>& out, int32_t position, const uint8_t* symbols,
                                 size_t symbolsSize, const uint8_t* names, size_t namesSize);

// Reads count bytes at offset of one member's data; false when it cannot.
using ArchiveMemberRead = bool (*)(void* context, void* buffer, size_t count, uint64_t offset);

// The directory side of one member of memberSize bytes, read through read:
// *kind receives its kind (archiveMember_kindOf of its first bytes); an
// object member of at least a plain header whose symbol table and name space
// are both non-empty gets its block appended at position (its header is read
// as min(112, size) bytes, the rest zero). ARCHIVE_OK; ARCHIVE_BAD_OBJECT
// when the symbol table or name space lies outside the member or a name is
// broken; ARCHIVE_NAME_TOO_LONG; ARCHIVE_IO_ERROR when a read fails. out is
// unchanged unless the result is ARCHIVE_OK.
int archiveDirectory_memberBlock(std::vector<uint8_t>& out, int32_t position, uint64_t memberSize,
                                 ArchiveMemberRead read, void* context, uint32_t* kind);
