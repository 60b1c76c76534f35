// Memo fields of the current record: reading the memo a field points to and
// writing a new memo for it.
#include <cstdio>
#include <cstring>

#include "xbase/bytes.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {

namespace {

int blockOf(const Field& f, bool binary, uint32_t& block) {
  std::string_view raw = f.raw();
  block = 0;
  if (binary) {
    if (raw.size() != 4) return kErrMemo;
    block = getLe32(reinterpret_cast<const uint8_t*>(raw.data()));
    return kOk;
  }
  uint64_t v = 0;
  for (char c : raw) {
    if (c == ' ' || c == '\0') continue;
    if (c < '0' || c > '9') return kErrMemo;
    v = v * 10 + static_cast<uint64_t>(c - '0');
    if (v > 0xFFFFFFFFu) return kErrMemo;
  }
  block = static_cast<uint32_t>(v);
  return kOk;
}

}  // namespace

int Table::memoText(const Field& f, std::string& out) const {
  out.clear();
  if (f.type() != 'M') return kit_->fail(kErrField, "not a memo field: " + f.name());
  if (!memo_) return kit_->fail(kErrMemo, "no memo file for " + path_);
  uint32_t block = 0;
  if (blockOf(f, versionBinaryMemo(header_.version), block) != kOk)
    return kit_->fail(kErrMemo, "bad memo pointer in field " + f.name());
  int rc = memo_->read(block, out);
  if (rc != kOk) return kit_->fail(kErrMemo, "memo block past the memo file: " + f.name());
  return kOk;
}

int Table::assignMemo(Field& f, std::string_view text) {
  if (f.type() != 'M') return kit_->fail(kErrField, "not a memo field: " + f.name());
  if (!memo_) return kit_->fail(kErrMemo, "no memo file for " + path_);
  if (readOnly()) return readOnlyError();
  uint32_t block = 0;
  int rc = memo_->write(text, block);
  if (rc != kOk) return kit_->fail(rc, "cannot write memo for field " + f.name());
  uint8_t* p = record_.data() + f.offset();
  if (versionBinaryMemo(header_.version)) {
    putLe32(p, block);
  } else if (block == 0) {
    std::memset(p, ' ', static_cast<size_t>(f.length()));
  } else {
    char buf[16];
    int n = std::snprintf(buf, sizeof buf, "%*u", f.length(), block);
    if (n != f.length()) return kit_->fail(kErrMemo, "memo block number too long for field " + f.name());
    std::memcpy(p, buf, static_cast<size_t>(f.length()));
  }
  changed_ = true;
  return kOk;
}

}  // namespace xbase
