// Key upkeep of compound index tags: entries added and removed in the
// leaves held in memory on append, write, delete and zap, and the changed
// nodes written back (at unlock, flush, or at once without a lock).
#include <algorithm>

#include "cdx_index.h"
#include "xbase/bytes.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {

namespace {

// A leaf held in memory is halved past this many entries, so that inserts
// stay cheap before the write-back packs leaves into nodes.
constexpr size_t kSplitAt = 1024;

}  // namespace

int CdxTag::keyOf(const RecordView& record, CdxEntry& out, bool& included) const {
  int in = expr_.included(record);
  if (in < 0) return in;
  included = in > 0;
  Value v;
  int rc = expr_.key(record, v);
  if (rc != kOk) return rc;
  out.key = cdxKeyBytes(v, keyLength_);
  out.recno = static_cast<uint32_t>(record.recno);
  return kOk;
}

int CdxTag::add(const RecordView& record) {
  CdxEntry e;
  bool included = false;
  int rc = loadedEntry(record, e, included);
  if (rc != kOk || !included) return rc;
  if (leaves_.empty()) leaves_.emplace_back();
  Place p = lowerBound(CdxEntry{e.key, 0});
  if (unique_ && !atEnd(p) && leaves_[p.leaf].entries[p.index].key == e.key) return kOk;
  p = lowerBound(e);
  if (!atEnd(p) && leaves_[p.leaf].entries[p.index] == e) return kOk;
  if (atEnd(p)) p = {leaves_.size() - 1, leaves_.back().entries.size()};
  CdxLeaf& leaf = leaves_[p.leaf];
  if (p.index == leaf.entries.size()) interiorStale_ = true;  // a new last key
  leaf.entries.insert(leaf.entries.begin() + static_cast<std::ptrdiff_t>(p.index), std::move(e));
  leaf.dirty = true;
  changed_.at(p.leaf);
  if (leaf.entries.size() > kSplitAt) {
    CdxLeaf half;
    half.dirty = true;
    auto mid = leaf.entries.begin() + static_cast<std::ptrdiff_t>(leaf.entries.size() / 2);
    half.entries.assign(std::make_move_iterator(mid), std::make_move_iterator(leaf.entries.end()));
    leaf.entries.erase(mid, leaf.entries.end());
    leaves_.insert(leaves_.begin() + static_cast<std::ptrdiff_t>(p.leaf) + 1, std::move(half));
    changed_.inserted(p.leaf + 1);
    interiorStale_ = true;
  }
  dirty_ = true;
  touched();
  return kOk;
}

int CdxTag::remove(const RecordView& record) {
  CdxEntry e;
  bool included = false;
  int rc = loadedEntry(record, e, included);
  if (rc != kOk) return rc;
  Place p = lowerBound(e);
  if (atEnd(p) || !(leaves_[p.leaf].entries[p.index] == e)) return kOk;
  CdxLeaf& leaf = leaves_[p.leaf];
  if (p.index + 1 == leaf.entries.size()) interiorStale_ = true;
  leaf.entries.erase(leaf.entries.begin() + static_cast<std::ptrdiff_t>(p.index));
  leaf.dirty = true;
  leaf.shrunk = true;
  changed_.at(p.leaf);
  if (leaf.entries.empty() && leaves_.size() > 1) {
    if (leaf.offset != 0) file_.space().give(leaf.offset);
    leaves_.erase(leaves_.begin() + static_cast<std::ptrdiff_t>(p.leaf));
    changed_.erased(p.leaf);
    interiorStale_ = true;
  }
  dirty_ = true;
  touched();
  return kOk;
}

void CdxTag::replaceAll(std::vector<CdxEntry>&& sorted) {
  if (!loaded_) ensureLoaded();  // to give its nodes back; a damaged tree keeps them
  for (const CdxLeaf& l : leaves_)
    if (l.offset != 0) file_.space().give(l.offset);
  for (uint32_t off : interior_.nodes) file_.space().give(off);
  leaves_.clear();
  interior_.clear();
  size_t n = sorted.size();
  for (size_t at = 0; at < n;) {
    size_t take = cdxLeafFit(sorted, at, n, keyLength_, fill());
    CdxLeaf leaf;
    leaf.dirty = true;
    auto b = sorted.begin() + static_cast<std::ptrdiff_t>(at);
    leaf.entries.assign(std::make_move_iterator(b), std::make_move_iterator(b + static_cast<std::ptrdiff_t>(take)));
    leaves_.push_back(std::move(leaf));
    at += take;
  }
  if (leaves_.empty()) {
    leaves_.emplace_back();
    leaves_[0].dirty = true;
  }
  changed_.all(leaves_.size());
  loaded_ = true;
  dirty_ = true;
  interiorStale_ = true;
  valid_ = false;
  touched();
}

int CdxTag::clear() {
  replaceAll({});
  return kOk;
}

int CdxTag::writeBack() {
  if (!dirty_) return kOk;
  int rc = cdxWriteTree(file_.disk(), file_.space(), keyLength_, fill(), leaves_, interior_, interiorStale_, changed_,
                        root_);
  if (rc != kOk) return rc;
  uint8_t b[4];
  putLe32(b, root_);
  if (file_.disk().writeAt(header_, b, 4) != kOk) return kErrWrite;
  dirty_ = false;
  interiorStale_ = false;
  changed_ = {};
  touched();
  return kOk;
}

int CdxIndexFile::writable() const { return disk_.readOnly() ? kErrReadOnly : kOk; }

// After an upkeep call: without the lock (and not exclusive) the change
// goes to the file at once; under the lock it waits for unlock.
int CdxIndexFile::changed(int rc) {
  if (rc != kOk) return rc;
  if (!locked_ && !table_.kit().exclusive()) return flush();
  return kOk;
}

int CdxIndexFile::recordAppended(const RecordView& record) {
  int rc = writable();
  for (size_t i = 0; rc == kOk && i < tags_.size(); ++i) rc = tags_[i]->add(record);
  return changed(rc);
}

int CdxIndexFile::recordChanged(const RecordView& before, const RecordView& after) {
  int rc = writable();
  for (size_t i = 0; rc == kOk && i < tags_.size(); ++i) {
    CdxTag& t = *tags_[i];
    CdxEntry a, b;
    bool inA = false, inB = false;
    rc = t.keyOf(before, a, inA);
    if (rc == kOk) rc = t.keyOf(after, b, inB);
    if (rc != kOk || (inA == inB && a == b)) continue;
    rc = t.remove(before);
    if (rc == kOk) rc = t.add(after);
  }
  return changed(rc);
}

int CdxIndexFile::tableZapped() {
  int rc = writable();
  for (size_t i = 0; rc == kOk && i < tags_.size(); ++i) rc = tags_[i]->clear();
  return changed(rc);
}

}  // namespace xbase
