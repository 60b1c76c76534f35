// FoxPro memo blocks (.fpt): a big-endian block type and length, then the
// memo bytes.
#include <cstring>

#include "memo_blocks.h"
#include "xbase/bytes.h"
#include "xbase/status.h"

namespace xbase {

int fptReadBlock(const DiskFile& f, int64_t fileSize, uint32_t blockSize, uint32_t block,
                 std::string& out) {
  out.clear();
  int64_t off = static_cast<int64_t>(block) * blockSize;
  uint8_t head[8];
  if (off + 8 > fileSize || f.readExact(off, head, 8) != kOk) return kErrMemo;
  uint32_t length = getBe32(head + 4);
  if (static_cast<int64_t>(length) > fileSize - off - 8) return kErrMemo;
  out.resize(length);
  if (length > 0 && f.readExact(off + 8, out.data(), length) != kOk) return kErrMemo;
  return kOk;
}

std::vector<uint8_t> fptLayout(std::string_view text, uint32_t blockSize) {
  std::vector<uint8_t> bytes(8 + text.size());
  putBe32(bytes.data(), 1);
  putBe32(bytes.data() + 4, static_cast<uint32_t>(text.size()));
  if (!text.empty()) std::memcpy(bytes.data() + 8, text.data(), text.size());
  return padToBlocks(std::move(bytes), blockSize);
}

}  // namespace xbase
