// Fuzz target for the argument-vector build: the bytes up to the first byte 1
// are the text of a response file, the rest the value of the environment
// variable the build reads. Every word must come out non-empty and without a
// line end, and the vector must be terminated.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "toollib/args.h"

namespace {

// The response file the inputs are written to, removed at the end.
struct ScratchFile {
  std::string name;
  ScratchFile() {
    char path[] = "/tmp/respfile_fuzz_XXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0) close(fd);
    name = path;
  }
  ~ScratchFile() { unlink(name.c_str()); }
};

const std::string& scratchFile() {
  static const ScratchFile file;
  return file.name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // '@' would name further files (and a missing one ends the program), and a
  // NUL cannot stand in an environment value.
  std::string text(reinterpret_cast<const char*>(data), size);
  for (char& c : text)
    if (c == '@' || c == '\0') c = 'A';
  const size_t split = text.find('\x01');
  const std::string fileText = text.substr(0, split);
  const std::string envText = split == std::string::npos ? "" : text.substr(split + 1);

  std::FILE* f = std::fopen(scratchFile().c_str(), "wb");
  if (!f) return 0;
  std::fwrite(fileText.data(), 1, fileText.size(), f);
  std::fclose(f);
  setenv("RESPFILE_FUZZ_ENV", envText.c_str(), 1);

  std::string prog = "prog";
  std::string at = "@" + scratchFile();
  char* argv[] = {prog.data(), at.data(), nullptr};
  int count = 0;
  ArgVector v = toolArgs_build("RESPFILE_FUZZ_ENV", 2, argv, &count);
  if (count < 1 || v[count] != nullptr) std::abort();
  for (int i = 1; i < count; ++i) {
    const size_t n = std::strlen(v[i]);
    if (n == 0 || std::strchr(v[i], '\n')) std::abort();
  }
  toolArgs_free(toolArgs_bufferList(v, count));
  return 0;
}
