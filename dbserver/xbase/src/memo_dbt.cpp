// dBase III and dBase IV memo blocks (.dbt).
#include <cstring>

#include "memo_blocks.h"
#include "xbase/bytes.h"
#include "xbase/status.h"

namespace xbase {

namespace {

constexpr uint32_t kDbt3Block = 512;
constexpr uint8_t kDbt4Mark[4] = {0xFF, 0xFF, 0x08, 0x00};

}  // namespace

int dbt3ReadBlock(const DiskFile& f, int64_t fileSize, uint32_t block, std::string& out) {
  out.clear();
  int64_t off = static_cast<int64_t>(block) * kDbt3Block;
  if (off >= fileSize) return kErrMemo;
  uint8_t buf[kDbt3Block];
  while (off < fileSize) {
    size_t want = static_cast<size_t>(fileSize - off < kDbt3Block ? fileSize - off : kDbt3Block);
    if (f.readExact(off, buf, want) != kOk) return kErrMemo;
    const void* end = std::memchr(buf, 0x1A, want);
    size_t take = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - buf) : want;
    out.append(reinterpret_cast<const char*>(buf), take);
    if (end) break;
    off += static_cast<int64_t>(want);
  }
  return kOk;
}

int dbt4ReadBlock(const DiskFile& f, int64_t fileSize, uint32_t blockSize, uint32_t block,
                  std::string& out) {
  out.clear();
  int64_t off = static_cast<int64_t>(block) * blockSize;
  uint8_t head[8];
  if (off + 8 > fileSize || f.readExact(off, head, 8) != kOk) return kErrMemo;
  if (std::memcmp(head, kDbt4Mark, 4) != 0) return kErrMemo;
  uint32_t length = getLe32(head + 4);
  if (length < 8 || off + static_cast<int64_t>(length) > fileSize) return kErrMemo;
  out.resize(length - 8);
  if (!out.empty() && f.readExact(off + 8, out.data(), out.size()) != kOk) return kErrMemo;
  return kOk;
}

std::vector<uint8_t> dbt3Layout(std::string_view text, uint32_t blockSize) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0x1A);
  bytes.push_back(0x1A);
  return padToBlocks(std::move(bytes), blockSize);
}

std::vector<uint8_t> dbt4Layout(std::string_view text, uint32_t blockSize) {
  std::vector<uint8_t> bytes(8 + text.size());
  std::memcpy(bytes.data(), kDbt4Mark, 4);
  putLe32(bytes.data() + 4, static_cast<uint32_t>(text.size() + 8));
  if (!text.empty()) std::memcpy(bytes.data() + 8, text.data(), text.size());
  return padToBlocks(std::move(bytes), blockSize);
}

}  // namespace xbase
