// Building compound index tags from the table: every record read once (in
// large blocks straight from the table file), its key computed for every
// tag, each tag's entries sorted and packed into full leaves.
#include <algorithm>
#include <cstring>

#include "cdx_index.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {

namespace {

constexpr size_t kBlockRecords = 4096;

// The keys of one tag as read, in record order: key bytes side by side
// (length bytes each) and their record numbers.
struct KeyList {
  size_t length = 0;
  std::string bytes;
  std::vector<uint32_t> recnos;
  size_t size() const { return recnos.size(); }
  const char* key(size_t i) const { return bytes.data() + i * length; }
};

// The entries of the list by (key, record number). The sort runs over eight
// key bytes past the prefix all keys share, falling back to the whole key
// and then the position (record order) only on a tie, and the entries are
// made in sorted order, so their keys lie in memory as the leaves use them.
std::vector<CdxEntry> sortedEntries(const KeyList& list) {
  size_t n = list.size();
  size_t len = list.length;
  size_t common = len;
  for (size_t i = 1; i < n && common > 0; ++i) {
    size_t c = 0;
    while (c < common && list.key(i)[c] == list.key(0)[c]) ++c;
    common = c;
  }
  struct SortKey {
    uint64_t prefix;
    uint32_t index;
  };
  std::vector<SortKey> keys(n);
  for (size_t i = 0; i < n; ++i) {
    uint64_t p = 0;
    for (size_t b = common; b < common + 8; ++b) p = (p << 8) | (b < len ? static_cast<uint8_t>(list.key(i)[b]) : 0);
    keys[i] = {p, static_cast<uint32_t>(i)};
  }
  std::sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    int c = std::memcmp(list.key(a.index), list.key(b.index), len);
    return c != 0 ? c < 0 : a.index < b.index;
  });
  std::vector<CdxEntry> out(n);
  for (size_t i = 0; i < n; ++i) {
    out[i].key.assign(list.key(keys[i].index), len);
    out[i].recno = list.recnos[keys[i].index];
  }
  return out;
}

}  // namespace

int CdxIndexFile::rebuild() {
  int rc = writable();
  if (rc != kOk) return rc;
  int32_t count = table_.recordCount();
  const DbfHeader& h = table_.header();
  size_t length = h.recordLength;
  DiskFile source;
  if (count > 0 && source.openReadOnly(table_.path()) != kOk) return kErrRead;
  std::vector<KeyList> lists(tags_.size());
  for (size_t t = 0; t < tags_.size(); ++t) {
    lists[t].length = static_cast<size_t>(tags_[t]->keyLength());
    lists[t].bytes.reserve(lists[t].length * static_cast<size_t>(count));
    lists[t].recnos.reserve(static_cast<size_t>(count));
  }
  CdxEntry e;
  std::vector<uint8_t> block;
  for (int32_t first = 1; first <= count;) {
    size_t n = std::min(kBlockRecords, static_cast<size_t>(count - first + 1));
    block.resize(n * length);
    int64_t at = static_cast<int64_t>(h.headerLength) + static_cast<int64_t>(first - 1) * static_cast<int64_t>(length);
    if (source.readExact(at, block.data(), block.size()) != kOk) return kErrRead;
    for (size_t i = 0; i < n; ++i) {
      RecordView r{&table_, block.data() + i * length, length, first + static_cast<int32_t>(i)};
      for (size_t t = 0; t < tags_.size(); ++t) {
        bool included = false;
        rc = tags_[t]->keyOf(r, e, included);
        if (rc != kOk) return rc;
        if (included) {
          lists[t].bytes.append(e.key);
          lists[t].recnos.push_back(e.recno);
        }
      }
    }
    first += static_cast<int32_t>(n);
  }
  for (size_t t = 0; t < tags_.size(); ++t) {
    std::vector<CdxEntry> list = sortedEntries(lists[t]);
    lists[t] = KeyList{};
    if (tags_[t]->unique()) {
      auto last = std::unique(list.begin(), list.end(),
                              [](const CdxEntry& a, const CdxEntry& b) { return a.key == b.key; });
      list.erase(last, list.end());
    }
    tags_[t]->replaceAll(std::move(list));
  }
  return flush();
}

}  // namespace xbase
