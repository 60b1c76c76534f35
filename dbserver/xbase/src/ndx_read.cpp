// Reading an .ndx image: the B-tree walked from the root page in key order,
// every page and count checked against the bytes at hand, loops refused.
#include <algorithm>
#include <vector>

#include "ndx_format.h"
#include "xbase/bytes.h"
#include "xbase/status.h"

namespace xbase {

namespace {

struct NdxWalk {
  const uint8_t* data;
  size_t pagesInFile;
  const NdxHeader& h;
  std::vector<bool> seen;
  std::vector<TagEntry>& out;

  int page(uint32_t number, size_t depth) {
    if (depth > kNdxMaxDepth) return kErrIndex;
    if (number == 0 || number >= pagesInFile || number >= h.pages) return kErrIndex;
    if (seen[number]) return kErrIndex;  // a loop, or a page reached twice
    seen[number] = true;
    const uint8_t* p = data + size_t(number) * kNdxPage;
    uint32_t count = getLe16(p);
    if (count > h.keysPerPage) return kErrIndex;
    const uint8_t* first = p + 4;
    bool leaf = getLe32(first) == 0;
    if (leaf) {
      for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = first + size_t(i) * h.entrySize;
        if (getLe32(e) != 0) return kErrIndex;
        int32_t recno = static_cast<int32_t>(getLe32(e + 4));
        if (recno <= 0) return kErrIndex;
        out.push_back(TagEntry{ndxSortableKey(e + 8, h), recno});
      }
      return kOk;
    }
    // An inner page: count keys and count + 1 children.
    // Every key under a child is at most the child's key.
    for (uint32_t i = 0; i <= count; ++i) {
      const uint8_t* e = first + size_t(i) * h.entrySize;
      uint32_t child = getLe32(e);
      if (child == 0) return kErrIndex;
      size_t before = out.size();
      int rc = page(child, depth + 1);
      if (rc != kOk) return rc;
      if (i < count && out.size() > before && out.back().key > ndxSortableKey(e + 8, h)) return kErrIndex;
    }
    return kOk;
  }
};

}  // namespace

int ndxReadImage(const uint8_t* data, size_t size, NdxHeader& header, std::vector<TagEntry>& out) {
  out.clear();
  if (size < kNdxPage) return kErrIndex;
  int rc = ndxParseHeader(data, header);
  if (rc != kOk) return rc;
  size_t pagesInFile = size / kNdxPage;
  if (header.pages > pagesInFile) return kErrIndex;  // truncated
  NdxWalk walk{data, pagesInFile, header, std::vector<bool>(pagesInFile, false), out};
  rc = walk.page(header.root, 0);
  // Entries ascend through the whole tree (equal keys by record number).
  if (rc == kOk && !std::is_sorted(out.begin(), out.end(), entryLess)) rc = kErrIndex;
  if (rc != kOk) out.clear();
  return rc;
}

}  // namespace xbase
