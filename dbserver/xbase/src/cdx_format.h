// The on-disk pieces of a FoxPro compound index (.cdx): the 1024-byte tag
// header, the 512-byte leaf and interior nodes, the tag directory and the
// binary key forms, as decoded and encoded by the cdx_*.cpp files.
//
// File layout: the header of the tag directory at offset 0 (itself a
// compact index whose keys are the tag names and whose record numbers are
// the byte offsets of the tag headers), then tag headers and nodes, all
// addressed by byte offset. Words of headers and leaves are little-endian;
// record numbers and child offsets in interior nodes are big-endian.
#pragma once

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/disk_file.h"
#include "xbase/value.h"

namespace xbase {

inline constexpr uint32_t kCdxNodeSize = 512;
inline constexpr uint32_t kCdxHeaderSize = 1024;
inline constexpr int kCdxMaxKey = 240;
inline constexpr int kCdxTagNameLength = 10;
inline constexpr uint32_t kCdxNone = 0xFFFFFFFFu;  // no sibling node
// The deepest a node of a sound tree lies below its root; deeper is damage.
inline constexpr size_t kCdxMaxDepth = 24;

// Option bits of a tag header.
inline constexpr uint8_t kCdxUnique = 0x01;
inline constexpr uint8_t kCdxHasFor = 0x08;
inline constexpr uint8_t kCdxCompact = 0x20;
inline constexpr uint8_t kCdxCompound = 0x40;
inline constexpr uint8_t kCdxDirectory = 0x80;

// Node attribute bits.
inline constexpr uint16_t kCdxRootNode = 0x01;
inline constexpr uint16_t kCdxLeafNode = 0x02;

// One index entry: the whole key (key length bytes) and its record number
// (in the tag directory: the offset of the tag's header).
struct CdxEntry {
  std::string key;
  uint32_t recno = 0;
  bool operator<(const CdxEntry& o) const {
    int c = key.compare(o.key);
    return c != 0 ? c < 0 : recno < o.recno;
  }
  bool operator==(const CdxEntry& o) const { return recno == o.recno && key == o.key; }
};

struct CdxTagHeader {
  uint32_t root = 0;
  uint32_t freeList = 0;
  uint32_t version = 0;  // change counter (kept in the directory's header)
  int keyLength = 0;
  uint8_t options = 0;
  bool descending = false;
  std::string expression;
  std::string filter;
};

// Tag header (cdx_header.cpp).
int cdxDecodeHeader(const uint8_t* bytes, CdxTagHeader& out);
void cdxEncodeHeader(const CdxTagHeader& h, uint8_t* bytes);  // kCdxHeaderSize bytes

// Nodes (cdx_node.cpp). The fill byte is what trailing compression drops:
// a blank for character keys, 0 for numeric and date keys.
struct CdxNode {
  uint16_t attributes = 0;
  uint32_t left = kCdxNone;
  uint32_t right = kCdxNone;
  std::vector<CdxEntry> entries;
  std::vector<uint32_t> children;  // interior nodes: one per entry
  bool leaf() const { return (attributes & kCdxLeafNode) != 0; }
};
int cdxDecodeNode(const uint8_t* node, int keyLength, uint8_t fill, CdxNode& out);
// A node decoded for navigating along one path: the whole keys in one buffer
// (keyLength bytes each), their record numbers and, in interior nodes, the
// children; right is the next node of the same level.
struct CdxFlatNode {
  bool leaf = false;
  uint32_t right = kCdxNone;
  size_t keyLength = 0;
  std::string keys;
  std::vector<uint32_t> recnos;
  std::vector<uint32_t> children;
  size_t size() const { return recnos.size(); }
  std::string_view key(size_t i) const { return std::string_view(keys).substr(i * keyLength, keyLength); }
};
int cdxDecodeFlat(const uint8_t* node, int keyLength, uint8_t fill, CdxFlatNode& out);
// Number of entries from first that fit one leaf (at least one).
size_t cdxLeafFit(const std::vector<CdxEntry>& entries, size_t first, size_t end, int keyLength, uint8_t fill);
// Encodes entries [first, end) as a leaf; they must fit (cdxLeafFit).
void cdxEncodeLeaf(const std::vector<CdxEntry>& entries, size_t first, size_t end, int keyLength, uint8_t fill,
                   uint16_t attributes, uint32_t left, uint32_t right, uint8_t* node);
size_t cdxInteriorCapacity(int keyLength);
void cdxEncodeInterior(const CdxNode& n, int keyLength, uint8_t* node);

// Reads one node (or header) at a byte offset after checking that the
// offset is a whole node inside the file.
int cdxReadBlock(const DiskFile& file, int64_t fileSize, uint32_t offset, uint32_t length, uint8_t* out);
// Where the readers of whole trees take their blocks: the file of the
// given size (kCdxSizeUnasked: a block past the end fails as it reads
// short), through its first bytes when those were read at once.
inline constexpr int64_t kCdxSizeUnasked = INT64_MAX;
struct CdxBlocks {
  const DiskFile& file;
  int64_t size = kCdxSizeUnasked;
  std::string_view head;
  int read(uint32_t offset, uint32_t length, uint8_t* out) const;
};

// Every leaf of the tree under root, in key order (cdx_tree.cpp). Loops,
// shared children, nodes outside the file and trees deeper than any real
// index are errors.
struct CdxLeaf {
  uint32_t offset = 0;  // 0: not yet given a node
  std::vector<CdxEntry> entries;
  bool dirty = false;
  bool shrunk = false;  // lost entries: may merge with a neighbour
  // As last written: the sibling links and the root mark.
  uint32_t left = kCdxNone;
  uint32_t right = kCdxNone;
  bool root = false;
};

// A tree's interior nodes. As this kit lays them out, node j of a level
// holds children j*cap .. j*cap+cap-1 of the level below (the leaves under
// the lowest level), so that a change rewrites only the nodes above it.
// levels is empty while the nodes are as read from a file, whose shape may
// be any: they are laid out anew at the next write.
struct CdxInterior {
  std::vector<uint32_t> nodes;                  // every node, to give back
  std::vector<std::vector<uint32_t>> levels;    // offsets, lowest level first
  std::vector<std::vector<CdxEntry>> lastKeys;  // the last entry under each node
  size_t leafCount = 0;                         // leaves under them as last laid out
  void clear() {
    leafCount = 0;
    nodes.clear();
    levels.clear();
    lastKeys.clear();
  }
};

// The leaves changed since the last write-back: positions lo..hi (none
// while lo > hi), kept up to date as leaves are inserted and erased.
struct CdxChanged {
  size_t lo = SIZE_MAX;
  size_t hi = 0;
  bool none() const { return lo > hi; }
  void at(size_t i) {
    if (none()) hi = i;
    lo = std::min(lo, i);
    hi = std::max(hi, i);
  }
  void inserted(size_t i) {
    if (!none() && hi >= i) ++hi;
    at(i);
  }
  void erased(size_t i) {
    if (!none() && hi > i) --hi;
    at(i);
  }
  void all(size_t count) {
    lo = 0;
    hi = count == 0 ? 0 : count - 1;
  }
};

int cdxLoadTree(const CdxBlocks& blocks, uint32_t root, int keyLength, uint8_t fill,
                std::vector<CdxLeaf>& leaves, CdxInterior& interior);

// Node offsets of one file: reused free nodes first, then the end of file.
class CdxSpace {
 public:
  void reset(int64_t fileEnd) { end_ = fileEnd; }
  uint32_t take();
  void give(uint32_t offset) { free_.insert(offset); }
  int64_t end() const { return end_; }

