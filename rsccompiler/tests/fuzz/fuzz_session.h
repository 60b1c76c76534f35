// The set-up the compiler's fuzz targets share: a scratch folder of their
// own, quiet output, and fatal errors that end one input instead of the run.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "rsccompiler/diagnostics.h"

// Thrown by the exit handler: a fatal error ended the input.
struct QuarcFuzzFatal {};

[[noreturn]] inline void quarcFuzz_endInput(int) { throw QuarcFuzzFatal{}; }

inline std::string& quarcFuzz_folder() {
  static std::string folder;
  return folder;
}

inline void quarcFuzz_removeFolder() {
  std::error_code ec;
  std::filesystem::remove_all(quarcFuzz_folder(), ec);
}

// Once per process: the folder prefix.<pid> (removed at exit), standard
// output and (unless QUARC_FUZZ_STDERR is set) standard error dropped, the
// exit handler set. Returns the folder.
inline const std::string& quarcFuzz_prepare(const char* prefix) {
  std::string& folder = quarcFuzz_folder();
  if (!folder.empty()) return folder;
  folder = std::filesystem::temp_directory_path() / (std::string(prefix) + "." + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::atexit(quarcFuzz_removeFolder);
  // Messages go to standard output, fatal lines to standard error: both
  // are dropped (the fuzzer's own report goes to standard error first).
  int null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  if (!std::getenv("QUARC_FUZZ_STDERR")) dup2(null, 2);
  rscComp_setExitHandler(quarcFuzz_endInput);
  return folder;
}
