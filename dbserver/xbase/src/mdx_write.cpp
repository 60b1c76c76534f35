// Writing an .mdx image: the file header and tag table, one header block
// per tag, then each tag's entries packed into leaf blocks in tag order
// and inner levels whose keys are the last key under each child.
#include <cstring>
#include <ctime>

#include "block_groups.h"
#include "mdx_format.h"
#include "xbase/bytes.h"

namespace xbase {

namespace {

struct MdxChild {
  uint32_t page;
  const std::string* lastKey;  // last key below it in tag order; nullptr = none
};

class ImageWriter {
 public:
  ImageWriter(std::vector<uint8_t>& out, size_t blockPages) : out_(out), blockPages_(blockPages) {}
  uint8_t* newBlock(uint32_t& page) {
    page = static_cast<uint32_t>(out_.size() / kMdxPage);
    out_.resize(out_.size() + blockPages_ * kMdxPage, 0);
    return out_.data() + size_t(page) * kMdxPage;
  }

 private:
  std::vector<uint8_t>& out_;
  size_t blockPages_;
};

// Writes one tag's tree; answers the root page.
uint32_t writeTree(ImageWriter& w, const MdxTagHeader& h, const std::vector<TagEntry>& entries,
                   std::vector<uint8_t>& out) {
  const size_t n = entries.size();
  auto at = [&](size_t i) -> const TagEntry& { return h.descending ? entries[n - 1 - i] : entries[i]; };
  std::vector<MdxChild> level;
  size_t done = 0;
  do {
    uint32_t page = 0;
    w.newBlock(page);
    uint8_t* p = out.data() + size_t(page) * kMdxPage;
    size_t take = n - done < h.keysPerBlock ? n - done : h.keysPerBlock;
    putLe32(p, static_cast<uint32_t>(take));
    for (size_t i = 0; i < take; ++i) {
      uint8_t* e = p + kMdxNodeHead + i * h.itemLength;
      putLe32(e, static_cast<uint32_t>(at(done + i).recno));
      mdxStoredKey(at(done + i).key, h, e + 4);
    }
    level.push_back(MdxChild{page, take > 0 ? &at(done + take - 1).key : nullptr});
    done += take;
  } while (done < n);

  while (level.size() > 1) {
    std::vector<MdxChild> up;
    size_t next = 0;
    for (size_t g : blockGroups(level.size(), size_t(h.keysPerBlock) + 1)) {
      uint32_t page = 0;
      w.newBlock(page);
      uint8_t* p = out.data() + size_t(page) * kMdxPage;
      putLe32(p, static_cast<uint32_t>(g - 1));
      for (size_t i = 0; i < g; ++i) {
        const MdxChild& c = level[next + i];
        uint8_t* e = p + kMdxNodeHead + i * h.itemLength;
        putLe32(e, c.page);
        if (i + 1 < g && c.lastKey) mdxStoredKey(*c.lastKey, h, e + 4);
      }
      up.push_back(MdxChild{page, level[next + g - 1].lastKey});
      next += g;
    }
    level = std::move(up);
  }
  return level.front().page;
}

void putText(uint8_t* p, const std::string& s, size_t room) {
  std::memcpy(p, s.data(), s.size() < room ? s.size() : room - 1);
}

void today(uint8_t* out) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  out[0] = static_cast<uint8_t>(tm.tm_year % 256);
  out[1] = static_cast<uint8_t>(tm.tm_mon + 1);
  out[2] = static_cast<uint8_t>(tm.tm_mday);
}

void writeTagHeader(const MdxTagHeader& h, uint32_t pages, uint8_t* t) {
  putLe32(t, h.root);
  putLe32(t + 4, pages);
  t[8] = static_cast<uint8_t>((h.descending ? kMdxDescending : 0) | (h.unique ? kMdxUnique : 0));
  t[9] = static_cast<uint8_t>(h.keyType);
  putLe16(t + 12, h.keyLength);
  putLe16(t + 14, h.keysPerBlock);
  putLe16(t + 16, h.keyType == 'C' ? 0 : 1);
  putLe16(t + 18, h.itemLength);
  t[23] = h.unique ? 1 : 0;
  putText(t + kMdxExprOffset, h.expression, kMdxExprBytes);
  putText(t + kMdxFilterOffset, h.filter, kMdxExprBytes);
}

}  // namespace

void mdxBuildImage(const MdxFileInfo& info, const std::vector<MdxTagHeader*>& headers,
                   const std::vector<const std::vector<TagEntry>*>& entries, std::vector<uint8_t>& out) {
  out.assign(kMdxHeaderBytes, 0);
  ImageWriter w(out, info.blockPages);
  for (MdxTagHeader* h : headers) w.newBlock(h->headerPage);
  for (size_t i = 0; i < headers.size(); ++i) headers[i]->root = writeTree(w, *headers[i], *entries[i], out);
  const uint32_t pages = static_cast<uint32_t>(out.size() / kMdxPage);

  uint8_t* f = out.data();
  f[0] = 2;
  std::memcpy(f + 1, info.created, 3);
  if (f[1] == 0 && f[2] == 0) today(f + 1);
  putText(f + 4, info.tableName, 17);
  putLe16(f + 20, info.blockPages);
  putLe16(f + 22, static_cast<uint16_t>(info.blockPages * kMdxPage));
  f[24] = 1;  // production index
  f[25] = static_cast<uint8_t>(kMdxMaxTags + 1);
  f[26] = static_cast<uint8_t>(kMdxTagEntry);
  putLe16(f + 28, static_cast<uint16_t>(headers.size()));
  putLe32(f + 32, pages);
  today(f + 44);
  // The tag table, its threads forming a binary search tree by name
  // (1-based tag numbers, 0 = none) as dBase IV keeps them.
  for (size_t i = 0; i < headers.size(); ++i) {
    const MdxTagHeader& h = *headers[i];
    uint8_t* e = f + kMdxTagTable + i * kMdxTagEntry;
    putLe32(e, h.headerPage);
    putText(e + 4, h.name, kMdxTagName + 1);
    e[15] = 0x10;
    e[19] = 0x02;
    e[20] = static_cast<uint8_t>(h.keyType);
    if (i == 0) continue;
    size_t parent = 0;
    for (;;) {
      uint8_t* pe = f + kMdxTagTable + parent * kMdxTagEntry;
      uint8_t& link = h.name < headers[parent]->name ? pe[16] : pe[17];
      if (link == 0) {
        link = static_cast<uint8_t>(i + 1);
        e[18] = static_cast<uint8_t>(parent + 1);
        break;
      }
      parent = link - 1u;
    }
  }
  for (MdxTagHeader* h : headers) writeTagHeader(*h, pages, out.data() + size_t(h->headerPage) * kMdxPage);
}

}  // namespace xbase