 private:
  std::set<uint32_t> free_;
  int64_t end_ = 0;
};

// Writes the dirty leaves among the changed ones (splitting those that
// outgrew a node, dropping empty ones but the last, relinking their
// neighbours) and, when the leaf layout or a leaf's last entry changed
// (interiorStale), the interior nodes above them; answers the root's offset.
int cdxWriteTree(DiskFile& file, CdxSpace& space, int keyLength, uint8_t fill, std::vector<CdxLeaf>& leaves,
                 CdxInterior& interior, bool interiorStale, const CdxChanged& changed, uint32_t& root);

// Key forms (cdx_key.cpp).
uint8_t cdxFill(ValueType type);
std::string cdxKeyBytes(const Value& v, int keyLength);
// The key bytes a seek text stands for: character keys as given (cut to
// the key length; shorter means a prefix), numbers read as decimal text,
// dates as "CCYYMMDD". kErrParam when the text cannot be read.
int cdxSeekBytes(ValueType type, int keyLength, std::string_view text, std::string& out);

// Tag directory (cdx_directory.cpp): tag names (upper case, as stored) and
// the offsets of their headers, in the order of the directory (by name).
struct CdxDirectoryEntry {
  std::string name;
  uint32_t header = 0;
};
int cdxReadDirectory(const CdxBlocks& blocks, std::vector<CdxDirectoryEntry>& out, uint32_t& version);
// The directory's header and tree for the given entries, written at offset 0.
int cdxWriteDirectory(DiskFile& file, CdxSpace& space, const std::vector<CdxDirectoryEntry>& tags,
                      uint32_t version);
// Rewrites only the change counter of the directory's header.
int cdxWriteVersion(DiskFile& file, uint32_t version);
int cdxReadVersion(const DiskFile& file, uint32_t& version);

}  // namespace xbase
