// The search of an object library: its symbol directory is scanned again
// and again, and each member that defines a name still open is copied to
// the work file and read as an object. A member is taken at most once per
// search, so a definition that does not match its references cannot pull
// the same member in over and over.
#include <cstdio>
#include <vector>

#include "archive/archive_reader.h"
#include "link_state.h"
#include "linker/linker.h"

namespace {

bool wanted(LinkState& s, const char* name) {
  LinkSymbol* sym = linkLookUp(s, name);
  if (!sym || linkSymbol_defined(*sym)) return false;
  uint32_t kind = linkSymbol_kind(*sym);
  return (kind >= 1 && kind <= 4) || kind == 6;
}

void extractMember(LinkState& s, ArchiveReader& reader, int32_t position, const std::string& archiveName) {
  if (archiveReader_readMember(&reader, position) != ARCHIVE_OK) linkFatalError("Broken archive file");
  const char* memberName = archiveReader_memberName(&reader);
  // The member's bytes (the directory check of the archive found them
  // inside the file) are copied to the work file from memory.
  std::vector<uint8_t> bytes(reader.member.dataSize);
  uint64_t at = uint64_t{reader.header.dataOffset} + reader.member.dataOffset;
  if (fseeko(reader.stream, static_cast<off_t>(at), SEEK_SET) != 0 ||
      std::fread(bytes.data(), 1, bytes.size(), reader.stream) != bytes.size())
    linkFatalError("Error reading from archive file");
  LinkInput& input = s.inputs.emplace_back();
  input.fileName = archiveName;
  input.displayName = memberName ? memberName : "";
  input.tag = OBJ_TAG;
  input.size = bytes.size();
  input.workOffset = linkAppendToWork(s, bytes, "Error writing to temporary file");
  linkReadObjectHeader(s, input, bytes);
}

}  // namespace

void linkSearchLibrary(LinkState& s, FILE* archive, const std::string& archiveName) {
  if (!s.unresolved.head) return;
  ArchiveReader reader;
  int rc = archiveReader_open(&reader, archive);
  if (rc == ARCHIVE_IO_ERROR) linkFatalError("Error reading from archive file");
  if (rc != ARCHIVE_OK) linkFatalError("Broken archive file");
  if (reader.header.directorySize == 0) return;
  std::vector<bool> taken(static_cast<size_t>(archiveReader_memberCount(&reader)), false);
  bool loaded;
  do {
    loaded = false;
    if (archiveReader_rewind(&reader) != ARCHIVE_OK) linkFatalError("Broken archive file");
    int32_t position;
    while ((position = archiveReader_nextMember(&reader)) >= 0) {
      if (static_cast<size_t>(position) >= taken.size()) linkFatalError("Broken archive file");
      if (taken[position]) continue;
      while (const char* name = archiveReader_nextName(&reader)) {
        if (!wanted(s, name)) continue;
        taken[position] = true;
        extractMember(s, reader, position, archiveName);
        linkSetCurrent(archiveName, archiveName);
        loaded = true;
        break;
      }
    }
    if (reader.broken) linkFatalError("Broken archive file");
  } while (loaded && s.unresolved.head);
}
