// The dBase IV index kind: one production .mdx file per table holding up
// to 47 tags, each a B-tree of 1024-byte blocks. Tags have a key expression
// and may have a FOR filter, be unique and run descending. Character keys
// compare byte by byte, numeric keys are stored as 12-byte BCD numbers and
// date keys as doubles holding the Julian day number; equal keys follow
// record numbers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "xbase/index.h"

namespace xbase {

class MdxIndexDriver : public IndexDriver {
 public:
  const char* extension() const override { return "mdx"; }
  bool production() const override { return true; }
  int create(Table& table, const std::string& path, const std::vector<TagSpec>& tags,
             std::unique_ptr<IndexFile>& out) override;
  int open(Table& table, const std::string& path, std::unique_ptr<IndexFile>& out) override;
};

}  // namespace xbase
