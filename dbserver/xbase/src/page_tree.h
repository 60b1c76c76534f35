// A B-tree tag kept in its file's pages (.ndx, .mdx): navigation, seeks and
// upkeep walk the pages on the path from the root and change only the pages
// an insert or delete touches, splitting a full page (the root grows a level
// when it splits) and dropping a page that loses its last entry from its
// parent. The pages come from the file that holds the tag (PageSource),
// which checks them against the file in shared use.
//
// Page form shared by both kinds: a count, then fixed-size entries holding a
// pointer word (child page in inner pages), a record number (leaves) and the
// stored key. An inner page of n keys has n + 1 children: the pointer after
// the n-th entry is the last child. The key of an inner entry is the last
// key (in tag order) under its child.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "btree_entries.h"

namespace xbase {

struct PageLayout {
  size_t pageBytes = 512;   // bytes of one page (an .mdx block)
  size_t countBytes = 2;    // width of the count word at the page's start
  size_t head = 4;          // first entry
  size_t entrySize = 0;
  size_t recnoAt = 4;       // record number inside a leaf entry
  size_t keyAt = 8;         // key inside an entry
  size_t keyLength = 0;
  size_t maxKeys = 0;       // entries of a full page
  bool leafByLastPointer = false;  // leaf: the pointer after the last entry is 0 (.mdx); else the first (.ndx)
};

// Pages of one index file, as the tree asks for them.
class PageSource {
 public:
  virtual ~PageSource() = default;
  // The current bytes of a page (pageBytes of them, valid until the next
  // call); kErrIndex for a page outside the file's tree space.
  virtual int page(uint32_t number, uint8_t*& out) = 0;
  // Writes the page's bytes (as changed in place) to the file.
  virtual int writePage(uint32_t number) = 0;
  // A zeroed page for the tree, from the free pages or the file's end.
  virtual int newPage(uint32_t& number) = 0;
  virtual void freePage(uint32_t number) = 0;
  // Before the first write of a change: the file is marked as being changed.
  virtual int beginChange() = 0;
  // Counts every change of the file (ours and, when seen, another open's).
  virtual uint64_t generation() const = 0;
};

class PagedTag : public EntryTag {
 public:
  PagedTag(EntryOwner& owner, PageSource& pages, TagSpec spec) : EntryTag(owner, std::move(spec)), pages_(pages) {}

  // Where the tag's root page number lives (the kind's header) and the page form.
  void attach(uint32_t* root, const PageLayout& layout) {
    root_ = root;
    layout_ = layout;
  }
  // The kind's sortable form of stored key bytes.
  virtual std::string sortableKey(const uint8_t* stored) const = 0;

  int top() override;
  int bottom() override;
  int skip(int32_t n, int32_t& moved) override;
  int seek(std::string_view key) override;
  int seekRecord(const RecordView& record) override;
  int32_t recno() const override { return valid_ ? pos_.recno : 0; }
  std::string_view key() const override { return valid_ ? std::string_view(posStored_) : std::string_view(); }

  // Upkeep in the pages.
  int insertRecord(const RecordView& record);
  int removeRecord(const RecordView& record);
  int changeRecord(const RecordView& before, const RecordView& after);
  // Forgets the position (the tree was written anew).
  void forget() { valid_ = false; }

 private:
  struct Step {
    uint32_t page = 0;
    size_t index = 0;
  };
  using Path = std::vector<Step>;
  struct Target {
    std::string key;   // sortable
    int32_t recno = 0;
    bool prefix = false;  // a seek text: entries starting with key are not before it
  };
  // One entry of a page taken apart for a change.
  struct Slot {
    uint32_t pointer = 0;
    uint32_t recno = 0;
    std::string stored;  // keyLength bytes
  };

  int compareKey(const uint8_t* stored, const Target& t) const;
  bool keyBefore(const uint8_t* stored, const Target& t) const;
  bool keyAfter(const uint8_t* stored, const Target& t) const;
  bool entryBefore(const uint8_t* entry, const Target& t) const;
  size_t count(const uint8_t* p) const;
  bool leaf(const uint8_t* p) const;
  const uint8_t* entry(const uint8_t* p, size_t i) const { return p + layout_.head + i * layout_.entrySize; }
  uint32_t child(const uint8_t* p, size_t i) const;
  // A page and its count (kErrIndex for a count over a page's worth).
  int node(uint32_t number, uint8_t*& p, size_t& n);
  // In a leaf: the first entry from `from` on that is not before the target.
  size_t leafBound(const uint8_t* p, size_t from, size_t n, const Target& t) const;

  // Descends to the leftmost leaf that may hold the target; then on to
  // the first entry not before it (a leaf index at its count only at the
  // tree's end).
  int lowerBound(const Target& t, Path& path);
  // Descends from the root to a leaf position: the first entry not before
  // the target, or (pastKey) the first whose key comes after the target's;
  // a leaf's end when the leaf holds none.
  int descend(const Target& t, bool pastKey, Path& path);
  // Where a new entry goes. Inner entries hold no record numbers, so that
  // lowerBound walks a run of equal keys leaf by leaf; an entry that comes
  // after every entry of its key (an appended record's) goes just past the
  // run, found by descending past the key and checked against its neighbours.
  int insertPosition(const Target& t, Path& path);
  int edge(bool first, Path& path);
  int descendEdge(uint32_t from, bool first, Path& path);
  // One entry on (or back); false at the tree's end (start).
  int step(Path& path, bool forward, bool& moved);
  int placeAt(const Path& path);
  int unplace();
  // The path of the current entry: false when it is gone.
  int currentPath(Path& path, bool& exact);
  int recordTarget(const RecordView& record, Target& t) const;
  int insertAt(Path& path, const Slot& s);
  int removeAt(Path& path);
  int readSlots(const uint8_t* p, std::vector<Slot>& out) const;
  int slotsAt(uint32_t number, std::vector<Slot>& out);
  // The entry at the path's leaf position (nullptr past the leaf's end),
  // and whether an entry is the target's (record number and key).
  int entryAt(const Path& path, const uint8_t*& e);
  bool sameEntry(const uint8_t* e, const Target& t) const;
  void writeSlots(uint8_t* p, const std::vector<Slot>& slots, bool isLeaf) const;
  int store(uint32_t number, const std::vector<Slot>& slots, bool isLeaf);

  PageSource& pages_;
  uint32_t* root_ = nullptr;
  PageLayout layout_;
  TagEntry pos_;
  std::string posStored_;
  bool valid_ = false;
};

}  // namespace xbase
