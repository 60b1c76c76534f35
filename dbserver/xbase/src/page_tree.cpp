// A B-tree tag kept in its file's pages: walking the path from the root for
// navigation and seeks, inserting and deleting entries in place with page
// splits, root growth and the removal of emptied pages.
#include "page_tree.h"

#include <algorithm>
#include <cstring>

#include "xbase/bytes.h"
#include "xbase/status.h"

namespace xbase {

namespace {
constexpr size_t kMaxDepth = 64;  // deeper trees are damaged
constexpr uint32_t kMaxSteps = 1u << 20;  // pages passed in one walk past emptied leaves
}  // namespace

size_t PagedTag::count(const uint8_t* p) const { return layout_.countBytes == 2 ? getLe16(p) : getLe32(p); }

uint32_t PagedTag::child(const uint8_t* p, size_t i) const { return getLe32(entry(p, i)); }

bool PagedTag::leaf(const uint8_t* p) const {
  return child(p, layout_.leafByLastPointer ? count(p) : 0) == 0;
}

int PagedTag::compareKey(const uint8_t* stored, const Target& t) const {
  int c = 0;
  if (keyType() == ValueType::Text) {
    size_t n = t.prefix ? std::min(t.key.size(), layout_.keyLength) : layout_.keyLength;
    c = std::memcmp(stored, t.key.data(), std::min(n, t.key.size()));
    if (c == 0 && n != t.key.size()) c = n < t.key.size() ? -1 : 1;
  } else {
    std::string s = sortableKey(stored);
    if (t.prefix && s.size() > t.key.size()) s.resize(t.key.size());
    c = s.compare(t.key);
  }
  return c;
}

// Tag order: ascending keys, or descending ones for a descending tag.
bool PagedTag::keyBefore(const uint8_t* stored, const Target& t) const {
  int c = compareKey(stored, t);
  return descending() ? c > 0 : c < 0;
}

bool PagedTag::keyAfter(const uint8_t* stored, const Target& t) const {
  int c = compareKey(stored, t);
  return descending() ? c < 0 : c > 0;
}

bool PagedTag::entryBefore(const uint8_t* e, const Target& t) const {
  int c = compareKey(e + layout_.keyAt, t);
  if (c != 0) return descending() ? c > 0 : c < 0;
  if (t.prefix) return false;
  int32_t r = static_cast<int32_t>(getLe32(e + layout_.recnoAt));
  return descending() ? r > t.recno : r < t.recno;
}

int PagedTag::node(uint32_t number, uint8_t*& p, size_t& n) {
  int rc = pages_.page(number, p);
  if (rc != kOk) return rc;
  n = count(p);
  return n > layout_.maxKeys ? kErrIndex : kOk;
}

size_t PagedTag::leafBound(const uint8_t* p, size_t from, size_t n, const Target& t) const {
  size_t lo = from, hi = n;
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (entryBefore(entry(p, mid), t)) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

int PagedTag::descendEdge(uint32_t from, bool first, Path& path) {
  uint32_t at = from;
  while (path.size() < kMaxDepth) {
    uint8_t* p = nullptr;
    size_t n = 0;
    int rc = node(at, p, n);
    if (rc != kOk) return rc;
    if (leaf(p)) {
      path.push_back(Step{at, first || n == 0 ? 0 : n - 1});
      return kOk;
    }
    size_t i = first ? 0 : n;
    path.push_back(Step{at, i});
    at = child(p, i);
  }
  return kErrIndex;
}

int PagedTag::edge(bool first, Path& path) {
  path.clear();
  int rc = descendEdge(*root_, first, path);
  if (rc != kOk) return rc;
  // Past emptied leaves (another program's file may hold them).
  uint8_t* p = nullptr;
  rc = pages_.page(path.back().page, p);
  if (rc != kOk) return rc;
  if (count(p) > 0) return kOk;
  bool moved = false;
  return step(path, first, moved);
}

int PagedTag::step(Path& path, bool forward, bool& moved) {
  moved = false;
  Path trial = path;
  for (uint32_t guard = 0; guard < kMaxSteps; ++guard) {
    uint8_t* p = nullptr;
    int rc = pages_.page(trial.back().page, p);
    if (rc != kOk) return rc;
    size_t n = count(p);
    Step& s = trial.back();
    if (forward ? s.index + 1 < n : (s.index > 0 && s.index - 1 < n)) {
      s.index = forward ? s.index + 1 : std::min(s.index, n) - 1;
      path = std::move(trial);
      moved = true;
      return kOk;
    }
    // Up to the first level with a further child, then down its near edge.
    trial.pop_back();
    for (;;) {
      if (trial.empty()) return kOk;  // at the end: path unchanged
      rc = pages_.page(trial.back().page, p);
      if (rc != kOk) return rc;
      size_t m = count(p);
      Step& up = trial.back();
      if (forward ? up.index < m : up.index > 0) break;
      trial.pop_back();
    }
    rc = pages_.page(trial.back().page, p);
    if (rc != kOk) return rc;
    trial.back().index += forward ? 1 : -1;
    if (trial.back().index > count(p)) return kErrIndex;
    uint32_t next = child(p, trial.back().index);
    if (trial.size() >= kMaxDepth) return kErrIndex;
    rc = descendEdge(next, forward, trial);
    if (rc != kOk) return rc;
    rc = pages_.page(trial.back().page, p);
    if (rc != kOk) return rc;
    if (count(p) > 0) {
      path = std::move(trial);
      moved = true;
      return kOk;
    }
    // An emptied leaf: keep going (its index 0 counts as before its start).
    if (!forward) trial.back().index = 0;
  }
  return kErrIndex;
}

int PagedTag::descend(const Target& t, bool pastKey, Path& path) {
  path.clear();
  uint32_t at = *root_;
  for (;;) {
    if (path.size() >= kMaxDepth) return kErrIndex;
    uint8_t* p = nullptr;
    size_t n = 0;
    int rc = node(at, p, n);
    if (rc != kOk) return rc;
    const bool isLeaf = leaf(p);
    size_t lo = 0, hi = n;
    while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      const uint8_t* e = entry(p, mid);
      // Inner entries by key; leaf entries by key and record number, or
      // by key alone past the target's key.
      bool before = pastKey ? !keyAfter(e + layout_.keyAt, t)
                            : isLeaf ? entryBefore(e, t) : keyBefore(e + layout_.keyAt, t);
      if (before) lo = mid + 1;
      else hi = mid;
    }
    path.push_back(Step{at, lo});
    if (isLeaf) return kOk;
    at = child(p, lo);
  }
}

int PagedTag::lowerBound(const Target& t, Path& path) {
  int rc = descend(t, false, path);
  if (rc != kOk) return rc;
  uint8_t* leafPage = nullptr;
  rc = pages_.page(path.back().page, leafPage);
  if (rc != kOk) return rc;
  if (path.back().index < count(leafPage)) return kOk;
  // Every entry of the leaf is before the target: the answer is the first
  // entry after it not before the target (equal keys may run on), else the
  // end of the tree.
  for (;;) {
    uint8_t* p = nullptr;
    rc = pages_.page(path.back().page, p);
    if (rc != kOk) return rc;
    size_t n = count(p);
    Path next = path;
    next.back().index = n == 0 ? 0 : n - 1;
    bool moved = false;
    rc = step(next, true, moved);
    if (rc != kOk) return rc;
    if (!moved) return kOk;  // the end: the path stays past the leaf's last entry
    rc = pages_.page(next.back().page, p);
    if (rc != kOk) return rc;
    n = count(p);
    size_t lo = leafBound(p, next.back().index, n, t);
    next.back().index = lo;
    path = std::move(next);
    if (lo < n) return kOk;
  }
}

int PagedTag::insertPosition(const Target& t, Path& path) {
  int rc = descend(t, true, path);
  if (rc != kOk) return rc;
  uint8_t* p = nullptr;
  rc = pages_.page(path.back().page, p);
  if (rc != kOk) return rc;
  const size_t n = count(p);
  const size_t at = path.back().index;
  bool fits = true;
  // The entry before the place must come before the new one: in the leaf,
  // or the last of the leaves before it.
  if (at > 0 && at <= n) {
    fits = entryBefore(entry(p, at - 1), t);
  } else if (at == 0) {
    Path back = path;
    bool moved = false;
    rc = step(back, false, moved);
    if (rc != kOk) return rc;
    const uint8_t* e = nullptr;
    if (moved && (rc = entryAt(back, e)) != kOk) return rc;
    fits = !moved || (e && entryBefore(e, t));
  }
  // At a leaf's end the next leaf's first entry must not come before it
  // (a key may run on past its parent's key when that was left over).
  if (fits && at >= n && n > 0) {
    Path next = path;
    next.back().index = n - 1;
    bool moved = false;
    rc = step(next, true, moved);
    if (rc != kOk) return rc;
    const uint8_t* e = nullptr;
    if (moved && (rc = entryAt(next, e)) != kOk) return rc;
    fits = !moved || !e || !entryBefore(e, t);
  }
  return fits ? kOk : lowerBound(t, path);
}

int PagedTag::placeAt(const Path& path) {
  uint8_t* p = nullptr;
  int rc = pages_.page(path.back().page, p);
  if (rc != kOk) return rc;
  if (path.back().index >= count(p)) return unplace();
  const uint8_t* e = entry(p, path.back().index);
  pos_.key = sortableKey(e + layout_.keyAt);
  pos_.recno = static_cast<int32_t>(getLe32(e + layout_.recnoAt));
  posStored_.assign(reinterpret_cast<const char*>(e + layout_.keyAt), layout_.keyLength);
  valid_ = true;
  return kOk;
}

int PagedTag::unplace() {
  valid_ = false;
  return kEof;
}

int PagedTag::entryAt(const Path& path, const uint8_t*& e) {
  uint8_t* p = nullptr;
  int rc = pages_.page(path.back().page, p);
  if (rc != kOk) return rc;
  e = path.back().index < count(p) ? entry(p, path.back().index) : nullptr;
  return kOk;
}

bool PagedTag::sameEntry(const uint8_t* e, const Target& t) const {
  return e && static_cast<int32_t>(getLe32(e + layout_.recnoAt)) == t.recno && compareKey(e + layout_.keyAt, t) == 0;
}

int PagedTag::currentPath(Path& path, bool& exact) {
  Target t{pos_.key, pos_.recno, false};
  int rc = lowerBound(t, path);
  const uint8_t* e = nullptr;
  if (rc == kOk) rc = entryAt(path, e);
  exact = rc == kOk && sameEntry(e, t);
  return rc;
}

int PagedTag::top() {
  int rc = owner().ensureCurrent();
  Path path;
  if (rc == kOk) rc = edge(true, path);
  if (rc != kOk) return rc;
  return placeAt(path);
}

int PagedTag::bottom() {
  int rc = owner().ensureCurrent();
  Path path;
  if (rc == kOk) rc = edge(false, path);
  if (rc != kOk) return rc;
  return placeAt(path);
}

int PagedTag::skip(int32_t n, int32_t& moved) {
  moved = 0;
  int rc = owner().ensureCurrent();
  if (rc != kOk) return rc;
  if (!valid_) return n > 0 ? kEof : (top() == kOk ? kBof : kEof);
  Path path;
  bool exact = false;
  rc = currentPath(path, exact);
  if (rc != kOk) return rc;
  if (n == 0) return exact ? kOk : placeAt(path);
  // When the entry went away, the position lies just before the entry that
  // follows it: the first step forward lands on that entry.
  bool forward = n > 0;
  int64_t steps = forward ? n : -static_cast<int64_t>(n);
  uint8_t* p = nullptr;
  rc = pages_.page(path.back().page, p);
  if (rc != kOk) return rc;
  bool atEnd = path.back().index >= count(p);
  if (!exact && forward) {
    if (atEnd) return unplace();
    --steps;
    moved = 1;
  }
  if (atEnd && !forward) {
    // Past the last entry: one step back is the last entry.
    rc = edge(false, path);
    if (rc != kOk) return rc;
    rc = placeAt(path);
    if (rc != kOk) return kEof;
    --steps;
    moved = -1;
  }
  while (steps > 0) {
    bool went = false;
    rc = step(path, forward, went);
    if (rc != kOk) return rc;
    if (!went) {
      if (forward) return unplace();
      placeAt(path);
      return kBof;
    }
    --steps;
    moved += forward ? 1 : -1;
  }
  return placeAt(path);
}

int PagedTag::seek(std::string_view text) {
  int rc = owner().ensureCurrent();
  if (rc != kOk) return rc;
  Target t;
  t.prefix = true;
  rc = seekKey(text, t.key);
  if (rc != kOk) return rc;
  Path path;
  rc = lowerBound(t, path);
  if (rc != kOk) return rc;
  if (placeAt(path) != kOk) return kEof;
  const uint8_t* e = nullptr;
  rc = entryAt(path, e);
  if (rc != kOk) return rc;
  return e && compareKey(e + layout_.keyAt, t) == 0 ? kFound : kAfter;
}

int PagedTag::recordTarget(const RecordView& record, Target& t) const {
  int rc = recordKey(record, t.key);
  t.recno = record.recno;
  return rc;
}

int PagedTag::seekRecord(const RecordView& record) {
  int rc = owner().ensureCurrent();
  if (rc != kOk) return rc;
  Target t;
  rc = recordTarget(record, t);
  if (rc != kOk) return rc;
  Path path;
  rc = lowerBound(t, path);
  if (rc != kOk) return rc;
  if (placeAt(path) != kOk) return kEof;
  return pos_.recno == t.recno && pos_.key == t.key ? kOk : kAfter;
}

int PagedTag::slotsAt(uint32_t number, std::vector<Slot>& out) {
  uint8_t* p = nullptr;
  int rc = pages_.page(number, p);
  return rc == kOk ? readSlots(p, out) : rc;
}

int PagedTag::readSlots(const uint8_t* p, std::vector<Slot>& out) const {
  size_t n = count(p);
  if (n > layout_.maxKeys) return kErrIndex;
  bool isLeaf = leaf(p);
  out.clear();
  out.reserve(n + 2);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* e = entry(p, i);
    out.push_back(Slot{getLe32(e), getLe32(e + layout_.recnoAt),
                       std::string(reinterpret_cast<const char*>(e + layout_.keyAt), layout_.keyLength)});
  }
  if (!isLeaf) out.push_back(Slot{child(p, n), 0, std::string()});
  return kOk;
}

