// Fuzz target: the memo file readers. The first input byte picks the kind
// (dBase III, dBase IV, FoxPro), the next four a block number; the rest is
// the memo file. Reads that block and the first eight, then appends a memo.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_dir.h"
#include "xbase/bytes.h"
#include "xbase/memo.h"
#include "xbase/status.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace xbase;
  if (size < 5) return 0;
  MemoKind kind = data[0] % 3 == 0 ? MemoKind::DBase3 : data[0] % 3 == 1 ? MemoKind::DBase4 : MemoKind::FoxPro;
  uint32_t block = getLe32(data + 1);
  std::string path = xbase_fuzz::scratchDir() + "/in.memo";
  xbase_fuzz::writeFile(path, data + 5, size - 5);
  MemoFile m;
  if (m.open(path, kind, false) != kOk) return 0;
  std::string text;
  m.read(block, text);
  for (uint32_t b = 0; b < 8; ++b) m.read(b, text);
  uint32_t at = 0;
  m.write("appended by the fuzzer", at);
  if (at != 0) m.read(at, text);
  return 0;
}
