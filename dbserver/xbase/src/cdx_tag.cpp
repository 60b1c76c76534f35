// Tag navigation of a compound index: reading a tag's header, top, bottom,
// skips both ways, seeks by key text and by record, over the tag's leaves
// held in memory or page by page through the file (descending tags walk
// them backwards).
#include <algorithm>
#include <cctype>

#include "cdx_index.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {

int CdxTag::open(const Table& table) {
  uint8_t head[kCdxHeaderSize];
  int rc = file_.readBlock(header_, kCdxHeaderSize, head);
  if (rc != kOk) return rc;
  CdxTagHeader h;
  rc = cdxDecodeHeader(head, h);
  if (rc != kOk) return rc;
  root_ = h.root;
  keyLength_ = h.keyLength;
  expression_ = h.expression;
  filter_ = h.filter;
  unique_ = (h.options & kCdxUnique) != 0;
  descending_ = h.descending;
  rc = expr_.parse(table, expression_, filter_);
  if (rc == kErrExprName) {
    // Another program's function: readable, never kept up. A writable open
    // is refused; the table core then opens the file again for reading and
    // turns the table read-only with this text.
    if (!table.readOnly())
      return table.kit().fail(kErrExprName, "index file " + file_.path() + " tag " + name_ +
                                                " uses an expression the kit cannot maintain (" +
                                                table.kit().errorText() + "): table opened read-only");
    table.kit().clearError();
    return kOk;
  }
  if (rc != kOk) return rc;
  if (keyType() != ValueType::Text && keyLength_ != 8) return kErrIndex;
  return kOk;
}

int CdxTag::init(const Table& table, const TagSpec& spec) {
  name_ = spec.name;
  for (char& c : name_) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  expression_ = spec.expression;
  filter_ = spec.filter.find_first_not_of(' ') == std::string::npos ? std::string() : spec.filter;
  unique_ = spec.unique;
  descending_ = spec.descending;
  int rc = expr_.parse(table, expression_, filter_);
  if (rc != kOk) return rc;
  keyLength_ = keyType() == ValueType::Text ? expr_.keyLength() : 8;
  if (keyLength_ < 1 || keyLength_ > kCdxMaxKey) return kErrParam;
  loaded_ = true;
  leaves_.assign(1, CdxLeaf{});
  leaves_[0].dirty = true;
  changed_.all(1);
  dirty_ = true;
  interiorStale_ = true;
  return kOk;
}

CdxTagHeader CdxTag::newHeader() const {
  CdxTagHeader h;
  h.root = root_;
  h.keyLength = keyLength_;
  h.options = static_cast<uint8_t>(kCdxCompact | kCdxCompound | (unique_ ? kCdxUnique : 0) |
                                   (filter_.empty() ? 0 : kCdxHasFor));
  h.descending = descending_;
  h.expression = expression_;
  h.filter = filter_;
  return h;
}

int CdxTag::ensureLoaded() {
  if (loaded_) return kOk;
  int64_t size = 0;
  int rc = file_.fileSize(size);
  if (rc == kOk) rc = cdxLoadTree(CdxBlocks{file_.disk(), size, {}}, root_, keyLength_, fill(), leaves_, interior_);
  if (rc != kOk) {
    leaves_.clear();
    interior_.clear();
    return kErrIndex;
  }
  loaded_ = true;
  touched();
  return kOk;
}

int CdxTag::ready() { return file_.refresh(); }

int CdxTag::loadedEntry(const RecordView& record, CdxEntry& out, bool& included) {
  int rc = ensureLoaded();
  return rc == kOk ? keyOf(record, out, included) : rc;
}

int CdxTag::reload() {
  uint8_t head[kCdxHeaderSize];
  int rc = file_.readBlock(header_, kCdxHeaderSize, head);
  CdxTagHeader h;
  if (rc == kOk) rc = cdxDecodeHeader(head, h);
  if (rc != kOk) return kErrIndex;
  root_ = h.root;
  loaded_ = false;
  dirty_ = false;
  interiorStale_ = false;
  leaves_.clear();
  interior_.clear();
  changed_ = {};
  touched();
  return kOk;
}

bool CdxTag::Bound::before(std::string_view k, uint32_t r) const {
  switch (kind) {
    case KeyBelow: return k < key;
    case PrefixNotAbove: return k.substr(0, key.size()) <= key;
    case EntryBelow: {
      int c = k.compare(key);
      return c != 0 ? c < 0 : r < recno;
    }
  }
  return false;
}

namespace {

bool hasPrefix(std::string_view key, std::string_view prefix) { return key.substr(0, prefix.size()) == prefix; }

}  // namespace

CdxTag::Place CdxTag::boundPlace(const Bound& b) const {
  if (empty()) return {leaves_.size(), 0};
  auto before = [&](const CdxEntry& x) { return b.before(x.key, x.recno); };
  // The first leaf whose last entry is not before, then the entry in it.
  auto leaf = std::partition_point(leaves_.begin(), leaves_.end(), [&](const CdxLeaf& l) {
    return !l.entries.empty() && before(l.entries.back());
  });
  if (leaf == leaves_.end()) return {leaves_.size(), 0};
  auto at = std::partition_point(leaf->entries.begin(), leaf->entries.end(), before);
  return {static_cast<size_t>(leaf - leaves_.begin()), static_cast<size_t>(at - leaf->entries.begin())};
}

