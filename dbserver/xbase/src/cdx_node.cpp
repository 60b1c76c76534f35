// Packing and unpacking of the 512-byte nodes of a compound index: leaves
// with bit-packed record numbers, duplicate-prefix and trailing-fill counts
// and the key remainders stored from the node's end downwards; interior
// nodes with whole keys, big-endian record numbers and child offsets.
#include <algorithm>
#include <bit>
#include <cstring>

#include "cdx_format.h"
#include "xbase/bytes.h"
#include "xbase/status.h"

namespace xbase {

namespace {

constexpr size_t kLeafHead = 24;
constexpr size_t kLeafSpace = kCdxNodeSize - kLeafHead;  // 488
constexpr size_t kInteriorHead = 12;
constexpr size_t kInteriorSpace = kCdxNodeSize - kInteriorHead;  // 500
constexpr int kMinEntryBytes = 3;

// Bit widths of one leaf: count fields sized for the key length, record
// numbers filling the rest of a whole number of bytes.
struct LeafWidths {
  int recBits = 0;
  int countBits = 0;
  int bytes = 0;
};

LeafWidths widthsFor(uint32_t maxRecno, int keyLength) {
  LeafWidths w;
  w.countBits = static_cast<int>(std::bit_width(static_cast<unsigned>(keyLength)));
  int need = std::max(1, static_cast<int>(std::bit_width(maxRecno)));
  w.bytes = std::max(kMinEntryBytes, (need + 2 * w.countBits + 7) / 8);
  w.recBits = std::min(32, w.bytes * 8 - 2 * w.countBits);
  return w;
}

size_t trailOf(const std::string& key, uint8_t fill) {
  size_t n = key.size();
  while (n > 0 && static_cast<uint8_t>(key[n - 1]) == fill) --n;
  return key.size() - n;
}

// Duplicate prefix against the previous key, limited to that key's stored
// part (what every reader keeps of it) and to what the trail leaves.
size_t dupOf(const std::string& prev, size_t prevTrail, const std::string& key, size_t trail) {
  size_t limit = std::min(prev.size() - prevTrail, key.size() - trail);
  size_t d = 0;
  while (d < limit && prev[d] == key[d]) ++d;
  return d;
}

uint32_t maskOf(int bits) { return bits >= 32 ? 0xFFFFFFFFu : (uint32_t(1) << bits) - 1; }

// Walks the entries of a leaf, handing each whole key (in a buffer reused
// from entry to entry) and its record number to emit(i, key, recno).
template <typename Emit>
int walkLeaf(const uint8_t* node, int keyLength, uint8_t fill, size_t count, Emit emit) {
  uint32_t recMask = getLe32(node + 14);
  int recBits = node[20];
  int dupBits = node[21];
  int trailBits = node[22];
  int bytes = node[23];
  if (bytes < 1 || bytes > 8 || recBits < 1 || recBits > 32 || dupBits < 1 || dupBits > 8 || trailBits < 1 ||
      trailBits > 8 || recBits + dupBits + trailBits > bytes * 8)
    return kErrIndex;
  if (recMask != maskOf(recBits) || node[18] != maskOf(dupBits) || node[19] != maskOf(trailBits)) return kErrIndex;
  if (count * static_cast<size_t>(bytes) > kLeafSpace) return kErrIndex;
  size_t keyEnd = kCdxNodeSize;                                    // remainders run down from here
  size_t floor = kLeafHead + count * static_cast<size_t>(bytes);   // and may not reach the entries
  size_t len = static_cast<size_t>(keyLength);
  std::string key(len, static_cast<char>(fill));
  for (size_t i = 0; i < count; ++i) {
    uint64_t v = 0;
    const uint8_t* e = node + kLeafHead + i * static_cast<size_t>(bytes);
    for (int b = bytes - 1; b >= 0; --b) v = (v << 8) | e[b];
    uint32_t recno = static_cast<uint32_t>(v & recMask);
    size_t dup = static_cast<size_t>((v >> recBits) & maskOf(dupBits));
    size_t trail = static_cast<size_t>((v >> (recBits + dupBits)) & maskOf(trailBits));
    if (dup + trail > len || (i == 0 && dup > 0)) return kErrIndex;
    size_t stored = len - dup - trail;
    if (stored > keyEnd - floor) return kErrIndex;
    keyEnd -= stored;
    // The first dup bytes are the previous key's.
    std::memcpy(key.data() + dup, node + keyEnd, stored);
    std::memset(key.data() + dup + stored, fill, trail);
    emit(i, key, recno);
  }
  return kOk;
}

int decodeLeaf(const uint8_t* node, int keyLength, uint8_t fill, size_t count, CdxNode& out) {
  out.entries.resize(count);
  return walkLeaf(node, keyLength, fill, count, [&](size_t i, const std::string& key, uint32_t recno) {
    out.entries[i].key = key;
    out.entries[i].recno = recno;
  });
}

// Hands each entry of an interior node to emit(i, key, recno, child).
template <typename Emit>
int walkInterior(const uint8_t* node, int keyLength, size_t count, Emit emit) {
  size_t width = static_cast<size_t>(keyLength) + 8;
  if (count == 0 || count * width > kInteriorSpace) return kErrIndex;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = node + kInteriorHead + i * width;
    emit(i, std::string_view(reinterpret_cast<const char*>(e), static_cast<size_t>(keyLength)),
         getBe32(e + keyLength), getBe32(e + keyLength + 4));
  }
  return kOk;
}

int decodeInterior(const uint8_t* node, int keyLength, size_t count, CdxNode& out) {
  out.entries.resize(count);
  out.children.resize(count);
  return walkInterior(node, keyLength, count, [&](size_t i, std::string_view key, uint32_t recno, uint32_t child) {
    out.entries[i].key.assign(key);
    out.entries[i].recno = recno;
    out.children[i] = child;
  });
}

}  // namespace

