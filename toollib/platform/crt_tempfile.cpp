// Temporary names and low-level opens (with the temporary-file flag) of the
// run-time library, over the POSIX calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "crt_files.h"

char* _tempnam(const char* dir, const char* prefix) {
  std::string folder;
  const char* tmp = std::getenv("TMP");
  if (dir && *dir)
    folder = dir;
  else if (tmp && *tmp)
    folder = tmp;
  else
    folder = "/tmp";
  if (folder.back() != '/') folder += '/';
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 pick(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = folder + (prefix ? prefix : "");
    for (int i = 0; i < 8; ++i) name += letters[pick() % (sizeof letters - 1)];
    struct stat info;
    if (lstat(name.c_str(), &info) != 0 && errno == ENOENT) return strdup(name.c_str());
  }
  return nullptr;
}

int _sopen(const char* name, int openFlags, int /*shareFlags*/, int permission) {
  int flags = O_CLOEXEC;
  if (openFlags & _O_RDWR)
    flags |= O_RDWR;
  else if (openFlags & _O_WRONLY)
    flags |= O_WRONLY;
  else
    flags |= O_RDONLY;
  if (openFlags & _O_CREAT) flags |= O_CREAT;
  if (openFlags & _O_TRUNC) flags |= O_TRUNC;
  if (openFlags & _O_EXCL) flags |= O_EXCL | O_NOFOLLOW;
  mode_t mode = 0;
  if (permission & _S_IREAD) mode |= S_IRUSR;
  if (permission & _S_IWRITE) mode |= S_IWUSR;
  int descriptor = open(name, flags, mode);
  // A temporary file has no name once it is open: it goes with its last
  // descriptor.
  if (descriptor >= 0 && (openFlags & _O_TEMPORARY)) unlink(name);
  return descriptor;
}

FILE* _fdopen(int descriptor, const char* mode) { return fdopen(descriptor, mode); }

int _fileno(FILE* stream) { return fileno(stream); }

int _close(int descriptor) { return close(descriptor); }
