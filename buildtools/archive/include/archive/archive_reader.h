// The directory reader of object libraries, shared by the librarian and the
// linker: it checks the archive's tables against the file when it opens it,
// walks the symbol directory block by block through a 2048-byte window,
// reads member entries and names and copies a member's bytes to a stream.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "archive/archive_format.h"

// Reader states.
constexpr int ARCHREADER_OPENED = -1;
constexpr int ARCHREADER_BLOCK_START = 1;
constexpr int ARCHREADER_IN_BLOCK = 2;
constexpr int ARCHREADER_BLOCK_END = 3;
constexpr int ARCHREADER_EXHAUSTED = 4;

// Results of archiveReader_copyMember.
constexpr int ARCHCOPY_OK = 0;
constexpr int ARCHCOPY_READ_FAILED = 1;
constexpr int ARCHCOPY_WRITE_SHORT = 2;

struct ArchiveReader {
  FILE* stream = nullptr;       // the archive; the caller opens and closes it
  uint64_t fileSize = 0;
  ArchiveHeader header{};
  std::vector<uint8_t> memberTable;  // the whole member table
  std::vector<uint8_t> memberNames;  // the whole member-names block
  // Window over the directory.
  uint8_t window[ARCHIVE_WINDOW_SIZE];
  uint32_t windowStart = 0;     // directory offset of window[0]
  uint32_t windowPosition = 0;  // next byte to read in the window
  uint32_t windowEnd = 0;       // bytes valid in the window
  int32_t lastBlock = -1;       // position of the block read last
  uint32_t nameLength = 0;      // of the name returned last
  ArchiveMember member{};       // entry read by archiveReader_readMember
  int32_t memberPosition = -1;
  std::string memberName;
  int state = ARCHREADER_OPENED;
  int broken = 0;               // set when a walk met a broken directory
};

// Reads the header of the archive on stream and checks that the member names,
// the member table and the directory lie inside the file, that every member's
// name and data fit, and walks the whole directory once. ARCHIVE_OK,
// ARCHIVE_NOT_ARCHIVE (shorter than the header or a wrong tag; nothing else
// is read), ARCHIVE_BROKEN or ARCHIVE_IO_ERROR. The header is set in every
// case but ARCHIVE_NOT_ARCHIVE; the version is left to the caller
// (archiveHeader_versionOk). The state becomes ARCHREADER_OPENED.
int archiveReader_open(ArchiveReader* reader, FILE* stream);

// Number of members in the member table.
int32_t archiveReader_memberCount(const ArchiveReader* reader);

// Loads the first window of the directory: state ARCHREADER_BLOCK_START, or
// ARCHREADER_EXHAUSTED when the directory is empty. ARCHIVE_OK, or
// ARCHIVE_BROKEN / ARCHIVE_IO_ERROR.
int archiveReader_rewind(ArchiveReader* reader);

// The member position of the next directory block, skipping what is left of
// the current one; -1 before a rewind, when the directory is exhausted or
// broken (then reader->broken is set).
int32_t archiveReader_nextMember(ArchiveReader* reader);

// The next name of the current block (valid until the next call), or null at
// the block's end, when no block is open, or when the directory is broken.
const char* archiveReader_nextName(ArchiveReader* reader);

// Reads the entry of the member at position (0-based) into reader->member.
// ARCHIVE_OK, or ARCHIVE_BROKEN for a position outside the table.
int archiveReader_readMember(ArchiveReader* reader, int32_t position);

// The name of the member read last (null when none was read).
const char* archiveReader_memberName(ArchiveReader* reader);

// Copies the data of the member read last to output in blocks of
// ARCHIVE_WINDOW_SIZE bytes, flushing the output before and after.
// ARCHCOPY_OK, ARCHCOPY_READ_FAILED (seek or read of the archive),
// ARCHCOPY_WRITE_SHORT.
int archiveReader_copyMember(ArchiveReader* reader, FILE* output);
