// A B-tree tag held as its ordered entry list: navigation, seeks and upkeep
// shared by the .ndx and .mdx kinds.
#include "btree_entries.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "xbase/bytes.h"
#include "xbase/date.h"
#include "xbase/disk_file.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {

bool entryLess(const TagEntry& a, const TagEntry& b) {
  int c = a.key.compare(b.key);
  return c < 0 || (c == 0 && a.recno < b.recno);
}

int EntryTag::parse(const Table& table) {
  int rc = expr_.parse(table, spec_.expression, spec_.filter);
  parsed_ = rc == kOk;
  return rc;
}

void EntryTag::sortEntries() {
  if (!std::is_sorted(entries_.begin(), entries_.end(), entryLess))
    std::sort(entries_.begin(), entries_.end(), entryLess);
}

size_t EntryTag::lowerBound(const TagEntry& e) const {
  return static_cast<size_t>(std::lower_bound(entries_.begin(), entries_.end(), e, entryLess) - entries_.begin());
}

bool EntryTag::currentIndex(size_t& index) const {
  if (!valid_) return false;
  index = lowerBound(pos_);
  return index < entries_.size() && entries_[index].key == pos_.key && entries_[index].recno == pos_.recno;
}

int EntryTag::place(size_t index) {
  if (index >= entries_.size()) return unplace();
  pos_ = entries_[index];
  posStored_ = storedKey(pos_.key);
  valid_ = true;
  return kOk;
}

int EntryTag::unplace() {
  valid_ = false;
  return kEof;
}

int EntryTag::top() {
  int rc = owner_.ensureCurrent();
  if (rc != kOk) return rc;
  if (entries_.empty()) return unplace();
  return place(spec_.descending ? entries_.size() - 1 : 0);
}

int EntryTag::bottom() {
  int rc = owner_.ensureCurrent();
  if (rc != kOk) return rc;
  if (entries_.empty()) return unplace();
  return place(spec_.descending ? 0 : entries_.size() - 1);
}

int EntryTag::skip(int32_t n, int32_t& moved) {
  moved = 0;
  int rc = owner_.ensureCurrent();
  if (rc != kOk) return rc;
  if (!valid_) return n > 0 ? kEof : (top() == kOk ? kBof : kEof);
  // When the entry went away (another open changed the file), the position
  // lies just before the entry that follows it.
  size_t at = 0;
  bool exact = currentIndex(at);
  if (!exact) at = lowerBound(pos_);
  int64_t steps = n < 0 ? -static_cast<int64_t>(n) : n;
  bool up = (n > 0) != spec_.descending;  // towards greater vector indexes
  int64_t cur = static_cast<int64_t>(at);
  int64_t last = static_cast<int64_t>(entries_.size()) - 1;
  int64_t target = up ? cur + steps - (exact ? 0 : 1) : cur - steps;
  int32_t sign = n > 0 ? 1 : -1;
  if (n == 0) return exact ? kOk : place(at);
  if (target < 0 || target > last) {
    int64_t taken = up ? last - cur + (exact ? 0 : 1) : cur;
    moved = sign * static_cast<int32_t>(taken);
    if (n > 0 || entries_.empty()) return unplace();
    place(static_cast<size_t>(up ? last : 0));
    return kBof;
  }
  moved = sign * static_cast<int32_t>(steps);
  place(static_cast<size_t>(target));
  return kOk;
}

int EntryTag::valueKey(const Value& v, std::string& out) const {
  if (v.type == ValueType::Text) {
    out = v.text;
    out.resize(static_cast<size_t>(keyLength()), ' ');
  } else {
    out = sortableDouble(v.number);
  }
  return kOk;
}

int EntryTag::recordKey(const RecordView& record, std::string& out) const {
  if (!parsed_) return kErrExprName;
  Value v;
  int rc = expr_.key(record, v);
  if (rc != kOk) return rc;
  return valueKey(v, out);
}

