// The tag directory of a compound index: the compact index at the start of
// the file whose keys are the tag names and whose record numbers are the
// offsets of the tag headers, and the file's change counter in its header.
#include <algorithm>

#include "cdx_format.h"
#include "xbase/bytes.h"
#include "xbase/status.h"

namespace xbase {

int cdxReadDirectory(const CdxBlocks& blocks, std::vector<CdxDirectoryEntry>& out, uint32_t& version) {
  out.clear();
  uint8_t head[kCdxHeaderSize];
  int rc = blocks.read(0, kCdxHeaderSize, head);
  if (rc != kOk) return rc;
  CdxTagHeader h;
  rc = cdxDecodeHeader(head, h);
  if (rc != kOk) return rc;
  version = h.version;
  std::vector<CdxLeaf> leaves;
  CdxInterior interior;
  rc = cdxLoadTree(blocks, h.root, h.keyLength, ' ', leaves, interior);
  if (rc != kOk) return rc;
  for (const CdxLeaf& leaf : leaves)
    for (const CdxEntry& e : leaf.entries) {
      std::string name = e.key;
      while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
      if (name.empty() || e.recno < kCdxHeaderSize) return kErrIndex;
      out.push_back({name, e.recno});
    }
  return kOk;
}

int cdxWriteDirectory(DiskFile& file, CdxSpace& space, const std::vector<CdxDirectoryEntry>& tags, uint32_t version) {
  std::vector<CdxLeaf> leaves(1);
  for (const CdxDirectoryEntry& t : tags) {
    std::string key = t.name;
    key.resize(kCdxTagNameLength, ' ');
    leaves[0].entries.push_back({key, t.header});
  }
  std::sort(leaves[0].entries.begin(), leaves[0].entries.end());
  leaves[0].dirty = true;
  CdxInterior interior;
  CdxChanged changed;
  changed.all(leaves.size());
  uint32_t root = 0;
  int rc = cdxWriteTree(file, space, kCdxTagNameLength, ' ', leaves, interior, true, changed, root);
  if (rc != kOk) return rc;
  CdxTagHeader h;
  h.root = root;
  h.version = version;
  h.keyLength = kCdxTagNameLength;
  h.options = kCdxCompact | kCdxCompound | kCdxDirectory;
  uint8_t head[kCdxHeaderSize];
  cdxEncodeHeader(h, head);
  return file.writeAt(0, head, kCdxHeaderSize) == kOk ? kOk : kErrWrite;
}

int cdxWriteVersion(DiskFile& file, uint32_t version) {
  uint8_t b[4];
  putBe32(b, version);
  return file.writeAt(8, b, 4) == kOk ? kOk : kErrWrite;
}

int cdxReadVersion(const DiskFile& file, uint32_t& version) {
  uint8_t b[4];
  if (file.readExact(8, b, 4) != kOk) return kErrIndex;
  version = getBe32(b);
  return kOk;
}

}  // namespace xbase