void PagedTag::writeSlots(uint8_t* p, const std::vector<Slot>& slots, bool isLeaf) const {
  std::memset(p, 0, layout_.pageBytes);
  size_t n = isLeaf ? slots.size() : slots.size() - 1;
  if (layout_.countBytes == 2) putLe16(p, static_cast<uint16_t>(n));
  else putLe32(p, static_cast<uint32_t>(n));
  for (size_t i = 0; i < n; ++i) {
    uint8_t* e = p + layout_.head + i * layout_.entrySize;
    if (isLeaf) {
      putLe32(e + layout_.recnoAt, slots[i].recno);
    } else {
      putLe32(e, slots[i].pointer);
      if (layout_.recnoAt != 0) putLe32(e + layout_.recnoAt, slots[i].recno);
    }
    std::memcpy(e + layout_.keyAt, slots[i].stored.data(), layout_.keyLength);
  }
  if (!isLeaf) putLe32(p + layout_.head + n * layout_.entrySize, slots.back().pointer);
}

int PagedTag::store(uint32_t number, const std::vector<Slot>& slots, bool isLeaf) {
  uint8_t* p = nullptr;
  int rc = pages_.page(number, p);
  if (rc != kOk) return rc;
  writeSlots(p, slots, isLeaf);
  return pages_.writePage(number);
}

