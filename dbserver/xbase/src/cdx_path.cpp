// Navigation of a compound index tag that is not read in: its ends, bounds
// and steps walk the tree page by page along the path from the root,
// reading only the nodes on it. Interior nodes are kept once read (until
// the file changes); the current leaf is decoded once and kept while the
// position stays in it. A damaged tree (a child looping back, a child met
// twice, entries out of order, an empty leaf below the root) is an index
// error, never a loop or a read astray.
#include <string>
#include <utility>

#include "cdx_index.h"
#include "xbase/status.h"

namespace xbase {

namespace {

int compareEntries(std::string_view ka, uint32_t ra, std::string_view kb, uint32_t rb) {
  int c = ka.compare(kb);
  if (c != 0) return c;
  return ra < rb ? -1 : ra > rb ? 1 : 0;
}

// The first entry of a node that is not before the bound (the node's size
// when every entry is). In an interior node an entry is the greatest one
// under its child.
template <typename Bound>
size_t firstNotBefore(const CdxFlatNode& n, const Bound& b) {
  size_t lo = 0, hi = n.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (b.before(n.key(mid), n.recnos[mid])) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

}  // namespace

int CdxTag::pathNode(uint32_t offset, const CdxFlatNode*& out) {
  if (auto it = interiorNodes_.find(offset); it != interiorNodes_.end()) {
    out = &it->second;
    return kOk;
  }
  if (offset == path_.leaf && path_.generation == generation_) {
    out = &path_.node;
    return kOk;
  }
  uint8_t block[kCdxNodeSize];
  int rc = file_.readBlock(offset, kCdxNodeSize, block);
  if (rc == kOk) rc = cdxDecodeFlat(block, keyLength_, fill(), scratch_);
  if (rc != kOk) return kErrIndex;
  if (!scratch_.leaf) {
    out = &interiorNodes_.emplace(offset, std::move(scratch_)).first->second;
    return kOk;
  }
  for (size_t i = 1; i < scratch_.size(); ++i)
    if (compareEntries(scratch_.key(i), scratch_.recnos[i], scratch_.key(i - 1), scratch_.recnos[i - 1]) < 0)
      return kErrIndex;
  std::swap(path_.node, scratch_);
  path_.leaf = offset;
  path_.generation = generation_;
  out = &path_.node;
  return kOk;
}

int CdxTag::pathDescend(uint32_t at, Descent how, const Bound* b) {
  for (;;) {
    const CdxFlatNode* n = nullptr;
    int rc = pathNode(at, n);
    if (rc != kOk) return rc;
    size_t count = n->size();
    if (n->leaf) {
      // Only an empty tag has an empty leaf: its root.
      if (count == 0 && !path_.steps.empty()) return kErrIndex;
      path_.index = how == Descent::First ? 0
                    : how == Descent::Last ? (count == 0 ? 0 : count - 1)
                                           : firstNotBefore(*n, *b);
      return kOk;
    }
    if (path_.steps.size() >= kCdxMaxDepth) return kErrIndex;
    size_t i = how == Descent::First ? 0
               : how == Descent::Last ? count - 1
                                      : std::min(firstNotBefore(*n, *b), count - 1);
    path_.steps.push_back({at, i});
    at = n->children[i];
  }
}

int CdxTag::pathPlace() {
  size_t i = path_.index;
  pos_.key.assign(path_.node.key(i));
  pos_.recno = path_.node.recnos[i];
  valid_ = true;
  path_.placed = true;
  placeGeneration_ = ~uint64_t(0);  // the leaves in memory find it again by its entry
  return kOk;
}

int CdxTag::pathFailed(int rc) {
  path_.steps.clear();
  path_.leaf = kCdxNone;
  unplace();
  return rc;
}

int CdxTag::pathEnd(bool first) {
  path_.steps.clear();
  path_.placed = false;
  int rc = pathDescend(root_, first ? Descent::First : Descent::Last, nullptr);
  if (rc != kOk) return pathFailed(rc);
  if (path_.node.size() == 0) return unplace();
  return pathPlace();
}

int CdxTag::pathBound(const Bound& b) {
  path_.steps.clear();
  path_.placed = false;
  int rc = pathDescend(root_, Descent::Bound, &b);
  if (rc != kOk) return pathFailed(rc);
  if (path_.index < path_.node.size()) return pathPlace();
  // Every entry of the leaf is before: the first of the next leaf.
  rc = pathCross(true);
  return rc == kEof ? unplace() : rc;
}

int CdxTag::pathCross(bool forward) {
  // The entry at the edge being left: the next leaf's entries must lie
  // beyond it (a child met twice, or out of order, is damage).
  size_t count = path_.node.size();
  std::string edge;
  uint32_t edgeRecno = 0;
  if (count > 0) {
    size_t e = forward ? count - 1 : 0;
    edge.assign(path_.node.key(e));
    edgeRecno = path_.node.recnos[e];
  }
  for (size_t level = path_.steps.size(); level-- > 0;) {
    PathStep s = path_.steps[level];
    const CdxFlatNode* n = nullptr;
    int rc = pathNode(s.node, n);
    if (rc == kOk && n->leaf) rc = kErrIndex;
    if (rc != kOk) return pathFailed(rc);
    if (forward ? s.index + 1 >= n->size() : s.index == 0) continue;
    size_t i = forward ? s.index + 1 : s.index - 1;
    uint32_t child = n->children[i];
    path_.steps.resize(level);
    path_.steps.push_back({s.node, i});
    rc = pathDescend(child, forward ? Descent::First : Descent::Last, nullptr);
    if (rc != kOk) return pathFailed(rc);
    if (count > 0) {
      size_t e = forward ? 0 : path_.node.size() - 1;
      int c = compareEntries(path_.node.key(e), path_.node.recnos[e], edge, edgeRecno);
      if (forward ? c <= 0 : c >= 0) return pathFailed(kErrIndex);
    }
    return pathPlace();
  }
  return kEof;
}

int CdxTag::pathStep(bool forward) {
  auto inside = [&] { return forward ? path_.index + 1 < path_.node.size() : path_.index > 0; };
  if (!inside()) {
    // Leaving the leaf: first what another open wrote since.
    uint64_t was = generation_;
    int rc = file_.refresh();
    if (rc != kOk) return pathFailed(rc);
    if (generation_ != was) {
      bool found = false, exact = false;
      rc = pathCurrent(found, exact);
      if (rc != kOk) return rc;
      if (!found) return forward ? unplace() : pathEnd(false);
      if (!exact && forward) return kOk;  // on the entry after the one that left
    }
  }
  if (!inside()) return pathCross(forward);
  path_.index = forward ? path_.index + 1 : path_.index - 1;
  return pathPlace();
}

int CdxTag::pathCurrent(bool& found, bool& exact) {
  found = exact = true;
  if (path_.placed && path_.generation == generation_) return kOk;
  CdxEntry was = pos_;
  int rc = pathBound(Bound{Bound::EntryBelow, was.key, was.recno});
  if (rc < 0) return rc;
  found = rc == kOk;
  exact = found && pos_ == was;
  return kOk;
}

}  // namespace xbase
