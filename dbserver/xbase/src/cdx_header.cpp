// The 1024-byte header of one compound index tag (also of the tag
// directory): root and free-list offsets, change counter, key length, option
// bits, order word and the pool holding the key and FOR expressions.
#include <algorithm>
#include <cstring>

#include "cdx_format.h"
#include "xbase/bytes.h"
#include "xbase/status.h"

namespace xbase {

namespace {

constexpr size_t kOrderAt = 502;
constexpr size_t kTotalPoolAt = 504;
constexpr size_t kForPoolAt = 506;
constexpr size_t kKeyPoolAt = 510;
constexpr size_t kPoolAt = 512;
constexpr size_t kPoolSize = kCdxHeaderSize - kPoolAt;

// Text of a pool slice up to its first NUL.
std::string poolText(const uint8_t* p, size_t n) {
  size_t len = 0;
  while (len < n && p[len] != 0) ++len;
  return std::string(reinterpret_cast<const char*>(p), len);
}

}  // namespace

int cdxDecodeHeader(const uint8_t* b, CdxTagHeader& out) {
  out.root = getLe32(b);
  out.freeList = getLe32(b + 4);
  out.version = getBe32(b + 8);
  out.keyLength = getLe16(b + 12);
  out.options = b[14];
  out.descending = getLe16(b + kOrderAt) != 0;
  if (out.keyLength < 1 || out.keyLength > kCdxMaxKey) return kErrIndex;
  if ((out.options & kCdxCompact) == 0) return kErrIndex;
  size_t keyPool = getLe16(b + kKeyPoolAt);
  size_t forPool = getLe16(b + kForPoolAt);
  if (keyPool > kPoolSize) keyPool = kPoolSize;
  out.expression = poolText(b + kPoolAt, keyPool);
  out.filter.clear();
  if ((out.options & kCdxHasFor) != 0 && forPool > 0) {
    if (keyPool + forPool > kPoolSize) return kErrIndex;
    out.filter = poolText(b + kPoolAt + keyPool, forPool);
  }
  return kOk;
}

void cdxEncodeHeader(const CdxTagHeader& h, uint8_t* b) {
  std::memset(b, 0, kCdxHeaderSize);
  putLe32(b, h.root);
  putLe32(b + 4, h.freeList);
  putBe32(b + 8, h.version);
  putLe16(b + 12, static_cast<uint16_t>(h.keyLength));
  b[14] = h.options;
  b[15] = 1;
  putLe16(b + kOrderAt, h.descending ? 1 : 0);
  // Each expression with its NUL; an absent FOR expression is one NUL.
  size_t keyPool = std::min(h.expression.size(), kPoolSize / 2 - 1) + 1;
  size_t forPool = std::min(h.filter.size(), kPoolSize - keyPool - 1) + 1;
  std::memcpy(b + kPoolAt, h.expression.data(), keyPool - 1);
  std::memcpy(b + kPoolAt + keyPool, h.filter.data(), forPool - 1);
  putLe16(b + kTotalPoolAt, static_cast<uint16_t>(keyPool));
  putLe16(b + kForPoolAt, static_cast<uint16_t>(forPool));
  putLe16(b + kKeyPoolAt, static_cast<uint16_t>(keyPool));
}

}  // namespace xbase
