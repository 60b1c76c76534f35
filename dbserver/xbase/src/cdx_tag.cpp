// Tag navigation of a compound index: reading a tag's header, top, bottom,
// skips both ways, seeks by key text and by record, over the tag's leaves
// held in memory (descending tags walk them backwards).
#include <algorithm>
#include <cctype>

#include "cdx_index.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {

int CdxTag::open(const Table& table) {
  int64_t size = 0;
  int rc = file_.fileSize(size);
  if (rc != kOk) return rc;
  uint8_t head[kCdxHeaderSize];
  rc = cdxReadBlock(file_.disk(), size, header_, kCdxHeaderSize, head);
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
  if (rc == kOk) rc = cdxLoadTree(file_.disk(), size, root_, keyLength_, fill(), leaves_, interior_);
  if (rc != kOk) {
    leaves_.clear();
    interior_.clear();
    return kErrIndex;
  }
  loaded_ = true;
  touched();
  return kOk;
}

int CdxTag::ready() {
  int rc = file_.refresh();
  return rc == kOk ? ensureLoaded() : rc;
}

int CdxTag::loadedEntry(const RecordView& record, CdxEntry& out, bool& included) {
  int rc = ensureLoaded();
  return rc == kOk ? keyOf(record, out, included) : rc;
}

