// Reading and writing the table header: prologue, field descriptors and
// their terminator, with every length and offset checked against the bytes.
#include "xbase/dbf_header.h"

#include <cstring>
#include <ctime>

#include "xbase/bytes.h"
#include "xbase/status.h"

namespace xbase {

bool isKnownVersion(uint8_t v) {
  switch (v) {
    case 0x02: case 0x03: case 0x30: case 0x31: case 0x32: case 0x43: case 0x63:
    case 0x83: case 0x8B: case 0xCB: case 0xF5: case 0xFB:
      return true;
    default:
      return false;
  }
}

bool versionHasMemo(uint8_t v) {
  return v == 0x83 || v == 0x8B || v == 0xCB || v == 0xF5 || v == 0xFB || v == 0x30 ||
         v == 0x31 || v == 0x32;
}

bool versionBinaryMemo(uint8_t v) { return v == 0x30 || v == 0x31 || v == 0x32; }

size_t dbfHeaderLengthNeeded(const uint8_t* prologue, size_t have) {
  if (have < kDbfPrologue) return 0;
  return getLe16(prologue + 8);
}

namespace {

int bad(std::string& error, const char* why) {
  error = why;
  return kErrFormat;
}

bool isNumericType(char t) { return t == 'N' || t == 'F'; }

}  // namespace

int parseDbfHeader(const uint8_t* b, size_t have, int64_t fileSize, DbfHeader& out,
                   std::string& error) {
  out = DbfHeader{};
  if (have < kDbfPrologue || fileSize < static_cast<int64_t>(kDbfPrologue))
    return bad(error, "truncated table header");
  out.version = b[0];
  if (!isKnownVersion(out.version)) return bad(error, "unknown table version");
  out.year = 1900 + b[1];
  out.month = b[2];
  out.day = b[3];
  out.recordCount = getLe32(b + 4);
  out.headerLength = getLe16(b + 8);
  out.recordLength = getLe16(b + 10);
  out.tableFlags = b[28];
  out.codePage = b[29];
  if (out.headerLength < kDbfPrologue + 1) return bad(error, "header length too small");
  if (out.headerLength > fileSize) return bad(error, "header length past the end of the file");
  if (have < out.headerLength) return bad(error, "truncated table header");

  size_t pos = kDbfPrologue;
  size_t sum = 0;
  bool ended = false;
  while (pos < out.headerLength) {
    uint8_t first = b[pos];
    if (first == 0x0D || first == 0x0A) {
      ended = true;
      break;
    }
    if (pos + kFieldDescSize > out.headerLength) break;
    const uint8_t* d = b + pos;
    FieldDesc f;
    size_t n = 0;
    while (n < 11 && d[n] != 0) ++n;
    f.name.assign(reinterpret_cast<const char*>(d), n);
    f.type = static_cast<char>(d[11]);
    f.length = d[16];
    f.decimals = d[17];
    f.flags = d[18];
    if (f.name.empty()) return bad(error, "field without a name");
    if (f.length == 0) return bad(error, "zero-length field");
    if (isNumericType(f.type) && f.length > kMaxNumericWidth)
      return bad(error, "numeric field wider than 20");
    if (f.type == 'M') {
      if (versionBinaryMemo(out.version) ? f.length != 4 : f.length > 10)
        return bad(error, "memo field of a bad length");
    }
    f.offset = static_cast<int>(1 + sum);
    sum += static_cast<size_t>(f.length);
    out.fields.push_back(std::move(f));
    pos += kFieldDescSize;
  }
  if (!ended) return bad(error, "field descriptors without an end");
  if (out.fields.empty()) return bad(error, "table without fields");
  if (out.recordLength < 1 + sum) return bad(error, "record length below the field lengths");
  return kOk;
}

void stampToday(DbfHeader& h) {
  std::time_t now = std::time(nullptr);
  std::tm tm {};
  localtime_r(&now, &tm);
  h.year = tm.tm_year + 1900;
  h.month = tm.tm_mon + 1;
  h.day = tm.tm_mday;
}

void encodeDbfPrologue(const DbfHeader& h, uint8_t out[kDbfPrologue]) {
  std::memset(out, 0, kDbfPrologue);
  out[0] = h.version;
  int yy = h.year - 1900;
  out[1] = static_cast<uint8_t>(yy < 0 ? 0 : yy > 255 ? 255 : yy);
  out[2] = static_cast<uint8_t>(h.month);
  out[3] = static_cast<uint8_t>(h.day);
  putLe32(out + 4, h.recordCount);
  putLe16(out + 8, h.headerLength);
  putLe16(out + 10, h.recordLength);
  out[28] = h.tableFlags;
  out[29] = h.codePage;
}

std::vector<uint8_t> encodeDbfHeader(DbfHeader& h) {
  bool fox = h.version == 0xF5 || versionBinaryMemo(h.version);
  size_t n = h.fields.size();
  size_t length = kDbfPrologue + n * kFieldDescSize + 1 +
                  (versionBinaryMemo(h.version) ? kFoxBacklinkSize : 0);
  int recordLength = 1;
  for (auto& f : h.fields) {
    f.offset = recordLength;
    recordLength += f.length;
  }
  h.headerLength = static_cast<uint16_t>(length);
  h.recordLength = static_cast<uint16_t>(recordLength);
  std::vector<uint8_t> out(length, 0);
  encodeDbfPrologue(h, out.data());
  for (size_t i = 0; i < n; ++i) {
    uint8_t* d = out.data() + kDbfPrologue + i * kFieldDescSize;
    const FieldDesc& f = h.fields[i];
    std::memcpy(d, f.name.data(), f.name.size() < 10 ? f.name.size() : 10);
    d[11] = static_cast<uint8_t>(f.type);
    if (fox) putLe32(d + 12, static_cast<uint32_t>(f.offset));
    d[16] = static_cast<uint8_t>(f.length);
    d[17] = static_cast<uint8_t>(f.decimals);
    d[18] = f.flags;
  }
  out[kDbfPrologue + n * kFieldDescSize] = 0x0D;
  return out;
}

}  // namespace xbase
