// Memo file headers (next free block, block size), opening and creating
// memo files, and the reads and appends of memos through the block formats.
#include <cstring>

#include "memo_blocks.h"
#include "xbase/bytes.h"
#include "xbase/file_lock.h"
#include "xbase/memo.h"
#include "xbase/status.h"

namespace xbase {

namespace {

constexpr size_t kMemoHeader = 512;
constexpr uint32_t kFptDefaultBlock = 64;
constexpr int kMemoLockAttempts = 100;

}  // namespace

std::vector<uint8_t> padToBlocks(std::vector<uint8_t> bytes, uint32_t blockSize) {
  size_t rest = bytes.size() % blockSize;
  if (rest != 0) bytes.resize(bytes.size() + (blockSize - rest), 0);
  return bytes;
}

int MemoFile::open(const std::string& path, MemoKind kind, bool readOnly) {
  kind_ = kind;
  int rc = readOnly ? file_.openReadOnly(path) : file_.open(path);
  if (rc != kOk) return rc;
  return readHeader();
}

int MemoFile::readHeader() {
  if (file_.size(fileSize_) != kOk) return kErrRead;
  uint8_t h[24];
  if (fileSize_ < static_cast<int64_t>(sizeof h) || file_.readExact(0, h, sizeof h) != kOk)
    return kErrMemo;
  switch (kind_) {
    case MemoKind::DBase3: blockSize_ = 512; break;
    case MemoKind::DBase4: blockSize_ = getLe16(h + 20); break;
    case MemoKind::FoxPro: blockSize_ = getBe16(h + 6); break;
  }
  return blockSize_ == 0 ? kErrMemo : kOk;
}

int MemoFile::create(const std::string& path, MemoKind kind, const std::string& dbfName) {
  kind_ = kind;
  int rc = file_.create(path);
  if (rc != kOk) return rc;
  std::vector<uint8_t> h(kMemoHeader, 0);
  switch (kind) {
    case MemoKind::DBase3:
      blockSize_ = 512;
      putLe32(h.data(), 1);
      h[16] = 0x03;
      break;
    case MemoKind::DBase4:
      blockSize_ = 512;
      putLe32(h.data(), 1);
      std::memcpy(h.data() + 8, dbfName.data(), dbfName.size() < 8 ? dbfName.size() : 8);
      putLe16(h.data() + 20, 512);
      break;
    case MemoKind::FoxPro:
      blockSize_ = kFptDefaultBlock;
      putBe32(h.data(), kMemoHeader / kFptDefaultBlock);
      putBe16(h.data() + 6, kFptDefaultBlock);
      break;
  }
  rc = file_.writeAt(0, h.data(), h.size());
  if (rc != kOk) return rc;
  fileSize_ = static_cast<int64_t>(h.size());
  return kOk;
}

int MemoFile::read(uint32_t block, std::string& out) const {
  out.clear();
  if (block == 0) return kOk;
  int64_t size = 0;
  if (file_.size(size) != kOk) return kErrRead;
  switch (kind_) {
    case MemoKind::DBase3: return dbt3ReadBlock(file_, size, block, out);
    case MemoKind::DBase4: return dbt4ReadBlock(file_, size, blockSize_, block, out);
    case MemoKind::FoxPro: return fptReadBlock(file_, size, blockSize_, block, out);
  }
  return kErrMemo;
}

int MemoFile::write(std::string_view text, uint32_t& block) {
  block = 0;
  if (text.empty()) return kOk;
  if (file_.readOnly()) return kErrReadOnly;
  if (text.size() > 0x7FFFFFF0u) return kErrParam;
  int rc = lockRange(file_.fd(), kAppendLock, 1, true, kMemoLockAttempts);
  if (rc != kOk) return rc;
  std::vector<uint8_t> bytes = kind_ == MemoKind::DBase3   ? dbt3Layout(text, blockSize_)
                               : kind_ == MemoKind::DBase4 ? dbt4Layout(text, blockSize_)
                                                           : fptLayout(text, blockSize_);
  uint8_t h[4];
  int64_t size = 0;
  rc = file_.readExact(0, h, 4);
  if (rc == kOk) rc = file_.size(size);
  if (rc == kOk) {
    uint64_t next = kind_ == MemoKind::FoxPro ? getBe32(h) : getLe32(h);
    // Never write over bytes already in the file, whatever the header says.
    uint64_t atEnd = (static_cast<uint64_t>(size) + blockSize_ - 1) / blockSize_;
    uint64_t first = next > atEnd ? next : atEnd;
    uint64_t after = first + bytes.size() / blockSize_;
    if (first == 0 || after > 0xFFFFFFFFu) {
      rc = kErrMemo;
    } else {
      rc = file_.writeAt(static_cast<int64_t>(first * blockSize_), bytes.data(), bytes.size());
      if (rc == kOk) {
        if (kind_ == MemoKind::FoxPro)
          putBe32(h, static_cast<uint32_t>(after));
        else
          putLe32(h, static_cast<uint32_t>(after));
        rc = file_.writeAt(0, h, 4);
      }
      if (rc == kOk) block = static_cast<uint32_t>(first);
    }
  }
  unlockRange(file_.fd(), kAppendLock, 1);
  return rc;
}

}  // namespace xbase
