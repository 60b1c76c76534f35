// The dBase III index kind: one .ndx file per tag, each a B-tree of 512-byte
// pages. Tags have a key expression and may be unique; they have no FOR
// filter and no descending order (create refuses both).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "xbase/index.h"

namespace xbase {

class NdxIndexDriver : public IndexDriver {
 public:
  const char* extension() const override { return "ndx"; }
  bool production() const override { return false; }
  // tags: exactly one.
  int create(Table& table, const std::string& path, const std::vector<TagSpec>& tags,
             std::unique_ptr<IndexFile>& out) override;
  int open(Table& table, const std::string& path, std::unique_ptr<IndexFile>& out) override;
};

}  // namespace xbase
