// Copying one file to another in 16384-byte blocks. A copy onto the source
// itself (the same name, a link to it) leaves the file as it is instead of
// truncating it when the destination is opened.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "toollib/errors.h"
#include "toollib/fileutil.h"

namespace {

constexpr size_t COPY_BLOCK = 16384;

bool sameFile(FILE* source, const char* destination) {
  struct stat from, to;
  if (fstat(fileno(source), &from) != 0) return false;
  if (stat(destination, &to) != 0) return false;
  return from.st_dev == to.st_dev && from.st_ino == to.st_ino;
}

}  // namespace

int fileUtil_copyFile(const char* destination, const char* source) {
  if (!destination || !source) return TOOL_EMPTY;
  FILE* in = std::fopen(source, "rb");
  if (!in) return TOOL_EMPTY;
  if (sameFile(in, destination)) {
    std::fclose(in);
    return 0;
  }
  FILE* out = std::fopen(destination, "w+b");
  if (!out) {
    std::fclose(in);
    return TOOL_EMPTY;
  }
  char* block = static_cast<char*>(std::malloc(COPY_BLOCK));
  int result = 0;
  if (!block) {
    fileUtil_reportError("Insufficient memory");
    result = ZELERR_INSFMEMORY;
  }
  while (result == 0) {
    size_t got = std::fread(block, 1, COPY_BLOCK, in);
    if (got > 0 && std::fwrite(block, 1, got, out) != got) result = FILEERR_WRITE;
    if (got < COPY_BLOCK) {
      if (std::ferror(in)) result = FILEERR_READ;
      break;
    }
  }
  std::free(block);
  if (std::fclose(out) != 0 && result == 0) result = FILEERR_WRITE;
  std::fclose(in);
  return result;
}