int cdxDecodeNode(const uint8_t* node, int keyLength, uint8_t fill, CdxNode& out) {
  out.attributes = getLe16(node);
  size_t count = getLe16(node + 2);
  out.left = getLe32(node + 4);
  out.right = getLe32(node + 8);
  out.entries.clear();
  out.children.clear();
  if (out.attributes > (kCdxRootNode | kCdxLeafNode)) return kErrIndex;
  if (out.leaf()) return decodeLeaf(node, keyLength, fill, count, out);
  return decodeInterior(node, keyLength, count, out);
}

int cdxDecodeFlat(const uint8_t* node, int keyLength, uint8_t fill, CdxFlatNode& out) {
  uint16_t attributes = getLe16(node);
  size_t count = getLe16(node + 2);
  out.leaf = (attributes & kCdxLeafNode) != 0;
  out.right = getLe32(node + 8);
  out.keyLength = static_cast<size_t>(keyLength);
  out.keys.clear();
  out.recnos.clear();
  out.children.clear();
  if (attributes > (kCdxRootNode | kCdxLeafNode)) return kErrIndex;
  out.keys.reserve(count * out.keyLength);
  out.recnos.reserve(count);
  if (out.leaf)
    return walkLeaf(node, keyLength, fill, count, [&](size_t, const std::string& key, uint32_t recno) {
      out.keys.append(key);
      out.recnos.push_back(recno);
    });
  out.children.reserve(count);
  return walkInterior(node, keyLength, count, [&](size_t, std::string_view key, uint32_t recno, uint32_t child) {
    out.keys.append(key);
    out.recnos.push_back(recno);
    out.children.push_back(child);
  });
}

size_t cdxLeafFit(const std::vector<CdxEntry>& entries, size_t first, size_t end, int keyLength, uint8_t fill) {
  uint32_t maxRecno = 0;
  size_t keyBytes = 0;
  size_t prevTrail = 0;
  for (size_t i = first; i < end; ++i) {
    const std::string& key = entries[i].key;
    size_t trail = trailOf(key, fill);
    size_t dup = i == first ? 0 : dupOf(entries[i - 1].key, prevTrail, key, trail);
    uint32_t m = std::max(maxRecno, entries[i].recno);
    size_t k = keyBytes + key.size() - dup - trail;
    size_t n = i - first + 1;
    if (n > 1 && n * static_cast<size_t>(widthsFor(m, keyLength).bytes) + k > kLeafSpace) return n - 1;
    maxRecno = m;
    keyBytes = k;
    prevTrail = trail;
  }
  return end - first;
}

