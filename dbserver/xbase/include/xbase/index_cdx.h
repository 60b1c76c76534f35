// The FoxPro compound index kind (.cdx): one production file per table
// holding every tag, each a compact B-tree of 512-byte nodes under a
// 1024-byte tag header, listed by name in the file's tag directory.
// Character keys compare byte by byte, numeric and date keys are stored as
// ordered big-endian doubles (dates as day numbers); equal keys follow
// record numbers. Descending tags are stored ascending and walked backwards.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "xbase/index.h"

namespace xbase {

class CdxIndexDriver : public IndexDriver {
 public:
  const char* extension() const override { return "cdx"; }
  bool production() const override { return true; }
  int create(Table& table, const std::string& path, const std::vector<TagSpec>& tags,
             std::unique_ptr<IndexFile>& out) override;
  int open(Table& table, const std::string& path, std::unique_ptr<IndexFile>& out) override;
};

}  // namespace xbase
