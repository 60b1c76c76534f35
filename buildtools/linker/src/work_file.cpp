// The work file: every object that the link uses (input files and library
// members alike) is copied to its end and read back from it. The second
// pass reads the copies in the order they were written, so a read that
// starts where the last one ended needs no seek.
#include <sys/stat.h>

#include <cstdio>

#include "link_state.h"
#include "linker/linker.h"
#include "toollib/fileutil.h"

namespace {
constexpr size_t kWorkBuffer = 1 << 18;
constexpr uint64_t kNoPosition = UINT64_MAX;
}  // namespace

void linkCreateWorkFile(LinkState& s) {
  s.work = fileUtil_createTempFile();
  if (!s.work) linkFatalError("Unable to create temporary file.");
  s.workBuffer.resize(kWorkBuffer);
  std::setvbuf(s.work, s.workBuffer.data(), _IOFBF, s.workBuffer.size());
  s.workEnd = 0;
  s.workReadPosition = kNoPosition;
}

uint64_t linkAppendToWork(LinkState& s, const std::vector<uint8_t>& bytes, const char* writeFailure) {
  if (!s.workAtEnd && std::fseek(s.work, 0, SEEK_END) != 0) linkFatalError("Error accessing temporary file");
  s.workAtEnd = true;
  s.workReadPosition = kNoPosition;
  uint64_t offset = s.workEnd;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), s.work) != bytes.size())
    linkFatalError(writeFailure);
  s.workEnd += bytes.size();
  return offset;
}

void linkReadWork(LinkState& s, const LinkInput& input, std::vector<uint8_t>* bytes) {
  bytes->resize(input.size);
  if (bytes->empty()) return;
  s.workAtEnd = false;
  if (s.workReadPosition == input.workOffset) {
    if (std::fread(bytes->data(), 1, bytes->size(), s.work) != bytes->size())
      fileUtil_readAt(bytes->data(), bytes->size(), s.work, static_cast<int64_t>(input.workOffset));
  } else {
    fileUtil_readAt(bytes->data(), bytes->size(), s.work, static_cast<int64_t>(input.workOffset));
  }
  s.workReadPosition = input.workOffset + input.size;
}

std::vector<uint8_t> linkReadWork(LinkState& s, const LinkInput& input) {
  std::vector<uint8_t> bytes;
  linkReadWork(s, input, &bytes);
  return bytes;
}

bool linkReadRest(FILE* in, const uint8_t* first, size_t firstSize, std::vector<uint8_t>* bytes) {
  struct stat st;
  bytes->assign(first, first + firstSize);
  if (fstat(fileno(in), &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > firstSize) {
    // A regular file: the rest in one read.
    size_t rest = static_cast<size_t>(st.st_size) - firstSize;
    bytes->resize(firstSize + rest);
    size_t n = std::fread(bytes->data() + firstSize, 1, rest, in);
    bytes->resize(firstSize + n);
    if (n < rest) return !std::ferror(in);
    return true;
  }
  uint8_t block[16384];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, in)) > 0) bytes->insert(bytes->end(), block, block + n);
  return !std::ferror(in);
}
