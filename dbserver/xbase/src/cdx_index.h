// The open compound index file and its tags: the classes behind the
// driver of index_cdx.h. A tag is read page by page along the path from
// its root (cdx_path.cpp) until a change needs its leaves in memory
// (cdx_tag.cpp navigates either form, cdx_upkeep.cpp changes the leaves
// and writes the changed nodes back, cdx_build.cpp fills them from the
// table); the file holds the node space, the change counter and the lock
// (cdx_driver.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
  // Where a sought place lies: the first entry that is not "before" it.
  struct Bound {
    enum Kind { KeyBelow, PrefixNotAbove, EntryBelow };
    Kind kind = KeyBelow;
    std::string_view key;
    uint32_t recno = 0;
    bool before(std::string_view k, uint32_t r) const;
  };
  // The path of a tag that is not read in (cdx_path.cpp): the interior
  // nodes from the root down, each with the child taken, and the current
  // leaf, decoded once and kept while the position stays in it.
  struct PathStep {
    uint32_t node = 0;
    size_t index = 0;
  };
  struct Path {
    std::vector<PathStep> steps;
    uint32_t leaf = kCdxNone;  // offset of the decoded leaf in node
    CdxFlatNode node;
    size_t index = 0;
    uint64_t generation = ~uint64_t(0);  // of the tag when the leaf was read
    bool placed = false;                 // the position is this path's entry
  };
  enum class Descent { First, Last, Bound };

  int ensureLoaded();
  // Before navigating: current with the file.
  int ready();
  int toEnd(bool first);
  // Navigation over whichever form the tag is in: the leaves in memory once
  // read (after a change of this open), else the file's nodes page by page.
  // goEnd and goBound answer kEof when there is no such entry (unplaced);
  // goStep answers kEof when there is no entry that way (position kept).
  int goEnd(bool first);
  int goBound(const Bound& b);
  int goStep(bool forward);
  // The position found again after the entries changed: found is false
  // when no entry is at or after it; exact false when its entry is gone
  // and the position is on the next one.
  int current(bool& found, bool& exact);

  // Page by page (cdx_path.cpp).
  int pathEnd(bool first);
  int pathBound(const Bound& b);
  int pathStep(bool forward);
  int pathCross(bool forward);
  int pathCurrent(bool& found, bool& exact);
  int pathDescend(uint32_t at, Descent how, const Bound* b);
  int pathNode(uint32_t offset, const CdxFlatNode*& out);
  int pathPlace();
  int pathFailed(int rc);

  // The entry of the record computed, the tag read in.
  int loadedEntry(const RecordView& record, CdxEntry& out, bool& included);
  bool empty() const { return leaves_.empty() || (leaves_.size() == 1 && leaves_[0].entries.empty()); }
  Place lowerBound(const CdxEntry& e) const;
  Place boundPlace(const Bound& b) const;
  Place firstPlace() const { return {0, 0}; }
  Place lastPlace() const { return {leaves_.size() - 1, leaves_.back().entries.size() - 1}; }
  bool atEnd(const Place& p) const { return p.leaf >= leaves_.size(); }
  bool stepForward(Place& p) const;
  bool stepBackward(Place& p) const;
  int placeAt(const Place& p);
  int unplace();
  void touched() {
    ++generation_;
    interiorNodes_.clear();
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
  std::unordered_map<uint32_t, CdxFlatNode> interiorNodes_;  // interior nodes by offset; only while not read in
  Path path_;
  CdxFlatNode scratch_;  // the node being read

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
  // Reads a node or header (one past the end fails, reading short).
  int readBlock(uint32_t offset, uint32_t length, uint8_t* out);
  // Before reading without the lock: re-reads the tags when another open
  // changed the file since (unless this open has changes of its own).
  int refresh();
  // Starts a write-back: the node space ends at the file's end.
  int beginWrite();

 private:
  int openTags();
  int writable() const;
  int changed(int rc);

  Table& table_;
  std::string path_;
  DiskFile disk_;
  CdxSpace space_;
  std::vector<std::unique_ptr<CdxTag>> tags_;
  uint32_t version_ = 0;
  bool locked_ = false;
  std::string head_;  // the file's first bytes, while opening
  static constexpr size_t kOpenHead = 4096;
};

}  // namespace xbase
