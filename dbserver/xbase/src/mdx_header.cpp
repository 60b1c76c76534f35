// The .mdx file header, tag table and tag header blocks: reading them with
// every value checked against the bytes at hand, and the layout of a tag
// for its key type and length.
#include <cstring>

#include "mdx_format.h"
#include "xbase/bytes.h"
#include "xbase/status.h"

namespace xbase {

MdxTagHeader mdxLayout(char keyType, int keyLength, size_t blockBytes) {
  MdxTagHeader h;
  h.keyType = keyType;
  h.keyLength = static_cast<uint16_t>(keyLength);
  h.itemLength = static_cast<uint16_t>((keyLength + 4 + 3) / 4 * 4);
  // Head, the items and the last child pointer of an inner block.
  h.keysPerBlock = static_cast<uint16_t>((blockBytes - kMdxNodeHead - 4) / h.itemLength);
  return h;
}

namespace {

// Text of at most max bytes up to its NUL, trailing blanks removed.
std::string textAt(const uint8_t* p, size_t max) {
  size_t n = 0;
  while (n < max && p[n] != 0) ++n;
  std::string s(reinterpret_cast<const char*>(p), n);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool keyFits(const MdxTagHeader& h, size_t blockBytes) {
  switch (h.keyType) {
    case 'C':
      if (h.keyLength == 0 || h.keyLength > kMdxMaxKey) return false;
      break;
    case 'N':
      if (h.keyLength != kMdxNumericKey) return false;
      break;
    case 'D':
      if (h.keyLength != kMdxDateKey) return false;
      break;
    default:
      return false;
  }
  if (h.itemLength < h.keyLength + 4u || h.itemLength > blockBytes) return false;
  return h.keysPerBlock > 0 && kMdxNodeHead + size_t(h.keysPerBlock) * h.itemLength + 4 <= blockBytes;
}

}  // namespace

int mdxParseHeaders(const uint8_t* data, size_t size, MdxFileInfo& info, std::vector<MdxTagHeader>& tags) {
  tags.clear();
  if (size < kMdxHeaderBytes) return kErrIndex;
  info.tableName = textAt(data + 4, 16);
  std::memcpy(info.created, data + 1, 3);
  info.blockPages = getLe16(data + 20);
  if (info.blockPages == 0 || info.blockPages > kMdxMaxBlockPages) return kErrIndex;
  const size_t blockBytes = size_t(info.blockPages) * kMdxPage;
  if (getLe16(data + 22) != blockBytes) return kErrIndex;
  if (data[26] != kMdxTagEntry) return kErrIndex;
  const size_t count = getLe16(data + 28);
  if (count > kMdxMaxTags || count > data[25]) return kErrIndex;
  const size_t pagesInFile = size / kMdxPage;
  const uint32_t pages = getLe32(data + 32);
  if (pages > pagesInFile || pages < kMdxFirstPage) return kErrIndex;  // truncated
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = data + kMdxTagTable + i * kMdxTagEntry;
    MdxTagHeader h;
    h.headerPage = getLe32(e);
    h.name = textAt(e + 4, kMdxTagName + 1);
    if (h.name.empty()) return kErrIndex;
    if (h.headerPage < kMdxFirstPage || size_t(h.headerPage) + info.blockPages > pages) return kErrIndex;
    const uint8_t* t = data + size_t(h.headerPage) * kMdxPage;
    h.root = getLe32(t);
    h.keyType = static_cast<char>(t[9]);
    h.keyLength = getLe16(t + 12);
    h.keysPerBlock = getLe16(t + 14);
    h.itemLength = getLe16(t + 18);
    h.descending = (t[8] & kMdxDescending) != 0;
    h.unique = (t[8] & kMdxUnique) != 0 || t[23] != 0;
    if (!keyFits(h, blockBytes)) return kErrIndex;
    if (static_cast<char>(e[20]) != h.keyType) return kErrIndex;
    h.expression = textAt(t + kMdxExprOffset, kMdxExprBytes);
    h.filter = textAt(t + kMdxFilterOffset, kMdxExprBytes);
    if (h.expression.empty()) return kErrIndex;
    tags.push_back(std::move(h));
  }
  return kOk;
}

}  // namespace xbase