int EntryTag::seekKey(std::string_view text, std::string& key) const {
  ValueType type = keyType();
  if (type == ValueType::Text) {
    key.assign(text.substr(0, static_cast<size_t>(keyLength())));
    return kOk;
  }
  Value v;
  v.type = type;
  if (type == ValueType::Date) {
    int64_t days = 0;
    if (dateToDays(text, days) != kOk) return kErrParam;
    v.number = static_cast<double>(days);
  } else {
    std::string s(text);
    const char* begin = s.c_str();
    char* end = nullptr;
    errno = 0;
    v.number = std::strtod(begin, &end);
    if (end == begin || errno == ERANGE) return kErrParam;
    while (*end == ' ') ++end;
    if (*end != '\0') return kErrParam;
  }
  return valueKey(v, key);
}

int EntryTag::seek(std::string_view text) {
  int rc = owner_.ensureCurrent();
  if (rc != kOk) return rc;
  std::string key;
  rc = seekKey(text, key);
  if (rc != kOk) return rc;
  auto matches = [&](const TagEntry& e) { return e.key.compare(0, key.size(), key) == 0; };
  size_t lo = lowerBound(TagEntry{key, 0});
  if (!spec_.descending) {
    if (lo >= entries_.size()) return unplace();
    place(lo);
    return matches(entries_[lo]) ? kFound : kAfter;
  }
  // Descending (the whole order reversed): the first entry in tag order
  // with the key is the last matching one in the list, else the next smaller.
  // The matching entries run from lo on.
  auto from = entries_.begin() + static_cast<std::ptrdiff_t>(lo);
  size_t hi = static_cast<size_t>(std::partition_point(from, entries_.end(), matches) - entries_.begin());
  if (hi > lo) {
    place(hi - 1);
    return kFound;
  }
  if (lo == 0) return unplace();
  place(lo - 1);
  return kAfter;
}

int EntryTag::seekRecord(const RecordView& record) {
  int rc = owner_.ensureCurrent();
  if (rc != kOk) return rc;
  TagEntry e;
  rc = recordKey(record, e.key);
  if (rc != kOk) return rc;
  e.recno = record.recno;
  size_t at = lowerBound(e);
  if (at < entries_.size() && entries_[at].key == e.key && entries_[at].recno == e.recno) return place(at);
  if (spec_.descending) {
    if (at == 0) return unplace();
    place(at - 1);
    return kAfter;
  }
  if (at >= entries_.size()) return unplace();
  place(at);
  return kAfter;
}

int EntryTag::add(const RecordView& record) {
  if (!parsed_) return kErrExprName;
  int in = expr_.included(record);
  if (in <= 0) return in;
  TagEntry e;
  int rc = recordKey(record, e.key);
  if (rc != kOk) return rc;
  e.recno = record.recno;
  size_t at = lowerBound(e);
  if (spec_.unique) {
    size_t first = lowerBound(TagEntry{e.key, 0});
    if (first < entries_.size() && entries_[first].key == e.key) return kOk;
  }
  if (at < entries_.size() && entries_[at].key == e.key && entries_[at].recno == e.recno) return kOk;
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), std::move(e));
  owner_.markDirty();
  return kOk;
}

int EntryTag::remove(const RecordView& record) {
  if (!parsed_) return kErrExprName;
  TagEntry e;
  if (recordKey(record, e.key) != kOk) return kOk;
  e.recno = record.recno;
  size_t at = lowerBound(e);
  if (at < entries_.size() && entries_[at].key == e.key && entries_[at].recno == e.recno) {
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    owner_.markDirty();
  }
  return kOk;
}

int EntryTag::change(const RecordView& before, const RecordView& after) {
  if (!parsed_) return kErrExprName;
  std::string a, b;
  int inA = expr_.included(before), inB = expr_.included(after);
  if (inA == inB && recordKey(before, a) == kOk && recordKey(after, b) == kOk && a == b) return kOk;
  int rc = remove(before);
  if (rc != kOk) return rc;
  return add(after);
}

void EntryTag::clear() {
  if (!entries_.empty()) owner_.markDirty();
  entries_.clear();
  valid_ = false;
}