void cdxEncodeLeaf(const std::vector<CdxEntry>& entries, size_t first, size_t end, int keyLength, uint8_t fill,
                   uint16_t attributes, uint32_t left, uint32_t right, uint8_t* node) {
  std::memset(node, 0, kCdxNodeSize);
  uint32_t maxRecno = 0;
  for (size_t i = first; i < end; ++i) maxRecno = std::max(maxRecno, entries[i].recno);
  LeafWidths w = widthsFor(maxRecno, keyLength);
  putLe16(node, static_cast<uint16_t>(attributes | kCdxLeafNode));
  putLe16(node + 2, static_cast<uint16_t>(end - first));
  putLe32(node + 4, left);
  putLe32(node + 8, right);
  putLe32(node + 14, maskOf(w.recBits));
  node[18] = static_cast<uint8_t>(maskOf(w.countBits));
  node[19] = static_cast<uint8_t>(maskOf(w.countBits));
  node[20] = static_cast<uint8_t>(w.recBits);
  node[21] = static_cast<uint8_t>(w.countBits);
  node[22] = static_cast<uint8_t>(w.countBits);
  node[23] = static_cast<uint8_t>(w.bytes);
  size_t keyEnd = kCdxNodeSize;
  size_t prevTrail = 0;
  for (size_t i = first; i < end; ++i) {
    const std::string& key = entries[i].key;
    size_t trail = trailOf(key, fill);
    size_t dup = i == first ? 0 : dupOf(entries[i - 1].key, prevTrail, key, trail);
    size_t stored = key.size() - dup - trail;
    keyEnd -= stored;
    std::memcpy(node + keyEnd, key.data() + dup, stored);
    uint64_t v = entries[i].recno | (uint64_t(dup) << w.recBits) | (uint64_t(trail) << (w.recBits + w.countBits));
    uint8_t* e = node + kLeafHead + (i - first) * static_cast<size_t>(w.bytes);
    for (int b = 0; b < w.bytes; ++b) e[b] = static_cast<uint8_t>(v >> (8 * b));
    prevTrail = trail;
  }
  size_t used = kLeafHead + (end - first) * static_cast<size_t>(w.bytes);
  putLe16(node + 12, static_cast<uint16_t>(keyEnd - used));
}

size_t cdxInteriorCapacity(int keyLength) { return kInteriorSpace / (static_cast<size_t>(keyLength) + 8); }

void cdxEncodeInterior(const CdxNode& n, int keyLength, uint8_t* node) {
  std::memset(node, 0, kCdxNodeSize);
  putLe16(node, static_cast<uint16_t>(n.attributes & kCdxRootNode));
  putLe16(node + 2, static_cast<uint16_t>(n.entries.size()));
  putLe32(node + 4, n.left);
  putLe32(node + 8, n.right);
  size_t width = static_cast<size_t>(keyLength) + 8;
  for (size_t i = 0; i < n.entries.size(); ++i) {
    uint8_t* e = node + kInteriorHead + i * width;
    std::memcpy(e, n.entries[i].key.data(), static_cast<size_t>(keyLength));
    putBe32(e + keyLength, n.entries[i].recno);
    putBe32(e + keyLength + 4, n.children[i]);
  }
}

int cdxReadBlock(const DiskFile& file, int64_t fileSize, uint32_t offset, uint32_t length, uint8_t* out) {
  if (offset % kCdxNodeSize != 0 || static_cast<int64_t>(offset) + length > fileSize) return kErrIndex;
  return file.readExact(offset, out, length) == kOk ? kOk : kErrIndex;
}

int CdxBlocks::read(uint32_t offset, uint32_t length, uint8_t* out) const {
  if (offset % kCdxNodeSize == 0 && static_cast<uint64_t>(offset) + length <= head.size()) {
    std::memcpy(out, head.data() + offset, length);
    return kOk;
  }
  return cdxReadBlock(file, size, offset, length, out);
}

}  // namespace xbase
