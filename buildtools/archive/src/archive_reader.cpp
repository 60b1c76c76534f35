// The directory reader: opening an archive (with the checks of its tables
// against the file), the 2048-byte window over the symbol directory, member
// entries and names, and the copy of a member's bytes.
#include "archive/archive_reader.h"

#include <sys/types.h>

#include <algorithm>
#include <cstring>

#include "toollib/fileutil.h"

namespace {

bool fitsInFile(uint64_t offset, uint64_t size, uint64_t fileSize) { return offset + size <= fileSize; }

int fileSizeOf(FILE* stream, uint64_t* size) {
  if (fseeko(stream, 0, SEEK_END) != 0) return ARCHIVE_IO_ERROR;
  off_t end = ftello(stream);
  if (end < 0) return ARCHIVE_IO_ERROR;
  *size = static_cast<uint64_t>(end);
  return ARCHIVE_OK;
}

// Makes at least need bytes available from the window position, sliding the
// window to start at the current position and reading on when fewer remain.
// False when the directory ends first or a read fails.
bool windowEnsure(ArchiveReader* r, uint32_t need) {
  if (r->windowEnd - r->windowPosition >= need) return true;
  const ArchiveHeader& h = r->header;
  uint32_t consumed = r->windowStart + r->windowPosition;
  uint32_t remaining = h.directorySize - consumed;
  if (need > ARCHIVE_WINDOW_SIZE || remaining < need) return false;
  uint32_t length = std::min(ARCHIVE_WINDOW_SIZE, remaining);
  if (fileUtil_readAt(r->window, length, r->stream, static_cast<int64_t>(h.directoryOffset) + consumed) != 0)
    return false;
  r->windowStart = consumed;
  r->windowPosition = 0;
  r->windowEnd = length;
  return true;
}

bool directoryExhausted(const ArchiveReader* r) {
  return r->windowStart + r->windowPosition >= r->header.directorySize;
}

void markBroken(ArchiveReader* r) {
  r->broken = 1;
  r->state = ARCHREADER_EXHAUSTED;
}

int checkMembers(const ArchiveReader* r) {
  const ArchiveHeader& h = r->header;
  const uint8_t* names = r->memberNames.data();
  for (size_t at = 0; at < r->memberTable.size(); at += ARCHIVE_MEMBER_SIZE) {
    ArchiveMember m;
    archiveMember_decode(r->memberTable.data() + at, &m);
    if (m.nameLength == 0 || static_cast<uint64_t>(m.nameOffset) + m.nameLength > h.namesSize)
      return ARCHIVE_BROKEN;
    const void* nul = std::memchr(names + m.nameOffset, 0, m.nameLength);
    if (nul != names + m.nameOffset + m.nameLength - 1) return ARCHIVE_BROKEN;
    if (!fitsInFile(static_cast<uint64_t>(h.dataOffset) + m.dataOffset, m.dataSize, r->fileSize))
      return ARCHIVE_BROKEN;
  }
  return ARCHIVE_OK;
}

// Walks the whole directory once; the walk itself checks every block.
int checkDirectory(ArchiveReader* r) {
  int result = archiveReader_rewind(r);
  if (result != ARCHIVE_OK) return result;
  while (archiveReader_nextMember(r) >= 0) {
    while (archiveReader_nextName(r) != nullptr) {
    }
  }
  result = r->broken ? ARCHIVE_BROKEN : ARCHIVE_OK;
  r->state = ARCHREADER_OPENED;
  r->broken = 0;
  return result;
}

}  // namespace

int archiveReader_open(ArchiveReader* r, FILE* stream) {
  r->stream = stream;
  r->state = ARCHREADER_OPENED;
  r->broken = 0;
  r->memberPosition = -1;
  r->memberName.clear();
  r->memberTable.clear();
  r->memberNames.clear();
  r->windowStart = r->windowPosition = r->windowEnd = 0;
  if (fileSizeOf(stream, &r->fileSize) != ARCHIVE_OK) return ARCHIVE_IO_ERROR;
  if (r->fileSize < ARCHIVE_HEADER_SIZE) return ARCHIVE_NOT_ARCHIVE;
  uint8_t bytes[ARCHIVE_HEADER_SIZE];
  if (fileUtil_readAt(bytes, sizeof bytes, stream, 0) != 0) return ARCHIVE_IO_ERROR;
  if (leWord_getU32(bytes) != ARCHIVE_TAG) return ARCHIVE_NOT_ARCHIVE;
  archiveHeader_decode(bytes, &r->header);
  const ArchiveHeader& h = r->header;
  if (!fitsInFile(h.namesOffset, h.namesSize, r->fileSize) ||
      !fitsInFile(h.membersOffset, h.membersSize, r->fileSize) ||
      !fitsInFile(h.directoryOffset, h.directorySize, r->fileSize) || h.membersSize % ARCHIVE_MEMBER_SIZE != 0)
    return ARCHIVE_BROKEN;
  r->memberTable.resize(h.membersSize);
  r->memberNames.resize(h.namesSize);
  if ((h.membersSize && fileUtil_readAt(r->memberTable.data(), h.membersSize, stream, h.membersOffset) != 0) ||
      (h.namesSize && fileUtil_readAt(r->memberNames.data(), h.namesSize, stream, h.namesOffset) != 0))
    return ARCHIVE_IO_ERROR;
  int result = checkMembers(r);
  if (result != ARCHIVE_OK) return result;
  return checkDirectory(r);
}

