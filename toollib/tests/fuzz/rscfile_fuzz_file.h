// The scratch file the resource-file fuzz targets hand their input to the
// manager in: one per process, written afresh for every input.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace rscfuzz {

// Removes the scratch files when the process ends.
struct ScratchFile {
  std::string base;
  std::string name;
  ScratchFile() {
    char t[] = "/tmp/rscfuzzXXXXXX";
    int fd = mkstemp(t);
    if (fd >= 0) close(fd);
    base = t;
    name = base + ".rsc";
  }
  ~ScratchFile() {
    unlink(name.c_str());
    unlink(base.c_str());
  }
};

inline const std::string& scratchName() {
  static const ScratchFile scratch;
  return scratch.name;
}

// Writes the bytes as a new file; false when that fails.
inline bool writeScratch(const uint8_t* data, size_t size) {
  unlink(scratchName().c_str());
  FILE* f = std::fopen(scratchName().c_str(), "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return (std::fclose(f) == 0) && ok;
}

}  // namespace rscfuzz