// Inserts the slot at the path's leaf position; a full page splits in two
// halves (the lower half keeps the page), and the split moves up the path,
// the root growing a level when it splits itself.
int PagedTag::insertAt(Path& path, const Slot& s) {
  int rc = pages_.beginChange();
  if (rc != kOk) return rc;
  std::vector<Slot> slots;
  Slot carry = s;  // what goes into the page at the path's level
  uint32_t rightPage = 0;  // inner levels: the new page right of the carried one
  for (size_t level = path.size(); level-- > 0;) {
    bool isLeaf = level + 1 == path.size();
    rc = slotsAt(path[level].page, slots);
    if (rc != kOk) return rc;
    size_t at = std::min(path[level].index, isLeaf ? slots.size() : slots.size() - 1);
    if (isLeaf) {
      slots.insert(slots.begin() + static_cast<std::ptrdiff_t>(at), carry);
    } else {
      // The child at `at` split into carry (its page, lower half, with its
      // last key) and rightPage, which takes the old slot's place.
      slots[at].pointer = rightPage;
      slots.insert(slots.begin() + static_cast<std::ptrdiff_t>(at), carry);
    }
    size_t keys = isLeaf ? slots.size() : slots.size() - 1;
    if (keys <= layout_.maxKeys) return store(path[level].page, slots, isLeaf);
    // Split: leaves by halves; inner pages around a middle key that moves up.
    uint32_t fresh = 0;
    rc = pages_.newPage(fresh);
    if (rc != kOk) return rc;
    std::vector<Slot> low, high;
    Slot up;
    if (isLeaf) {
      size_t half = slots.size() / 2;
      low.assign(slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(half));
      high.assign(slots.begin() + static_cast<std::ptrdiff_t>(half), slots.end());
      up = Slot{path[level].page, 0, low.back().stored};
    } else {
      size_t mid = keys / 2;  // key mid moves up; its child ends the low page
      low.assign(slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(mid) + 1);
      up = Slot{path[level].page, low.back().recno, low.back().stored};
      low.back().stored.clear();
      high.assign(slots.begin() + static_cast<std::ptrdiff_t>(mid) + 1, slots.end());
    }
    // The new page first, then the one that shrank: a reader never meets a
    // child that is not written.
    rc = store(fresh, high, isLeaf);
    if (rc == kOk) rc = store(path[level].page, low, isLeaf);
    if (rc != kOk) return rc;
    carry = up;
    rightPage = fresh;
  }
  // The root split: a new root over the two halves.
  uint32_t root = 0;
  rc = pages_.newPage(root);
  if (rc != kOk) return rc;
  std::vector<Slot> top{carry, Slot{rightPage, 0, std::string()}};
  rc = store(root, top, false);
  if (rc != kOk) return rc;
  *root_ = root;
  return kOk;
}