namespace {

// Positions of n keys of keyLen bytes each (one buffer) in key order, equal
// keys in position order. Sorted as (the 8 key bytes after the prefix all
// keys share, position), so that most comparisons stay inside the array
// being sorted rather than reaching into the keys.
std::vector<uint32_t> sortedPositions(const std::string& keys, size_t keyLen) {
  const size_t n = keyLen ? keys.size() / keyLen : 0;
  const char* base = keys.data();
  size_t common = keyLen;
  for (size_t i = 1; i < n && common > 0; ++i) {
    size_t c = 0;
    const char* b = base + i * keyLen;
    while (c < common && base[c] == b[c]) ++c;
    common = c;
  }
  struct Slot {
    uint64_t head;
    uint32_t at;
  };
  std::vector<Slot> slots(n);
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t b[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    for (size_t k = 0; k < 8 && common + k < keyLen; ++k) b[k] = static_cast<uint8_t>(base[size_t(i) * keyLen + common + k]);
    slots[i] = Slot{(uint64_t(getBe32(b)) << 32) | getBe32(b + 4), i};
  }
  const size_t rest = common + 8 < keyLen ? common + 8 : keyLen;
  std::sort(slots.begin(), slots.end(), [&](const Slot& a, const Slot& b) {
    if (a.head != b.head) return a.head < b.head;
    int c = std::memcmp(base + size_t(a.at) * keyLen + rest, base + size_t(b.at) * keyLen + rest, keyLen - rest);
    return c < 0 || (c == 0 && a.at < b.at);
  });
  std::vector<uint32_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = slots[i].at;
  return order;
}

}  // namespace

int EntryTag::gatherKeys(Table& table, size_t keyLen, std::string& keys, std::vector<int32_t>& recnos) const {
  int32_t count = table.recordCount();
  if (count <= 0) return kOk;
  // Whole runs of records straight from the table file (the table writes a
  // pending change before an index is built).
  DiskFile dbf;
  if (dbf.openReadOnly(table.path()) != kOk) return kErrOpen;
  const size_t length = table.header().recordLength;
  const int64_t first = table.header().headerLength;
  const size_t perRun = std::max<size_t>(1, (size_t(1) << 20) / std::max<size_t>(length, 1));
  keys.reserve(size_t(count) * keyLen);
  recnos.reserve(size_t(count));
  std::vector<uint8_t> run;
  std::string key;
  for (int32_t n = 1; n <= count;) {
    size_t take = std::min<size_t>(perRun, size_t(count - n) + 1);
    run.resize(take * length);
    if (dbf.readExact(first + int64_t(n - 1) * int64_t(length), run.data(), run.size()) != kOk) return kErrRead;
    for (size_t i = 0; i < take; ++i, ++n) {
      RecordView r{&table, run.data() + i * length, length, n};
      int in = expr_.included(r);
      if (in < 0) return in;
      if (in == 0) continue;
      int rc = recordKey(r, key);
      if (rc != kOk) return rc;
      key.resize(keyLen, ' ');
      keys.append(key);
      recnos.push_back(n);
    }
  }
  return kOk;
}

int EntryTag::build(Table& table) {
  if (!parsed_) return kErrExprName;
  entries_.clear();
  valid_ = false;
  owner_.markDirty();
  const size_t keyLen = static_cast<size_t>(keyType() == ValueType::Text ? keyLength() : 8);
  std::string keys;
  std::vector<int32_t> recnos;
  int rc = gatherKeys(table, keyLen, keys, recnos);
  if (rc != kOk) return rc;
  std::vector<uint32_t> order = sortedPositions(keys, keyLen);
  entries_.reserve(order.size());
  for (size_t j = 0; j < order.size(); ++j) {
    if (j + 16 < order.size()) __builtin_prefetch(keys.data() + size_t(order[j + 16]) * keyLen);
    uint32_t i = order[j];
    std::string_view k(keys.data() + size_t(i) * keyLen, keyLen);
    if (spec_.unique && !entries_.empty() && entries_.back().key == k) continue;
    entries_.push_back(TagEntry{std::string(k), recnos[i]});
  }
  return kOk;
}

}  // namespace xbase