CdxTag::Place CdxTag::lowerBound(const CdxEntry& e) const {
  return boundPlace(Bound{Bound::EntryBelow, e.key, e.recno});
}

bool CdxTag::stepForward(Place& p) const {
  if (atEnd(p)) return false;
  if (++p.index < leaves_[p.leaf].entries.size()) return true;
  while (++p.leaf < leaves_.size())
    if (!leaves_[p.leaf].entries.empty()) {
      p.index = 0;
      return true;
    }
  return false;
}

bool CdxTag::stepBackward(Place& p) const {
  if (!atEnd(p) && p.index > 0) {
    --p.index;
    return true;
  }
  size_t l = atEnd(p) ? leaves_.size() : p.leaf;
  while (l-- > 0)
    if (!leaves_[l].entries.empty()) {
      p = {l, leaves_[l].entries.size() - 1};
      return true;
    }
  return false;
}

int CdxTag::placeAt(const Place& p) {
  if (atEnd(p) || p.index >= leaves_[p.leaf].entries.size()) return unplace();
  place_ = p;
  placeGeneration_ = generation_;
  path_.placed = false;
  pos_ = leaves_[p.leaf].entries[p.index];
  valid_ = true;
  return kOk;
}

int CdxTag::unplace() {
  valid_ = false;
  path_.placed = false;
  return kEof;
}

int CdxTag::goEnd(bool first) {
  if (!loaded_) return pathEnd(first);
  if (empty()) return unplace();
  return placeAt(first ? firstPlace() : lastPlace());
}

int CdxTag::goBound(const Bound& b) {
  if (!loaded_) return pathBound(b);
  return placeAt(boundPlace(b));
}

int CdxTag::goStep(bool forward) {
  if (!loaded_) return pathStep(forward);
  Place p = place_;
  if (!(forward ? stepForward(p) : stepBackward(p))) return kEof;
  return placeAt(p);
}

int CdxTag::current(bool& found, bool& exact) {
  found = exact = valid_;
  if (!valid_) return kOk;
  if (!loaded_) return pathCurrent(found, exact);
  if (placeGeneration_ == generation_) return kOk;
  // The leaves changed since: the entry found again, or the one after it.
  CdxEntry was = pos_;
  found = placeAt(lowerBound(was)) == kOk;
  exact = found && pos_ == was;
  return kOk;
}

// To the first or the last entry as stored (top of a descending tag is the last).
int CdxTag::toEnd(bool first) {
  int rc = ready();
  if (rc != kOk) return rc;
  return goEnd(first);
}

int CdxTag::top() { return toEnd(!descending_); }

int CdxTag::bottom() { return toEnd(descending_); }

int CdxTag::skip(int32_t n, int32_t& moved) {
  moved = 0;
  bool was = valid_, found = false, exact = false;
  int rc = current(found, exact);
  if (rc != kOk) return rc;
  bool forward = (n > 0) != descending_;
  int64_t steps = n < 0 ? -static_cast<int64_t>(n) : n;
  if (!found) {
    if (!was || forward) return n > 0 ? unplace() : (top() == kOk ? kBof : kEof);
    // Every entry from the position on left the tag: one step back is
    // the last entry.
    rc = goEnd(false);
    if (rc != kOk) return rc;
    --steps;
    moved += n > 0 ? 1 : -1;
  } else if (!exact && forward) {
    // The entry left the tag and the position is on the one after it in
    // the file's order: that is already one step on the way there.
    --steps;
    moved += n > 0 ? 1 : -1;
  }
  while (steps-- > 0) {
    rc = goStep(forward);
    if (rc < 0) return rc;
    if (rc == kEof) return n > 0 ? unplace() : kBof;
    moved += n > 0 ? 1 : -1;
  }
  return kOk;
}

int CdxTag::seek(std::string_view text) {
  std::string k;
  int rc = ready();
  if (rc != kOk) return rc;
  if (cdxSeekBytes(keyType(), keyLength_, text, k) != kOk) return kErrParam;
  if (!descending_) {
    rc = goBound(Bound{Bound::KeyBelow, k, 0});
    if (rc != kOk) return rc;
    return hasPrefix(pos_.key, k) ? kFound : kAfter;
  }
  // Tag order runs down: the greatest entry with the prefix, else the
  // greatest entry below it.
  rc = goBound(Bound{Bound::PrefixNotAbove, k, 0});
  if (rc == kEof) rc = goEnd(false);
  else if (rc == kOk) rc = goStep(false);
  if (rc < 0) return rc;
  if (rc == kEof) return unplace();
  return hasPrefix(pos_.key, k) ? kFound : kAfter;
}

int CdxTag::seekRecord(const RecordView& record) {
  int rc = ready();
  CdxEntry e;
  bool included = false;
  if (rc == kOk) rc = keyOf(record, e, included);
  if (rc != kOk) return rc;
  rc = goBound(Bound{Bound::EntryBelow, e.key, e.recno});
  if (rc < 0) return rc;
  if (rc == kOk && pos_ == e) return kOk;
  if (descending_) {
    rc = rc == kEof ? goEnd(false) : goStep(false);
    if (rc < 0) return rc;
    if (rc == kEof) return unplace();
    return kAfter;
  }
  return rc == kEof ? kEof : kAfter;
}

}  // namespace xbase
