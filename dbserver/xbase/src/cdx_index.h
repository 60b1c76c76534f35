// The open compound index file and its tags: the classes behind the
// driver of index_cdx.h. A tag holds its leaves in memory once read
// (cdx_tag.cpp navigates them, cdx_upkeep.cpp changes them and writes the
// changed nodes back, cdx_build.cpp fills them from the table), the file
// holds the node space, the change counter and the lock (cdx_driver.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "cdx_format.h"
#include "xbase/disk_file.h"
#include "xbase/index.h"
#include "xbase/tag_expr.h"

namespace xbase {

class CdxIndexFile;

class CdxTag : public IndexTag {
 public:
  CdxTag(CdxIndexFile& file, std::string name, uint32_t headerOffset) : file_(file), name_(std::move(name)), header_(headerOffset) {}

  // Reads the tag header and parses its expressions against the table.
  int open(const Table& table);

  const std::string& name() const override { return name_; }
  const std::string& expression() const override { return expression_; }
  const std::string& filter() const override { return filter_; }
  bool unique() const override { return unique_; }
  bool descending() const override { return descending_; }
  ValueType keyType() const override { return expr_.keyType(); }
  int keyLength() const override { return keyLength_; }

  int top() override;
  int bottom() override;
  int skip(int32_t n, int32_t& moved) override;
  int seek(std::string_view key) override;
  int seekRecord(const RecordView& record) override;
  int32_t recno() const override { return valid_ ? static_cast<int32_t>(pos_.recno) : 0; }
  std::string_view key() const override { return valid_ ? std::string_view(pos_.key) : std::string_view(); }

  // Upkeep (cdx_upkeep.cpp).
  int keyOf(const RecordView& record, CdxEntry& out, bool& included) const;
  int add(const RecordView& record);
  int remove(const RecordView& record);
  int clear();
  bool dirty() const { return dirty_; }
  int writeBack();
  // Forgets what was read (another open changed the file); root re-read.
  int reload();

  // Building (cdx_build.cpp): replaces every entry by the sorted ones.
  void replaceAll(std::vector<CdxEntry>&& sorted);

  uint32_t headerOffset() const { return header_; }
  uint8_t fill() const { return cdxFill(keyType()); }
  // The header as it is to be written for a new tag.
  CdxTagHeader newHeader() const;
  int init(const Table& table, const TagSpec& spec);

 private:
  friend class CdxIndexFile;
  struct Place {
    size_t leaf = 0;
    size_t index = 0;
  };
  int ensureLoaded();
  // Seeks an ascending tag that is not read in along the path from the
  // root, reading and decoding only the nodes on it (kept for later seeks).
  int seekByPath(const std::string& k);
  int seekNode(uint32_t offset, const CdxFlatNode*& out);
  // Before navigating: current with the file and read in.
  int ready();
  int toEnd(bool first);
  // The tag read in and the entry of the record computed.
  int loadedEntry(const RecordView& record, CdxEntry& out, bool& included);
  size_t count() const;
  bool empty() const { return leaves_.empty() || (leaves_.size() == 1 && leaves_[0].entries.empty()); }
  Place lowerBound(const CdxEntry& e) const;
  Place firstPlace() const { return {0, 0}; }
  Place lastPlace() const { return {leaves_.size() - 1, leaves_.back().entries.size() - 1}; }
  bool atEnd(const Place& p) const { return p.leaf >= leaves_.size(); }
  bool stepForward(Place& p) const;
  bool stepBackward(Place& p) const;
  int placeAt(const Place& p);
  int unplace();
  bool currentPlace(Place& p);
  void touched() {
    ++generation_;
    seekNodes_.clear();
  }

  CdxIndexFile& file_;
  std::string name_;
  uint32_t header_;
  uint32_t root_ = 0;
  std::string expression_;
  std::string filter_;
  bool unique_ = false;
  bool descending_ = false;
  int keyLength_ = 0;
  TagExpression expr_;

  bool loaded_ = false;
  bool dirty_ = false;
  bool interiorStale_ = false;
  std::vector<CdxLeaf> leaves_;
  CdxInterior interior_;
  CdxChanged changed_;  // leaves changed since the last write-back
  uint64_t generation_ = 0;
  std::unordered_map<uint32_t, CdxFlatNode> seekNodes_;  // by offset; only while not read in

  bool valid_ = false;
  CdxEntry pos_;
  Place place_;
  uint64_t placeGeneration_ = ~uint64_t(0);
};

class CdxIndexFile : public IndexFile {
 public:
  CdxIndexFile(Table& table, std::string path) : table_(table), path_(std::move(path)) {}
  ~CdxIndexFile() override;

  int openExisting();
  int createNew(const std::vector<TagSpec>& tags);

  const std::string& path() const override { return path_; }
  int tagCount() const override { return static_cast<int>(tags_.size()); }
  IndexTag* tag(int i) override { return i >= 0 && i < tagCount() ? tags_[static_cast<size_t>(i)].get() : nullptr; }

  int recordAppended(const RecordView& record) override;
  int recordChanged(const RecordView& before, const RecordView& after) override;
  int tableZapped() override;
  int rebuild() override;
  int flush() override;

  int lock(int attempts) override;
  int unlock() override;
  bool locked() const override { return locked_; }

  DiskFile& disk() { return disk_; }
  CdxSpace& space() { return space_; }
  int fileSize(int64_t& out) const;
  // Before reading without the lock: re-reads the tags when another open
  // changed the file since (unless this open has changes of its own).
  int refresh();
  // Starts a write-back: the node space ends at the file's end.
  int beginWrite();

 private:
  int writable() const;
  int changed(int rc);

  Table& table_;
  std::string path_;
  DiskFile disk_;
  CdxSpace space_;
  std::vector<std::unique_ptr<CdxTag>> tags_;
  uint32_t version_ = 0;
  bool locked_ = false;
};

}  // namespace xbase
