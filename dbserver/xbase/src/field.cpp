// Field values in the record buffer: reading as text, integer or logical,
// and assigning text, integers and logical letters by the field's type.
#include "xbase/field.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {

namespace {

bool isAssignable(char t) { return t == 'C' || t == 'D' || t == 'L' || t == 'N' || t == 'F'; }

int64_t readLong(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  int64_t v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    if (v > (INT64_MAX - 9) / 10) break;
    v = v * 10 + (s[i] - '0');
  }
  return neg ? -v : v;
}

}  // namespace

std::string_view Field::raw() const {
  const uint8_t* p = table_->recordBuffer() + desc_.offset;
  return std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(desc_.length));
}

std::string Field::text() const { return std::string(raw()); }

int64_t Field::asLong() const { return readLong(raw()); }

int32_t Field::asInt() const {
  int64_t v = asLong();
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

bool Field::asLogical() const {
  char c = raw().empty() ? ' ' : raw()[0];
  return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

int Field::assign(std::string_view text) {
  if (!isAssignable(desc_.type))
    return table_->kit().fail(kErrField, "field " + desc_.name + " cannot be assigned text");
  uint8_t* p = table_->recordBuffer() + desc_.offset;
  size_t len = static_cast<size_t>(desc_.length);
  std::memset(p, ' ', len);
  if (desc_.type == 'N' || desc_.type == 'F') {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    size_t n = text.size() < len ? text.size() : len;
    std::memcpy(p + (len - n), text.data(), n);
  } else {
    size_t n = text.size() < len ? text.size() : len;
    std::memcpy(p, text.data(), n);
  }
  table_->markChanged();
  return kOk;
}

int Field::assignLong(int64_t v) {
  char buf[64];
  if (desc_.type == 'N' || desc_.type == 'F') {
    int n = std::snprintf(buf, sizeof buf, "%*" PRId64, desc_.length - (desc_.decimals > 0 ? desc_.decimals + 1 : 0), v);
    if (desc_.decimals > 0) {
      buf[n++] = '.';
      for (int i = 0; i < desc_.decimals && n < 63; ++i) buf[n++] = '0';
      buf[n] = 0;
    }
    if (n > desc_.length) {
      std::memset(table_->recordBuffer() + desc_.offset, '*', static_cast<size_t>(desc_.length));
      table_->markChanged();
      return table_->kit().fail(kErrField, "value too wide for field " + desc_.name);
    }
    return assign(std::string_view(buf, static_cast<size_t>(n)));
  }
  if (desc_.type == 'C') {
    int n = std::snprintf(buf, sizeof buf, "%" PRId64, v);
    return assign(std::string_view(buf, static_cast<size_t>(n)));
  }
  return table_->kit().fail(kErrField, "field " + desc_.name + " cannot be assigned a number");
}

int Field::assignLogical(char letter) {
  if (desc_.type == 'C') return assign(std::string_view(&letter, 1));
  if (desc_.type != 'L')
    return table_->kit().fail(kErrField, "field " + desc_.name + " is not logical");
  char stored;
  switch (letter) {
    case 'T': case 't': case 'Y': case 'y': stored = 'T'; break;
    case 'F': case 'f': case 'N': case 'n': stored = 'F'; break;
    case ' ': case '?': stored = ' '; break;
    default: return table_->kit().fail(kErrField, "not a logical letter");
  }
  table_->recordBuffer()[desc_.offset] = static_cast<uint8_t>(stored);
  table_->markChanged();
  return kOk;
}

}  // namespace xbase
