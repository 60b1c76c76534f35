// The .ndx header page and key forms: reading and writing the header's
// words, the layout for a key length, and stored keys to sortable ones.
#include <algorithm>
#include <cstring>

#include "ndx_format.h"
#include "xbase/bytes.h"
#include "xbase/status.h"

namespace xbase {

NdxHeader ndxLayout(int keyLength, bool numeric) {
  NdxHeader h;
  h.keyLength = static_cast<uint16_t>(keyLength);
  h.keyType = numeric ? 1 : 0;
  h.entrySize = static_cast<uint16_t>((keyLength + 8 + 3) / 4 * 4);
  // Count word, the entries and the last child pointer of an inner page.
  h.keysPerPage = static_cast<uint16_t>((kNdxPage - 8) / h.entrySize);
  return h;
}

int ndxParseHeader(const uint8_t* page, NdxHeader& out) {
  out.root = getLe32(page);
  out.pages = getLe32(page + 4);
  out.keyLength = getLe16(page + 12);
  out.keysPerPage = getLe16(page + 14);
  out.keyType = getLe16(page + 16);
  out.entrySize = getLe16(page + 18);
  out.unique = page[23] != 0;
  if (out.keyType > 1) return kErrIndex;
  if (out.keyLength == 0 || out.keyLength > kNdxMaxKey || (out.keyType == 1 && out.keyLength != 8)) return kErrIndex;
  if (out.entrySize < out.keyLength + 8u || out.entrySize > kNdxPage - 8) return kErrIndex;
  if (out.keysPerPage == 0 || 8u + size_t(out.keysPerPage) * out.entrySize > kNdxPage) return kErrIndex;
  const char* text = reinterpret_cast<const char*>(page + kNdxExprOffset);
  size_t n = 0;
  while (kNdxExprOffset + n < kNdxPage && text[n] != '\0') ++n;
  // Bytes after the terminating NUL are left over from other programs.
  std::string e(text, n);
  while (!e.empty() && e.back() == ' ') e.pop_back();
  out.expression = e;
  return kOk;
}

void ndxWriteHeader(const NdxHeader& h, uint8_t* page) {
  std::memset(page, 0, kNdxPage);
  putLe32(page, h.root);
  putLe32(page + 4, h.pages);
  putLe16(page + 12, h.keyLength);
  putLe16(page + 14, h.keysPerPage);
  putLe16(page + 16, h.keyType);
  putLe16(page + 18, h.entrySize);
  page[23] = h.unique ? 1 : 0;
  size_t n = std::min(h.expression.size(), kNdxPage - kNdxExprOffset - 1);
  std::memcpy(page + kNdxExprOffset, h.expression.data(), n);
}

std::string ndxSortableKey(const uint8_t* stored, const NdxHeader& h) {
  if (h.keyType == 0) return std::string(reinterpret_cast<const char*>(stored), h.keyLength);
  uint64_t bits = uint64_t(getLe32(stored)) | (uint64_t(getLe32(stored + 4)) << 32);
  double v = 0.0;
  std::memcpy(&v, &bits, sizeof v);
  return sortableDouble(v);
}

void ndxStoredKey(std::string_view sortable, const NdxHeader& h, uint8_t* out) {
  if (h.keyType == 0) {
    std::memset(out, ' ', h.keyLength);
    std::memcpy(out, sortable.data(), std::min<size_t>(sortable.size(), h.keyLength));
    return;
  }
  double v = doubleFromSortable(sortable);
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  putLe32(out, static_cast<uint32_t>(bits));
  putLe32(out + 4, static_cast<uint32_t>(bits >> 32));
}

}  // namespace xbase
