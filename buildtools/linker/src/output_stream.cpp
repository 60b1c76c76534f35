// Writing the application resource: positioned writes with their failure
// texts.
#include "output_stream.h"

#include <cerrno>
#include <cstdio>

#include "archive/le_words.h"
#include "linker/linker.h"

void linkOut_fail(const LinkOutFailure& failure) {
  if (failure.errnoForm) {
    int code = errno;
    std::fflush(stdout);
    std::fprintf(stderr, failure.text, code);
    linkFatalError(nullptr);
  }
  linkFatalError(failure.text);
}

uint32_t linkOut_tell(LinkState& s, const LinkOutFailure& failure) {
  off_t at = ftello(s.stream);
  if (at < s.resourceStart || at - s.resourceStart > INT32_MAX) linkOut_fail(failure);
  return static_cast<uint32_t>(at - s.resourceStart);
}

void linkOut_seek(LinkState& s, int64_t offset, const LinkOutFailure& failure) {
  if (fseeko(s.stream, static_cast<off_t>(s.resourceStart + offset), SEEK_SET) != 0) linkOut_fail(failure);
}

void linkOut_seekEnd(LinkState& s, const LinkOutFailure& failure) {
  if (fseeko(s.stream, 0, SEEK_END) != 0) linkOut_fail(failure);
}

void linkOut_write(LinkState& s, const void* data, size_t size, const LinkOutFailure& failure) {
  if (size != 0 && std::fwrite(data, 1, size, s.stream) != size) linkOut_fail(failure);
}

void linkOut_word(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t b[4];
  leWord_putU32(b, value);
  out.insert(out.end(), b, b + 4);
}