// Removes the entry at the path's leaf position; a leaf left without
// entries leaves its parent (which keeps at least two children) and goes
// back to the file's free pages; the root may become an empty leaf.
int PagedTag::removeAt(Path& path) {
  int rc = pages_.beginChange();
  if (rc != kOk) return rc;
  std::vector<Slot> slots;
  for (size_t level = path.size(); level-- > 0;) {
    bool isLeaf = level + 1 == path.size();
    rc = slotsAt(path[level].page, slots);
    if (rc != kOk) return rc;
    size_t at = path[level].index;
    if (at >= slots.size()) return kErrIndex;
    if (!isLeaf && at + 1 == slots.size() && at > 0) {
      // The last child goes: the one before it becomes last and keeps no key.
      slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(at));
      slots.back().stored.clear();
    } else {
      slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(at));
    }
    if (!slots.empty() || level == 0) return store(path[level].page, slots, isLeaf);  // the root may be empty
    // An emptied leaf leaves its parent unless the parent would keep a
    // single child (an inner page of no keys, which readers of the format
    // do not follow): then it stays as an empty leaf.
    uint8_t* parent = nullptr;
    rc = pages_.page(path[level - 1].page, parent);
    if (rc != kOk) return rc;
    if (count(parent) < 2) return store(path[level].page, slots, isLeaf);
    pages_.freePage(path[level].page);
  }
  return kOk;
}

