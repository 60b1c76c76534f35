// Fuzz target: any bytes as a resource file, run through the -x2 check and
// the -v dump. Neither may crash, hang or read beyond what the file holds.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dumper/dumper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/fennic_fuzz_" + std::to_string(getpid()) + ".rsc";
  static FILE* sink = std::fopen("/dev/null", "w");
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || !sink) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  const DumpStreams streams{sink, sink};
  dumpMain({"fennic", "-x2", path}, streams);
  dumpMain({"fennic", "-v", path}, streams);
  std::remove(path.c_str());
  return 0;
}
