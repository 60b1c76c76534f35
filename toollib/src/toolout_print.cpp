// Console output wrappers: format into a bounded text and write it unchanged
// to standard output or standard error.
#include <cstdio>

#include "toollib/args.h"

namespace {

// The output is single-threaded; the lock hooks do nothing.
void outputLock() {}
void outputUnlock() {}

int writeFormatted(std::FILE* stream, const char* format, va_list args) {
  char text[TOOLOUT_MAX + 1];
  int n = std::vsnprintf(text, sizeof text, format, args);
  if (n < 0) return n;
  if (n > TOOLOUT_MAX) n = TOOLOUT_MAX;
  outputLock();
  std::fwrite(text, 1, static_cast<size_t>(n), stream);
  outputUnlock();
  return n;
}

}  // namespace

int toolOut_printArgs(const char* format, va_list args) {
  return writeFormatted(stdout, format, args);
}

int toolOut_print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = writeFormatted(stdout, format, args);
  va_end(args);
  return n;
}

int toolOut_printError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = writeFormatted(stderr, format, args);
  va_end(args);
  return n;
}