int PagedTag::insertRecord(const RecordView& record) {
  if (!maintained()) return kErrExprName;
  int in = included(record);
  if (in <= 0) return in;
  Target t;
  int rc = recordTarget(record, t);
  if (rc != kOk) return rc;
  Path path;
  const uint8_t* e = nullptr;
  if (unique()) {
    // Unique tags hold the first record of a key only.
    Target k{t.key, 0, true};
    rc = lowerBound(k, path);
    if (rc == kOk) rc = entryAt(path, e);
    if (rc != kOk) return rc;
    if (e && compareKey(e + layout_.keyAt, k) == 0) return kOk;
  }
  rc = insertPosition(t, path);
  if (rc == kOk) rc = entryAt(path, e);
  if (rc != kOk) return rc;
  if (sameEntry(e, t)) return kOk;
  Slot s{0, static_cast<uint32_t>(t.recno), storedKey(t.key)};
  owner().markDirty();
  return insertAt(path, s);
}

int PagedTag::removeRecord(const RecordView& record) {
  if (!maintained()) return kErrExprName;
  Target t;
  if (recordTarget(record, t) != kOk) return kOk;
  Path path;
  int rc = lowerBound(t, path);
  const uint8_t* e = nullptr;
  if (rc == kOk) rc = entryAt(path, e);
  if (rc != kOk) return rc;
  if (!sameEntry(e, t)) return kOk;
  owner().markDirty();
  return removeAt(path);
}

int PagedTag::changeRecord(const RecordView& before, const RecordView& after) {
  if (!maintained()) return kErrExprName;
  std::string a, b;
  int inA = included(before), inB = included(after);
  if (inA == inB && recordKey(before, a) == kOk && recordKey(after, b) == kOk && a == b) return kOk;
  int rc = removeRecord(before);
  if (rc != kOk) return rc;
  return insertRecord(after);
}

}  // namespace xbase
