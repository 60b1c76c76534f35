// Fuzz target of the archive directory reader: opens any bytes as an
// archive and, when it is accepted, walks the directory, reads every member
// entry and copies every member.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "archive/archive_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* in = std::tmpfile();
  if (!in) return 0;
  if (size) std::fwrite(data, 1, size, in);
  std::fflush(in);
  ArchiveReader reader;
  if (archiveReader_open(&reader, in) == ARCHIVE_OK && archiveReader_rewind(&reader) == ARCHIVE_OK) {
    size_t names = 0;
    for (int32_t p; (p = archiveReader_nextMember(&reader)) >= 0;)
      while (archiveReader_nextName(&reader) != nullptr) ++names;
    FILE* out = std::fopen("/dev/null", "wb");
    for (int32_t i = 0; i < archiveReader_memberCount(&reader) && out; ++i) {
      if (archiveReader_readMember(&reader, i) != ARCHIVE_OK) break;
      if (archiveReader_memberName(&reader) == nullptr) break;
      archiveReader_copyMember(&reader, out);
    }
    if (out) std::fclose(out);
    (void)names;
  }
  std::fclose(in);
  return 0;
}
