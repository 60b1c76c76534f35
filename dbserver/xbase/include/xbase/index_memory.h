// An index kind held in memory: each index file is a marker file on disk
// (so tables find it beside them) whose tags live in the driver object, kept
// across closing and reopening while the driver lives. It serves tests of
// the table core's index upkeep and tag navigation, and callers that want
// ordered access without a disk format.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "xbase/index.h"

namespace xbase {

struct MemoryIndexStore;

class MemoryIndexDriver : public IndexDriver {
 public:
  explicit MemoryIndexDriver(bool production = true) : production_(production) {}
  ~MemoryIndexDriver() override;

  const char* extension() const override { return production_ ? "mix" : "nix"; }
  bool production() const override { return production_; }
  int create(Table& table, const std::string& path, const std::vector<TagSpec>& tags,
             std::unique_ptr<IndexFile>& out) override;
  int open(Table& table, const std::string& path, std::unique_ptr<IndexFile>& out) override;

 private:
  bool production_;
  std::map<std::string, std::shared_ptr<MemoryIndexStore>> stores_;  // by path
};

}  // namespace xbase
