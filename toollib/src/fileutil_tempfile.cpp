// Temporary files: named with the prefix "zel", created read-write, binary,
// short-lived, without sharing, and deleted when closed.
#include <cstdlib>

#include "crt_files.h"
#include "toollib/fileutil.h"

FILE* fileUtil_createTempFile() {
  // A name can be taken by another process between the naming and the
  // exclusive create: try a few names.
  for (int attempt = 0; attempt < 8; ++attempt) {
    char* name = _tempnam(nullptr, "zel");
    if (!name) return nullptr;
    int descriptor = _sopen(name, _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_TEMPORARY | _O_SHORT_LIVED,
                            _SH_DENYRW, _S_IREAD | _S_IWRITE);
    std::free(name);
    if (descriptor < 0) continue;
    FILE* stream = _fdopen(descriptor, "w+b");
    if (stream) return stream;
    _close(descriptor);
    return nullptr;
  }
  return nullptr;
}
