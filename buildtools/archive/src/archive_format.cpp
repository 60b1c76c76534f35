// Decoding and encoding of the archive header and member entries, the member
// kind test and the encoding of one symbol-directory block.
#include "archive/archive_format.h"

#include <algorithm>
#include <cstring>

#include "archive/object_file.h"

void archiveHeader_decode(const uint8_t* b, ArchiveHeader* h) {
  h->tag = leWord_getU32(b);
  h->majorVersion = leWord_getU16(b + 4);
  h->minorVersion = leWord_getU16(b + 6);
  h->namesOffset = leWord_getU32(b + 8);
  h->namesSize = leWord_getU32(b + 12);
  h->membersOffset = leWord_getU32(b + 16);
  h->membersSize = leWord_getU32(b + 20);
  h->directoryOffset = leWord_getU32(b + 24);
  h->directorySize = leWord_getU32(b + 28);
  h->dataOffset = leWord_getU32(b + 32);
  std::memcpy(h->rest, b + ARCHIVE_HEADER_KEPT, sizeof h->rest);
}

bool archiveHeader_layout(ArchiveHeader* h, uint64_t namesSize, uint64_t membersSize, uint64_t directorySize) {
  uint64_t dataOffset = ARCHIVE_HEADER_SIZE + namesSize + membersSize + directorySize;
  if (dataOffset > UINT32_MAX) return false;
  h->tag = ARCHIVE_TAG;
  h->majorVersion = ARCHIVE_MAJOR_VERSION;
  h->minorVersion = ARCHIVE_MINOR_VERSION;
  h->namesOffset = ARCHIVE_HEADER_SIZE;
  h->namesSize = static_cast<uint32_t>(namesSize);
  h->membersOffset = h->namesOffset + h->namesSize;
  h->membersSize = static_cast<uint32_t>(membersSize);
  h->directoryOffset = h->membersOffset + h->membersSize;
  h->directorySize = static_cast<uint32_t>(directorySize);
  h->dataOffset = static_cast<uint32_t>(dataOffset);
  return true;
}

void archiveHeader_encode(const ArchiveHeader& h, uint8_t* b) {
  leWord_putU32(b, h.tag);
  leWord_putU16(b + 4, h.majorVersion);
  leWord_putU16(b + 6, h.minorVersion);
  leWord_putU32(b + 8, h.namesOffset);
  leWord_putU32(b + 12, h.namesSize);
  leWord_putU32(b + 16, h.membersOffset);
  leWord_putU32(b + 20, h.membersSize);
  leWord_putU32(b + 24, h.directoryOffset);
  leWord_putU32(b + 28, h.directorySize);
  leWord_putU32(b + 32, h.dataOffset);
  std::memcpy(b + ARCHIVE_HEADER_KEPT, h.rest, sizeof h.rest);
}

void archiveMember_decode(const uint8_t* b, ArchiveMember* m) {
  m->dataOffset = leWord_getU32(b);
  m->dataSize = leWord_getU32(b + 4);
  m->nameOffset = leWord_getU32(b + 8);
  m->nameLength = leWord_getU32(b + 12);
  m->flags = leWord_getU32(b + 16);
}

void archiveMember_encode(const ArchiveMember& m, uint8_t* b) {
  leWord_putU32(b, m.dataOffset);
  leWord_putU32(b + 4, m.dataSize);
  leWord_putU32(b + 8, m.nameOffset);
  leWord_putU32(b + 12, m.nameLength);
  leWord_putU32(b + 16, m.flags);
}

uint32_t archiveMember_kindOf(const uint8_t* first, size_t available, uint64_t size) {
  if (size > 4 && available >= 4 && leWord_getU32(first) == OBJ_TAG) return ARCHMEM_KIND_OBJECT;
  return 0;
}

int archiveDirectory_appendBlock(std::vector<uint8_t>& out, int32_t position, const uint8_t* symbols,
                                 size_t symbolsSize, const uint8_t* names, size_t namesSize) {
  std::vector<uint8_t> block(4);
  leWord_putS32(block.data(), position);
  for (size_t at = 0; at + OBJ_SYMBOL_RECORD_SIZE <= symbolsSize; at += OBJ_SYMBOL_RECORD_SIZE) {
    ObjSymbolRecord record;
    objSymbol_decode(symbols + at, &record);
    if (!objSymbol_isPublicGlobal(record.flags)) continue;
    if (record.nameOffset >= namesSize) return ARCHIVE_BAD_OBJECT;
    const uint8_t* name = names + record.nameOffset;
    const void* nul = std::memchr(name, 0, namesSize - record.nameOffset);
    if (nul == nullptr) return ARCHIVE_BAD_OBJECT;
    size_t length = static_cast<const uint8_t*>(nul) - name;
    if (length > ARCHIVE_MAX_NAME) return ARCHIVE_NAME_TOO_LONG;
    if (length == 0) continue;  // a zero length would read as the block's end
    size_t end = block.size();
    block.resize(end + 4 + length + 1);
    leWord_putU32(block.data() + end, static_cast<uint32_t>(length));
    std::memcpy(block.data() + end + 4, name, length + 1);
  }
  block.resize(block.size() + 4, 0);
  out.insert(out.end(), block.begin(), block.end());
  return ARCHIVE_OK;
}

int archiveDirectory_memberBlock(std::vector<uint8_t>& out, int32_t position, uint64_t memberSize,
                                 ArchiveMemberRead read, void* context, uint32_t* kind) {
  uint8_t head[OBJ_HEADER_EXTENDED_SIZE] = {};
  size_t have = static_cast<size_t>(std::min<uint64_t>(memberSize, sizeof head));
  if (have && !read(context, head, have, 0)) return ARCHIVE_IO_ERROR;
  *kind = archiveMember_kindOf(head, have, memberSize);
  if (*kind != ARCHMEM_KIND_OBJECT || memberSize < OBJ_HEADER_SIZE) return ARCHIVE_OK;
  ObjFileHeader h;
  objHeader_decode(head, &h);
  if (h.symbols.size == 0 || h.names.size == 0) return ARCHIVE_OK;
  if (!objSection_inside(h.symbols, memberSize) || !objSection_inside(h.names, memberSize))
    return ARCHIVE_BAD_OBJECT;
  std::vector<uint8_t> symbols(h.symbols.size), names(h.names.size);
  if (!read(context, symbols.data(), symbols.size(), h.symbols.offset) ||
      !read(context, names.data(), names.size(), h.names.offset))
    return ARCHIVE_IO_ERROR;
  return archiveDirectory_appendBlock(out, position, symbols.data(), symbols.size(), names.data(), names.size());
}