int CdxTag::reload() {
  int64_t size = 0;
  int rc = file_.fileSize(size);
  uint8_t head[kCdxHeaderSize];
  if (rc == kOk) rc = cdxReadBlock(file_.disk(), size, header_, kCdxHeaderSize, head);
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

size_t CdxTag::count() const {
  size_t n = 0;
  for (const CdxLeaf& l : leaves_) n += l.entries.size();
  return n;
}

namespace {

// First place whose entry is not "before" (before must hold for a prefix
// of the entries in tree order).
template <typename Before>
std::pair<size_t, size_t> partitionPoint(const std::vector<CdxLeaf>& leaves, Before before) {
  auto leaf = std::partition_point(leaves.begin(), leaves.end(), [&](const CdxLeaf& l) {
    return !l.entries.empty() && before(l.entries.back());
  });
  if (leaf == leaves.end()) return {leaves.size(), 0};
  auto at = std::partition_point(leaf->entries.begin(), leaf->entries.end(), before);
  return {static_cast<size_t>(leaf - leaves.begin()), static_cast<size_t>(at - leaf->entries.begin())};
}

bool hasPrefix(const std::string& key, const std::string& prefix) { return key.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

CdxTag::Place CdxTag::lowerBound(const CdxEntry& e) const {
  if (empty()) return {leaves_.size(), 0};
  auto [l, i] = partitionPoint(leaves_, [&](const CdxEntry& x) { return x < e; });
  return {l, i};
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
  pos_ = leaves_[p.leaf].entries[p.index];
  valid_ = true;
  return kOk;
}

int CdxTag::unplace() {
  valid_ = false;
  return kEof;
}

bool CdxTag::currentPlace(Place& p) {
  if (!valid_) return false;
  if (placeGeneration_ != generation_) {
    // The leaves changed since: find the entry again (or where it was).
    Place q = lowerBound(pos_);
    if (atEnd(q)) {
      valid_ = false;
      return false;
    }
    placeAt(q);
  }
  p = place_;
  return true;
}

// To the first or the last entry as stored (top of a descending tag is the last).
int CdxTag::toEnd(bool first) {
  int rc = ready();
  if (rc != kOk) return rc;
  if (empty()) return unplace();
  return placeAt(first ? firstPlace() : lastPlace());
}

int CdxTag::top() { return toEnd(!descending_); }

int CdxTag::bottom() { return toEnd(descending_); }

int CdxTag::skip(int32_t n, int32_t& moved) {
  moved = 0;
  int rc = ensureLoaded();
  if (rc != kOk) return rc;
  Place p;
  if (!currentPlace(p)) return n > 0 ? kEof : (top() == kOk ? kBof : kEof);
  bool forward = (n > 0) != descending_;
  int64_t steps = n < 0 ? -static_cast<int64_t>(n) : n;
  while (steps-- > 0) {
    Place q = p;
    if (!(forward ? stepForward(q) : stepBackward(q))) {
      if (n > 0) return unplace();
      placeAt(p);
      return kBof;
    }
    p = q;
    moved += n > 0 ? 1 : -1;
  }
  placeAt(p);
  return kOk;
}

int CdxTag::seek(std::string_view text) {
  std::string k;
  int rc = file_.refresh();
  if (rc != kOk) return rc;
  if (cdxSeekBytes(keyType(), keyLength_, text, k) != kOk) return kErrParam;
  if (!descending_ && !loaded_) return seekByPath(k);
  rc = ensureLoaded();
  if (rc != kOk) return rc;
  if (empty()) return unplace();
  if (!descending_) {
    Place p = lowerBound(CdxEntry{k, 0});
    if (placeAt(p) != kOk) return kEof;
    return hasPrefix(pos_.key, k) ? kFound : kAfter;
  }
  // Tag order runs down: the greatest entry with the prefix, else the
  // greatest entry below it.
  auto [l, i] = partitionPoint(leaves_, [&](const CdxEntry& x) { return x.key.compare(0, k.size(), k) <= 0; });
  Place p{l, i};
  if (!stepBackward(p)) return unplace();
  placeAt(p);
  return hasPrefix(pos_.key, k) ? kFound : kAfter;
}

int CdxTag::seekNode(uint32_t offset, const CdxFlatNode*& out) {
  auto it = seekNodes_.find(offset);
  if (it == seekNodes_.end()) {
    int64_t size = 0;
    int rc = file_.fileSize(size);
    if (rc != kOk) return rc;
    uint8_t block[kCdxNodeSize];
    rc = cdxReadBlock(file_.disk(), size, offset, kCdxNodeSize, block);
    CdxFlatNode node;
    if (rc == kOk) rc = cdxDecodeFlat(block, keyLength_, fill(), node);
    if (rc != kOk) return kErrIndex;
    it = seekNodes_.emplace(offset, std::move(node)).first;
  }
  out = &it->second;
  return kOk;
}

int CdxTag::seekByPath(const std::string& k) {
  // The first entry not below (k, 0): in an interior node the first child
  // whose greatest key is not below k, in a leaf the first key not below
  // k, on in the next leaf when the leaf holds none.
  auto firstNotBelow = [&](const CdxFlatNode& n) {
    size_t lo = 0, hi = n.size();
    while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      if (n.key(mid) < std::string_view(k)) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  };
  constexpr int kMaxSteps = 64;  // levels and leaves passed; more is damage
  uint32_t at = root_;
  for (int step = 0; step < kMaxSteps; ++step) {
    const CdxFlatNode* n = nullptr;
    int rc = seekNode(at, n);
    if (rc != kOk) return rc;
    size_t i = firstNotBelow(*n);
    if (!n->leaf) {
      if (i >= n->size()) return unplace();
      at = n->children[i];
      continue;
    }
    if (i >= n->size()) {
      if (n->right == kCdxNone) return unplace();
      at = n->right;
      continue;
    }
    pos_.key.assign(n->key(i));
    pos_.recno = n->recnos[i];
    valid_ = true;
    placeGeneration_ = ~uint64_t(0);  // a skip finds it again in the leaves
    return hasPrefix(pos_.key, k) ? kFound : kAfter;
  }
  return kErrIndex;
}

int CdxTag::seekRecord(const RecordView& record) {
  int rc = file_.refresh();
  CdxEntry e;
  bool included = false;
  if (rc == kOk) rc = loadedEntry(record, e, included);
  if (rc != kOk) return rc;
  Place p = lowerBound(e);
  if (!atEnd(p) && leaves_[p.leaf].entries[p.index] == e) return placeAt(p);
  if (descending_) {
    if (!stepBackward(p)) return unplace();
    placeAt(p);
    return kAfter;
  }
  if (placeAt(p) != kOk) return kEof;
  return kAfter;
}

}  // namespace xbase
