// One tag's tree as a whole: reading every leaf under a root (with the
// checks that keep a damaged file from looping or reading astray) and
// writing changed leaves back with the interior levels above them.
#include <algorithm>

#include "cdx_format.h"
#include "xbase/status.h"

namespace xbase {

namespace {

struct TreeWalk {
  const CdxBlocks& blocks;
  int keyLength;
  uint8_t fill;
  std::vector<CdxLeaf>& leaves;
  std::vector<uint32_t>& interior;
  std::set<uint32_t> seen;

  int visit(uint32_t offset, int depth, bool isRoot) {
    if (depth > int(kCdxMaxDepth) || !seen.insert(offset).second) return kErrIndex;
    uint8_t block[kCdxNodeSize];
    int rc = blocks.read(offset, kCdxNodeSize, block);
    if (rc != kOk) return rc;
    CdxNode node;
    rc = cdxDecodeNode(block, keyLength, fill, node);
    if (rc != kOk) return rc;
    if (node.leaf()) {
      if (!isRoot && node.entries.empty()) return kErrIndex;
      CdxLeaf leaf;
      leaf.offset = offset;
      leaf.entries = std::move(node.entries);
      leaf.left = node.left;
      leaf.right = node.right;
      leaf.root = (node.attributes & kCdxRootNode) != 0;
      leaves.push_back(std::move(leaf));
      return kOk;
    }
    interior.push_back(offset);
    for (uint32_t child : node.children) {
      rc = visit(child, depth + 1, false);
      if (rc != kOk) return rc;
    }
    return kOk;
  }
};

int writeBlock(DiskFile& file, uint32_t offset, const uint8_t* block) {
  return file.writeAt(offset, block, kCdxNodeSize) == kOk ? kOk : kErrWrite;
}

bool fits(const CdxLeaf& leaf, int keyLength, uint8_t fill) {
  size_t n = leaf.entries.size();
  return cdxLeafFit(leaf.entries, 0, n, keyLength, fill) == n;
}

// Halves a leaf until every piece fits one node (the first piece keeps the
// leaf's node): half-full leaves leave room for later inserts.
void splitToFit(CdxLeaf&& leaf, int keyLength, uint8_t fill, std::vector<CdxLeaf>& out) {
  if (fits(leaf, keyLength, fill)) {
    out.push_back(std::move(leaf));
    return;
  }
  CdxLeaf high;
  high.dirty = true;
  auto mid = leaf.entries.begin() + static_cast<std::ptrdiff_t>(leaf.entries.size() / 2);
  high.entries.assign(std::make_move_iterator(mid), std::make_move_iterator(leaf.entries.end()));
  leaf.entries.erase(mid, leaf.entries.end());
  splitToFit(std::move(leaf), keyLength, fill, out);
  splitToFit(std::move(high), keyLength, fill, out);
}

// Splits the dirty leaves of [lo, end) into node-sized pieces, drops empty
// ones and merges a leaf that lost entries with its right neighbour when
// both fit one node; end becomes the end of the reshaped run. Answers
// whether the leaf layout changed.
bool reshapeLeaves(CdxSpace& space, int keyLength, uint8_t fill, std::vector<CdxLeaf>& leaves, size_t lo,
                   size_t& end) {
  // Most write-backs change leaves that still fit and lost nothing: then
  // the layout stays and no leaf moves.
  bool needed = leaves.empty();
  for (size_t i = lo; !needed && i < end; ++i) {
    const CdxLeaf& leaf = leaves[i];
    needed = leaf.dirty && (leaf.entries.empty() || leaf.shrunk || !fits(leaf, keyLength, fill));
  }
  if (!needed) return false;
  bool whole = lo == 0 && end == leaves.size();
  bool changed = false;
  std::vector<CdxLeaf> out;
  out.reserve(end - lo + 2);
  for (size_t i = lo; i < end; ++i) {
    CdxLeaf& leaf = leaves[i];
    if (!leaf.dirty) {
      out.push_back(std::move(leaf));
      continue;
    }
    if (leaf.entries.empty()) {
      if (leaf.offset != 0) space.give(leaf.offset);
      changed = true;
      continue;
    }
    size_t before = out.size();
    splitToFit(std::move(leaf), keyLength, fill, out);
    if (out.size() != before + 1) changed = true;
  }
  constexpr size_t kMaxLeafEntries = 488 / 3;
  for (size_t i = 0; i + 1 < out.size();) {
    CdxLeaf& a = out[i];
    CdxLeaf& b = out[i + 1];
    if ((a.shrunk || b.shrunk) && a.entries.size() + b.entries.size() <= kMaxLeafEntries) {
      CdxLeaf both = a;
      both.entries.insert(both.entries.end(), b.entries.begin(), b.entries.end());
      if (fits(both, keyLength, fill)) {
        both.dirty = true;
        both.shrunk = false;
        if (b.offset != 0) space.give(b.offset);
        a = std::move(both);
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        changed = true;
        continue;
      }
    }
    a.shrunk = false;
    ++i;
  }
  if (out.empty() && whole) {
    CdxLeaf empty;
    empty.dirty = true;
    out.push_back(std::move(empty));
    changed = true;
  }
  if (!out.empty()) out.back().shrunk = false;
  if (out.size() == end - lo) {
    std::move(out.begin(), out.end(), leaves.begin() + static_cast<std::ptrdiff_t>(lo));
  } else {
    auto first = leaves.begin() + static_cast<std::ptrdiff_t>(lo);
    leaves.erase(first, leaves.begin() + static_cast<std::ptrdiff_t>(end));
    leaves.insert(leaves.begin() + static_cast<std::ptrdiff_t>(lo), std::make_move_iterator(out.begin()),
                  std::make_move_iterator(out.end()));
  }
  end = lo + out.size();
  return changed;
}

// The children of one interior level: the leaves, or the nodes of the level
// below.
struct Children {
  const std::vector<CdxLeaf>& leaves;
  const CdxInterior& interior;
  size_t level = SIZE_MAX;  // of the nodes; SIZE_MAX: the leaves
  size_t size() const { return level == SIZE_MAX ? leaves.size() : interior.levels[level].size(); }
  uint32_t offset(size_t i) const { return level == SIZE_MAX ? leaves[i].offset : interior.levels[level][i]; }
  const CdxEntry& key(size_t i) const {
    static const CdxEntry none;
    if (level != SIZE_MAX) return interior.lastKeys[level][i];
    const CdxLeaf& leaf = leaves[i];
    return leaf.entries.empty() ? none : leaf.entries.back();
  }
};

// Lays the interior levels out over the leaves, rewriting only the nodes
// whose children are among [from, to) of the level below, or all from the
// first of them when the count of children changed (they shifted). A level
// whose count of nodes changes rewrites its last node too (its sibling link)
// and, when its root changes, every node. Answers the root offset.
int writeInterior(DiskFile& file, CdxSpace& space, int keyLength, const std::vector<CdxLeaf>& leaves,
                  CdxInterior& interior, size_t from, size_t to, bool countChanged, uint32_t& root) {
  size_t cap = cdxInteriorCapacity(keyLength);
  Children children{leaves, interior};
  uint8_t block[kCdxNodeSize];
  for (size_t level = 0;; ++level) {
    size_t n = children.size();
    size_t nodes = (n + cap - 1) / cap;
    if (interior.levels.size() <= level) {
      interior.levels.emplace_back();
      interior.lastKeys.emplace_back();
    }
    std::vector<uint32_t>& offsets = interior.levels[level];
    std::vector<CdxEntry>& lastKeys = interior.lastKeys[level];
    size_t oldNodes = offsets.size();
    size_t jFrom = std::min(from, n - 1) / cap;
    size_t jTo = countChanged ? nodes : std::min((std::max(to, from + 1) - 1) / cap + 1, nodes);
    if (nodes != oldNodes) {
      if (oldNodes > 0) jFrom = std::min(jFrom, oldNodes - 1);
      if (nodes == 1 || oldNodes <= 1) jFrom = 0;
      jTo = nodes;
    }
    for (size_t j = nodes; j < oldNodes; ++j) space.give(offsets[j]);
    offsets.resize(nodes);
    lastKeys.resize(nodes);
    for (size_t j = oldNodes; j < nodes; ++j) offsets[j] = space.take();
    for (size_t j = jFrom; j < jTo; ++j) {
      size_t at = j * cap, take = std::min(cap, n - at);
      CdxNode node;
      node.attributes = nodes == 1 ? kCdxRootNode : 0;
      node.left = j == 0 ? kCdxNone : offsets[j - 1];
      node.right = j + 1 == nodes ? kCdxNone : offsets[j + 1];
      node.entries.reserve(take);
      node.children.reserve(take);
      for (size_t i = at; i < at + take; ++i) {
        node.entries.push_back(children.key(i));
        node.children.push_back(children.offset(i));
      }
      cdxEncodeInterior(node, keyLength, block);
      int rc = writeBlock(file, offsets[j], block);
      if (rc != kOk) return rc;
      lastKeys[j] = node.entries.back();
    }
    if (nodes == 1) {
      for (size_t up = level + 1; up < interior.levels.size(); ++up)
        for (uint32_t off : interior.levels[up]) space.give(off);
      interior.levels.resize(level + 1);
      interior.lastKeys.resize(level + 1);
      root = offsets.front();
      break;
    }
    countChanged = nodes != oldNodes;
    from = jFrom;
    to = jTo;
    children.level = level;
  }
  interior.leafCount = leaves.size();
  interior.nodes.clear();
  for (const auto& level : interior.levels) interior.nodes.insert(interior.nodes.end(), level.begin(), level.end());
  return kOk;
}

void giveInterior(CdxSpace& space, CdxInterior& interior) {
  for (uint32_t off : interior.nodes) space.give(off);
  interior.clear();
}

}  // namespace

uint32_t CdxSpace::take() {
  if (!free_.empty()) {
    uint32_t off = *free_.begin();
    free_.erase(free_.begin());
    return off;
  }
  uint32_t off = static_cast<uint32_t>(end_);
  end_ += kCdxNodeSize;
  return off;
}

int cdxLoadTree(const CdxBlocks& blocks, uint32_t root, int keyLength, uint8_t fill, std::vector<CdxLeaf>& leaves,
                CdxInterior& interior) {
  leaves.clear();
  interior.clear();
  TreeWalk walk{blocks, keyLength, fill, leaves, interior.nodes, {}};
  int rc = walk.visit(root, 0, true);
  if (rc != kOk) return rc;
  // Entries must ascend through the whole tree.
  const CdxEntry* prev = nullptr;
  for (const CdxLeaf& leaf : leaves)
    for (const CdxEntry& e : leaf.entries) {
      if (prev && e < *prev) return kErrIndex;
      prev = &e;
    }
  return kOk;
}

int cdxWriteTree(DiskFile& file, CdxSpace& space, int keyLength, uint8_t fill, std::vector<CdxLeaf>& leaves,
                 CdxInterior& interior, bool interiorStale, const CdxChanged& changed, uint32_t& root) {
  size_t before = leaves.size();
  // The changed run, with the right neighbour a shrunk leaf may merge with.
  size_t lo = 0, end = 0;
  if (!changed.none() && before > 0) {
    lo = std::min(changed.lo, before - 1);
    end = std::min(std::max(changed.hi, lo) + 2, before);
  }
  bool reshaped = reshapeLeaves(space, keyLength, fill, leaves, lo, end);
  if (reshaped) interiorStale = true;
  // Leaves split or erased since the last write shifted the rest.
  bool countChanged = leaves.size() != interior.leafCount;
  bool single = leaves.size() == 1;
  // Sibling links and the root mark change only around the changed run.
  size_t linkFrom = lo == 0 || single ? 0 : lo - 1, linkTo = single ? 1 : std::min(end + 1, leaves.size());
  for (size_t i = linkFrom; i < linkTo; ++i)
    if (leaves[i].offset == 0) {
      leaves[i].offset = space.take();
      interiorStale = true;
    }
  for (size_t i = linkFrom; i < linkTo; ++i) {
    CdxLeaf& leaf = leaves[i];
    uint32_t left = i == 0 ? kCdxNone : leaves[i - 1].offset;
    uint32_t right = i + 1 == leaves.size() ? kCdxNone : leaves[i + 1].offset;
    if (leaf.left != left || leaf.right != right || leaf.root != single) leaf.dirty = true;
    leaf.left = left;
    leaf.right = right;
    leaf.root = single;
  }
  uint8_t block[kCdxNodeSize];
  for (size_t i = linkFrom; i < linkTo; ++i) {
    CdxLeaf& leaf = leaves[i];
    if (!leaf.dirty) continue;
    cdxEncodeLeaf(leaf.entries, 0, leaf.entries.size(), keyLength, fill, single ? kCdxRootNode : 0, leaf.left,
                  leaf.right, block);
    int rc = writeBlock(file, leaf.offset, block);
    if (rc != kOk) return rc;
    leaf.dirty = false;
  }
  if (single) {
    giveInterior(space, interior);
    root = leaves.front().offset;
    return kOk;
  }
  if (interior.levels.empty()) {
    // As read from a file (or none yet): laid out anew.
    giveInterior(space, interior);
    return writeInterior(file, space, keyLength, leaves, interior, 0, leaves.size(), true, root);
  }
  if (!interiorStale && !countChanged) return kOk;
  return writeInterior(file, space, keyLength, leaves, interior, lo, std::max(end, lo + 1), countChanged, root);
}

}  // namespace xbase
