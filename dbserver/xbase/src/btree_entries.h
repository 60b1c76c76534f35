// The part the B-tree index kinds (.ndx, .mdx) share: a tag held in memory
// as its ordered list of (key, record number) entries, read from the file's
// B-tree and written back to it by the kind. Keys are kept in a form that
// sorts as unsigned bytes in value order; the kind turns them into the form
// its file stores (little-endian doubles, BCD numbers) when it writes them
// and when a caller asks for the current key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sortable_double.h"
#include "xbase/index.h"
#include "xbase/tag_expr.h"

namespace xbase {

struct TagEntry {
  std::string key;  // sortable form
  int32_t recno = 0;
};

bool entryLess(const TagEntry& a, const TagEntry& b);

// What a tag asks of the file that holds it.
class EntryOwner {
 public:
  virtual ~EntryOwner() = default;
  // Re-reads the file when another open has changed it since it was read.
  virtual int ensureCurrent() = 0;
  // The entries changed and must be written.
  virtual void markDirty() = 0;
};

class EntryTag : public IndexTag {
 public:
  EntryTag(EntryOwner& owner, TagSpec spec) : owner_(owner), spec_(std::move(spec)) {}

  // Parses the key and FOR expressions against the table. Without a parsed
  // expression the tag can still be walked and sought by text, but answers
  // kErrExprName to everything that computes a key.
  int parse(const Table& table);
  bool maintained() const { return parsed_; }
  // Length of the key expression's text (of a parsed expression).
  int expressionLength() const { return expr_.keyLength(); }
  // The key type when the expression is not known (from the file's header).
  void setStoredType(ValueType t) { storedType_ = t; }

  const std::string& name() const override { return spec_.name; }
  const std::string& expression() const override { return spec_.expression; }
  const std::string& filter() const override { return spec_.filter; }
  bool unique() const override { return spec_.unique; }
  bool descending() const override { return spec_.descending; }
  ValueType keyType() const override { return parsed_ ? expr_.keyType() : storedType_; }

  int top() override;
  int bottom() override;
  int skip(int32_t n, int32_t& moved) override;
  int seek(std::string_view key) override;
  int seekRecord(const RecordView& record) override;
  int32_t recno() const override { return valid_ ? pos_.recno : 0; }
  std::string_view key() const override { return valid_ ? std::string_view(posStored_) : std::string_view(); }

  // Upkeep: each answers 0 or a negative code and marks the owner dirty when
  // the entries change.
  int add(const RecordView& record);
  int remove(const RecordView& record);
  int change(const RecordView& before, const RecordView& after);
  void clear();
  int build(Table& table);

  std::vector<TagEntry>& entries() { return entries_; }
  const std::vector<TagEntry>& entries() const { return entries_; }
  // Puts the entries in order (used after reading a file).
  void sortEntries();

  // The kind's stored form of a sortable key (keyLength bytes).
  virtual std::string storedKey(std::string_view sortable) const = 0;

 protected:
  EntryOwner& owner() const { return owner_; }
  // 1 when the FOR expression takes the record, 0 when not, or an error.
  int included(const RecordView& record) const { return expr_.included(record); }
  // The sortable key a seek text stands for (kErrParam when it cannot be read).
  int seekKey(std::string_view text, std::string& out) const;
  // The sortable key of a record, or of a Value computed for it.
  int recordKey(const RecordView& record, std::string& out) const;
  int valueKey(const Value& v, std::string& out) const;

 private:
  // The keys (keyLen bytes each, one buffer) and record numbers of every
  // record the tag holds, in record order.
  int gatherKeys(Table& table, size_t keyLen, std::string& keys, std::vector<int32_t>& recnos) const;
  int place(size_t index);
  int unplace();
  // Vector index of the current entry; false when it is gone.
  bool currentIndex(size_t& index) const;
  size_t lowerBound(const TagEntry& e) const;

  EntryOwner& owner_;
  TagSpec spec_;
  TagExpression expr_;
  bool parsed_ = false;
  ValueType storedType_ = ValueType::Text;
  std::vector<TagEntry> entries_;
  TagEntry pos_;
  std::string posStored_;
  bool valid_ = false;
};

}  // namespace xbase
