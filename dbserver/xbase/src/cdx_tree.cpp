// One tag's tree as a whole: reading every leaf under a root (with the
// checks that keep a damaged file from looping or reading astray) and
// writing changed leaves back with the interior levels above them.
#include <algorithm>

#include "cdx_format.h"
#include "xbase/status.h"

namespace xbase {

namespace {

constexpr int kMaxDepth = 24;

struct TreeWalk {
  const DiskFile& file;
  int64_t fileSize;
  int keyLength;
  uint8_t fill;
  std::vector<CdxLeaf>& leaves;
  std::vector<uint32_t>& interior;
  std::set<uint32_t> seen;

  int visit(uint32_t offset, int depth, bool isRoot) {
    if (depth > kMaxDepth || !seen.insert(offset).second) return kErrIndex;
    uint8_t block[kCdxNodeSize];
    int rc = cdxReadBlock(file, fileSize, offset, kCdxNodeSize, block);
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

// Splits dirty leaves into node-sized pieces, drops empty ones and merges a
// leaf that lost entries with its right neighbour when both fit one node;
// answers
// whether the leaf layout changed.
bool reshapeLeaves(CdxSpace& space, int keyLength, uint8_t fill, std::vector<CdxLeaf>& leaves) {
  // Most write-backs change leaves that still fit and lost nothing: then
  // the layout stays and no leaf moves.
  bool needed = false;
  for (const CdxLeaf& leaf : leaves)
    if (leaf.dirty && (leaf.entries.empty() || leaf.shrunk || !fits(leaf, keyLength, fill))) {
      needed = true;
      break;
    }
  if (!needed && !leaves.empty()) return false;
  bool changed = false;
  std::vector<CdxLeaf> out;
  out.reserve(leaves.size());
  for (CdxLeaf& leaf : leaves) {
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
  if (out.empty()) {
    CdxLeaf empty;
    empty.dirty = true;
    out.push_back(std::move(empty));
    changed = true;
  }
  out.back().shrunk = false;
  leaves = std::move(out);
  return changed;
}

// Builds the interior levels over the leaves; answers the root offset.
int writeInterior(DiskFile& file, CdxSpace& space, int keyLength, const std::vector<CdxLeaf>& leaves,
                  std::vector<uint32_t>& interior, uint32_t& root) {
  for (uint32_t off : interior) space.give(off);
  interior.clear();
  std::vector<CdxEntry> keys;
  std::vector<uint32_t> offsets;
  for (const CdxLeaf& leaf : leaves) {
    keys.push_back(leaf.entries.empty() ? CdxEntry{} : leaf.entries.back());
    offsets.push_back(leaf.offset);
  }
  size_t cap = cdxInteriorCapacity(keyLength);
  uint8_t block[kCdxNodeSize];
  while (offsets.size() > 1) {
    size_t n = offsets.size();
    size_t nodes = (n + cap - 1) / cap;
    std::vector<uint32_t> levelOffsets(nodes);
    for (auto& o : levelOffsets) o = space.take();
    std::vector<CdxEntry> upKeys;
    for (size_t i = 0, at = 0; i < nodes; ++i) {
      size_t take = n / nodes + (i < n % nodes ? 1 : 0);  // even shares
      CdxNode node;
      node.attributes = nodes == 1 ? kCdxRootNode : 0;
      node.left = i == 0 ? kCdxNone : levelOffsets[i - 1];
      node.right = i + 1 == nodes ? kCdxNone : levelOffsets[i + 1];
      node.entries.assign(keys.begin() + static_cast<std::ptrdiff_t>(at),
                          keys.begin() + static_cast<std::ptrdiff_t>(at + take));
      node.children.assign(offsets.begin() + static_cast<std::ptrdiff_t>(at),
                           offsets.begin() + static_cast<std::ptrdiff_t>(at + take));
      at += take;
      cdxEncodeInterior(node, keyLength, block);
      int rc = writeBlock(file, levelOffsets[i], block);
      if (rc != kOk) return rc;
      interior.push_back(levelOffsets[i]);
      upKeys.push_back(node.entries.back());
    }
    keys = std::move(upKeys);
    offsets = std::move(levelOffsets);
  }
  root = offsets.front();
  return kOk;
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

int cdxLoadTree(const DiskFile& file, int64_t fileSize, uint32_t root, int keyLength, uint8_t fill,
                std::vector<CdxLeaf>& leaves, std::vector<uint32_t>& interior) {
  leaves.clear();
  interior.clear();
  TreeWalk walk{file, fileSize, keyLength, fill, leaves, interior, {}};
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
                 std::vector<uint32_t>& interior, bool interiorStale, uint32_t& root) {
  bool reshaped = reshapeLeaves(space, keyLength, fill, leaves);
  if (reshaped) interiorStale = true;
  bool single = leaves.size() == 1;
  // The sibling links and the root mark change only with the layout (or a
  // leaf not yet given a node).
  bool relink = reshaped || leaves.empty();
  for (CdxLeaf& leaf : leaves)
    if (leaf.offset == 0) {
      leaf.offset = space.take();
      relink = true;
    }
  for (size_t i = 0; relink && i < leaves.size(); ++i) {
    CdxLeaf& leaf = leaves[i];
    uint32_t left = i == 0 ? kCdxNone : leaves[i - 1].offset;
    uint32_t right = i + 1 == leaves.size() ? kCdxNone : leaves[i + 1].offset;
    if (leaf.left != left || leaf.right != right || leaf.root != single) leaf.dirty = true;
    leaf.left = left;
    leaf.right = right;
    leaf.root = single;
  }
  uint8_t block[kCdxNodeSize];
  for (CdxLeaf& leaf : leaves) {
    if (!leaf.dirty) continue;
    cdxEncodeLeaf(leaf.entries, 0, leaf.entries.size(), keyLength, fill, single ? kCdxRootNode : 0, leaf.left,
                  leaf.right, block);
    int rc = writeBlock(file, leaf.offset, block);
    if (rc != kOk) return rc;
    leaf.dirty = false;
  }
  if (single) {
    for (uint32_t off : interior) space.give(off);
    interior.clear();
    root = leaves.front().offset;
    return kOk;
  }
  if (!interiorStale && !interior.empty()) return kOk;
  return writeInterior(file, space, keyLength, leaves, interior, root);
}

}  // namespace xbase
