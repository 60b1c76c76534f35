// The table of numbered streams: FILEUTIL_NUMBERED_MAX entries of a stream
// and an in-use flag; an entry's number is its index.
#include <cstdio>

#include "toollib/fileutil.h"

namespace {

struct NumberedEntry {
  FILE* stream;
  bool inUse;
};

NumberedEntry numbered[FILEUTIL_NUMBERED_MAX];

int freeEntry() {
  for (int i = 0; i < FILEUTIL_NUMBERED_MAX; ++i)
    if (!numbered[i].inUse) return i;
  return -1;
}

NumberedEntry* entryOf(int number) {
  if (number < 0 || number >= FILEUTIL_NUMBERED_MAX || !numbered[number].inUse) return nullptr;
  return &numbered[number];
}

// Opens name in the first free entry: 0, -1 for a full table, failed for a
// failed open.
int openIn(const char* name, const char* mode, int* number, int failed) {
  int index = freeEntry();
  if (index < 0) return -1;
  if (!name) return failed;
  FILE* stream = std::fopen(name, mode);
  if (!stream) return failed;
  numbered[index] = {stream, true};
  if (number) *number = index;
  return 0;
}

}  // namespace

int fileUtil_createNumbered(const char* name, int* number) { return openIn(name, "w", number, -1); }

int fileUtil_openNumbered(const char* name, int readWrite, int* number) {
  return openIn(name, readWrite ? "r+" : "r", number, 5);
}

int fileUtil_writeNumbered(int number, const void* buffer, int32_t* count) {
  NumberedEntry* entry = entryOf(number);
  if (!count) return -1;
  if (!entry || *count < 0 || (!buffer && *count > 0)) {
    *count = 0;
    return -1;
  }
  size_t wanted = static_cast<size_t>(*count);
  size_t written = std::fwrite(buffer, 1, wanted, entry->stream);
  *count = static_cast<int32_t>(written);
  return written == wanted ? 0 : -1;
}

FILE* fileUtil_numberedStream(int number) {
  NumberedEntry* entry = entryOf(number);
  return entry ? entry->stream : nullptr;
}

void fileUtil_closeNumbered(int number) {
  NumberedEntry* entry = entryOf(number);
  if (!entry) return;
  std::fclose(entry->stream);
  *entry = {nullptr, false};
}
