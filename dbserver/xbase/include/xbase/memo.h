// Memo files beside a table: dBase III .dbt (512-byte blocks, text ended by
// 0x1A), dBase IV .dbt (blocks led by FF FF 08 00 and a length) and FoxPro
// .fpt (big-endian block size and block headers). Reads check every block
// number and length against the file; writes append whole blocks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "xbase/disk_file.h"

namespace xbase {

enum class MemoKind { DBase3, DBase4, FoxPro };

class MemoFile {
 public:
  // Opens an existing memo file: kErrOpen, or kErrMemo for a bad header.
  int open(const std::string& path, MemoKind kind, bool readOnly);
  // Creates an empty memo file (dbfName: the table's base name, dBase IV).
  int create(const std::string& path, MemoKind kind, const std::string& dbfName);
  void close() { file_.close(); }

  MemoKind kind() const { return kind_; }
  uint32_t blockSize() const { return blockSize_; }
  bool readOnly() const { return file_.readOnly(); }

  // The memo at block; block 0 is the empty memo. Answers 0, or kErrMemo
  // for a block or length past the end of the file.
  int read(uint32_t block, std::string& out) const;
  // Writes text as a new memo at the end of the file: block receives its
  // number (0 for an empty text, which needs no block).
  int write(std::string_view text, uint32_t& block);

 private:
  int readHeader();
  DiskFile file_;
  MemoKind kind_ = MemoKind::DBase3;
  uint32_t blockSize_ = 512;
  int64_t fileSize_ = 0;
};

}  // namespace xbase
