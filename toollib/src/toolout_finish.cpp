// The end of a program's standard output: a listing that could not be
// written whole (a full disk, a closed pipe) is an error, not a success.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "toollib/args.h"

int toolOut_finishStdout(int result) {
  errno = 0;
  const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout);
  if (!failed) return result;
  const int error = errno;
  std::fprintf(stderr, "Error writing standard output%s%s\n", error ? ": " : "", error ? std::strerror(error) : "");
  return result != 0 ? result : 1;
}