int32_t archiveReader_memberCount(const ArchiveReader* r) {
  return static_cast<int32_t>(r->memberTable.size() / ARCHIVE_MEMBER_SIZE);
}

int archiveReader_rewind(ArchiveReader* r) {
  r->windowStart = r->windowPosition = r->windowEnd = 0;
  r->lastBlock = -1;
  r->broken = 0;
  if (r->header.directorySize == 0) {
    r->state = ARCHREADER_EXHAUSTED;
    return ARCHIVE_OK;
  }
  uint32_t length = std::min(ARCHIVE_WINDOW_SIZE, r->header.directorySize);
  if (fileUtil_readAt(r->window, length, r->stream, r->header.directoryOffset) != 0) {
    markBroken(r);
    return ARCHIVE_IO_ERROR;
  }
  r->windowEnd = length;
  r->state = ARCHREADER_BLOCK_START;
  return ARCHIVE_OK;
}

int32_t archiveReader_nextMember(ArchiveReader* r) {
  if (r->state == ARCHREADER_OPENED || r->state == ARCHREADER_EXHAUSTED) return -1;
  if (r->state == ARCHREADER_IN_BLOCK) {
    while (archiveReader_nextName(r) != nullptr) {
    }
    if (r->state != ARCHREADER_BLOCK_END) return -1;
  }
  if (directoryExhausted(r)) {
    r->state = ARCHREADER_EXHAUSTED;
    return -1;
  }
  if (!windowEnsure(r, 4)) {
    markBroken(r);
    return -1;
  }
  int32_t position = leWord_getS32(r->window + r->windowPosition);
  if (position <= r->lastBlock || position >= archiveReader_memberCount(r)) {
    markBroken(r);
    return -1;
  }
  r->windowPosition += 4;
  r->lastBlock = position;
  r->state = ARCHREADER_IN_BLOCK;
  return position;
}

const char* archiveReader_nextName(ArchiveReader* r) {
  if (r->state != ARCHREADER_IN_BLOCK) return nullptr;
  if (!windowEnsure(r, 4)) {
    markBroken(r);
    return nullptr;
  }
  uint32_t length = leWord_getU32(r->window + r->windowPosition);
  if (length == 0) {
    r->windowPosition += 4;
    r->state = ARCHREADER_BLOCK_END;
    return nullptr;
  }
  if (length > ARCHIVE_MAX_NAME || !windowEnsure(r, 4 + length + 1) ||
      r->window[r->windowPosition + 4 + length] != 0) {
    markBroken(r);
    return nullptr;
  }
  const char* name = reinterpret_cast<const char*>(r->window + r->windowPosition + 4);
  r->nameLength = length;
  r->windowPosition += 4 + length + 1;
  return name;
}

int archiveReader_readMember(ArchiveReader* r, int32_t position) {
  if (position < 0 || position >= archiveReader_memberCount(r)) return ARCHIVE_BROKEN;
  archiveMember_decode(r->memberTable.data() + static_cast<size_t>(position) * ARCHIVE_MEMBER_SIZE, &r->member);
  r->memberPosition = position;
  const char* name = reinterpret_cast<const char*>(r->memberNames.data() + r->member.nameOffset);
  r->memberName.assign(name, r->member.nameLength - 1);
  return ARCHIVE_OK;
}

const char* archiveReader_memberName(ArchiveReader* r) {
  return r->memberPosition < 0 ? nullptr : r->memberName.c_str();
}

int archiveReader_copyMember(ArchiveReader* r, FILE* output) {
  if (r->memberPosition < 0) return ARCHCOPY_READ_FAILED;
  std::fflush(output);
  off_t start = static_cast<off_t>(r->header.dataOffset) + r->member.dataOffset;
  if (fseeko(r->stream, start, SEEK_SET) != 0) return ARCHCOPY_READ_FAILED;
  uint8_t block[ARCHIVE_WINDOW_SIZE];
  uint32_t left = r->member.dataSize;
  while (left > 0) {
    size_t want = std::min<uint32_t>(left, sizeof block);
    if (std::fread(block, 1, want, r->stream) != want) return ARCHCOPY_READ_FAILED;
    if (std::fwrite(block, 1, want, output) != want) return ARCHCOPY_WRITE_SHORT;
    left -= static_cast<uint32_t>(want);
  }
  if (std::fflush(output) != 0) return ARCHCOPY_WRITE_SHORT;
  return ARCHCOPY_OK;
}
