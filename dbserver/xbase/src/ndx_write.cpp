// Writing an .ndx image: the entries packed into leaf pages in key order,
// then inner levels whose keys are the greatest key under each child.
#include <cstring>

#include "block_groups.h"
#include "ndx_format.h"
#include "xbase/bytes.h"

namespace xbase {

namespace {

// One written page as its parent sees it.
struct NdxChild {
  uint32_t page;
  const std::string* lastKey;  // greatest key below it; nullptr = none
};

uint8_t* newPage(std::vector<uint8_t>& out, uint32_t& number) {
  number = static_cast<uint32_t>(out.size() / kNdxPage);
  out.resize(out.size() + kNdxPage, 0);
  return out.data() + size_t(number) * kNdxPage;
}

}  // namespace

void ndxBuildImage(NdxHeader& h, const std::vector<TagEntry>& entries, std::vector<uint8_t>& out) {
  out.assign(kNdxPage, 0);
  std::vector<NdxChild> level;
  size_t perLeaf = h.keysPerPage;
  size_t at = 0;
  do {
    uint32_t number = 0;
    uint8_t* p = newPage(out, number);
    size_t n = entries.size() - at < perLeaf ? entries.size() - at : perLeaf;
    putLe16(p, static_cast<uint16_t>(n));
    for (size_t i = 0; i < n; ++i) {
      uint8_t* e = p + 4 + i * h.entrySize;
      putLe32(e + 4, static_cast<uint32_t>(entries[at + i].recno));
      ndxStoredKey(entries[at + i].key, h, e + 8);
    }
    level.push_back(NdxChild{number, n > 0 ? &entries[at + n - 1].key : nullptr});
    at += n;
  } while (at < entries.size());

  while (level.size() > 1) {
    std::vector<NdxChild> up;
    size_t next = 0;
    for (size_t g : blockGroups(level.size(), size_t(h.keysPerPage) + 1)) {
      uint32_t number = 0;
      uint8_t* p = newPage(out, number);
      putLe16(p, static_cast<uint16_t>(g - 1));
      for (size_t i = 0; i < g; ++i) {
        const NdxChild& c = level[next + i];
        uint8_t* e = p + 4 + i * h.entrySize;
        putLe32(e, c.page);
        if (i + 1 < g && c.lastKey) ndxStoredKey(*c.lastKey, h, e + 8);
      }
      up.push_back(NdxChild{number, level[next + g - 1].lastKey});
      next += g;
    }
    level = std::move(up);
  }
  h.root = level.front().page;
  h.pages = static_cast<uint32_t>(out.size() / kNdxPage);
  ndxWriteHeader(h, out.data());
}

}  // namespace xbase
