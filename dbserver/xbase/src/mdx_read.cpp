// Reading an .mdx image: every tag's B-tree walked from its root block in
// tree order, every block and count checked against the bytes at hand; a
// block reached twice (a loop, or two tags sharing one) is damage.
#include <algorithm>
#include <vector>

#include "mdx_format.h"
#include "xbase/bytes.h"
#include "xbase/status.h"

namespace xbase {

namespace {

struct MdxWalk {
  const uint8_t* data;
  uint32_t pages;       // pages the header counts (all inside the file)
  size_t blockPages;
  std::vector<bool>& seen;
  const MdxTagHeader& h;
  std::vector<TagEntry>& out;

  bool claim(uint32_t page) {
    if (page < kMdxFirstPage || size_t(page) + blockPages > pages) return false;
    for (size_t i = 0; i < blockPages; ++i) {
      if (seen[page + i]) return false;
      seen[page + i] = true;
    }
    return true;
  }

  int block(uint32_t page, size_t depth) {
    if (depth > kMdxMaxDepth || !claim(page)) return kErrIndex;
    const uint8_t* p = data + size_t(page) * kMdxPage;
    uint32_t count = getLe32(p);
    if (count > h.keysPerBlock) return kErrIndex;
    const uint8_t* items = p + kMdxNodeHead;
    // A leaf has no pointer after its last item; an inner block has its
    // last child there.
    uint32_t last = getLe32(items + size_t(count) * h.itemLength);
    if (last == 0) {
      for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = items + size_t(i) * h.itemLength;
        int32_t recno = static_cast<int32_t>(getLe32(e));
        if (recno <= 0) return kErrIndex;
        out.push_back(TagEntry{mdxSortableKey(e + 4, h), recno});
      }
      return kOk;
    }
    // Every key under a child is at most (descending: at least) the child's key.
    for (uint32_t i = 0; i <= count; ++i) {
      const uint8_t* e = items + size_t(i) * h.itemLength;
      uint32_t child = getLe32(e);
      size_t before = out.size();
      int rc = block(child, depth + 1);
      if (rc != kOk) return rc;
      if (i < count && out.size() > before) {
        std::string sep = mdxSortableKey(e + 4, h);
        if (h.descending ? out.back().key < sep : out.back().key > sep) return kErrIndex;
      }
    }
    return kOk;
  }
};

}  // namespace

int mdxReadImage(const uint8_t* data, size_t size, MdxFileInfo& info, std::vector<MdxTagImage>& out,
                 std::vector<bool>* used) {
  out.clear();
  std::vector<MdxTagHeader> headers;
  int rc = mdxParseHeaders(data, size, info, headers);
  if (rc != kOk) return rc;
  const uint32_t pages = getLe32(data + 32);
  std::vector<bool> seen(pages, false);
  for (uint32_t i = 0; i < kMdxFirstPage; ++i) seen[i] = true;
  const size_t blockPages = info.blockPages;
  for (const MdxTagHeader& h : headers) {
    for (size_t i = 0; i < blockPages; ++i) {
      if (seen[h.headerPage + i]) return kErrIndex;  // two tags on one header block
      seen[h.headerPage + i] = true;
    }
  }
  for (MdxTagHeader& h : headers) {
    MdxTagImage tag;
    MdxWalk walk{data, pages, blockPages, seen, h, tag.entries};
    rc = walk.block(h.root, 0);
    // Entries run in tag order through the whole tree.
    auto before = [&h](const TagEntry& a, const TagEntry& b) { return h.descending ? entryLess(b, a) : entryLess(a, b); };
    if (rc == kOk && !std::is_sorted(tag.entries.begin(), tag.entries.end(), before)) rc = kErrIndex;
    if (rc != kOk) {
      out.clear();
      return rc;
    }
    tag.header = std::move(h);
    out.push_back(std::move(tag));
  }
  if (used) *used = std::move(seen);
  return kOk;
}

}  // namespace xbase
