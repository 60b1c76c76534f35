// The in-memory index kind: tags as ordered sets of (key bytes, record
// number) kept in the driver, a marker file on disk for look-up and locks.
#include "xbase/index_memory.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>

#include "xbase/bytes.h"
#include "xbase/date.h"
#include "xbase/disk_file.h"
#include "xbase/file_lock.h"
#include "xbase/status.h"
#include "xbase/table.h"
#include "xbase/tag_expr.h"

namespace xbase {

namespace {

using Entry = std::pair<std::string, int32_t>;
using EntrySet = std::set<Entry>;

// Eight bytes that sort as unsigned bytes in the order of the doubles.
std::string orderedDouble(double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  bits = (bits >> 63) ? ~bits : bits | (uint64_t(1) << 63);
  uint8_t b[8];
  putBe32(b, static_cast<uint32_t>(bits >> 32));
  putBe32(b + 4, static_cast<uint32_t>(bits));
  return std::string(reinterpret_cast<char*>(b), 8);
}

std::string keyBytes(const Value& v) {
  return v.type == ValueType::Text ? v.text : orderedDouble(v.number);
}

}  // namespace

struct MemoryIndexStore {
  std::vector<TagSpec> specs;
  std::vector<EntrySet> entries;
};

namespace {

class MemoryTag : public IndexTag {
 public:
  MemoryTag(const TagSpec& spec, EntrySet& entries) : spec_(spec), entries_(entries) {}

  int parse(const Table& table) { return expr_.parse(table, spec_.expression, spec_.filter); }

  const std::string& name() const override { return spec_.name; }
  const std::string& expression() const override { return spec_.expression; }
  const std::string& filter() const override { return spec_.filter; }
  bool unique() const override { return spec_.unique; }
  bool descending() const override { return spec_.descending; }
  ValueType keyType() const override { return expr_.keyType(); }
  int keyLength() const override { return keyType() == ValueType::Text ? expr_.keyLength() : 8; }

  int top() override { return place(spec_.descending ? last() : first()); }
  int bottom() override { return place(spec_.descending ? first() : last()); }

  int skip(int32_t n, int32_t& moved) override {
    moved = 0;
    if (!valid_) return n > 0 ? kEof : (top() == kOk ? kBof : kEof);
    bool forward = (n > 0) != spec_.descending;
    int64_t steps = n < 0 ? -static_cast<int64_t>(n) : n;
    auto it = entries_.lower_bound(pos_);
    if (it == entries_.end() || *it != pos_) return kErrIndex;
    while (steps-- > 0) {
      if (forward) {
        ++it;
        if (it == entries_.end()) {
          valid_ = false;
          return kEof;
        }
      } else {
        if (it == entries_.begin()) {
          pos_ = *it;
          return kBof;
        }
        --it;
      }
      moved += n > 0 ? 1 : -1;
    }
    pos_ = *it;
    return kOk;
  }

  int seek(std::string_view text) override {
    std::string key;
    if (keyType() == ValueType::Text) {
      key.assign(text);
    } else {
      Value v;
      v.type = keyType();
      if (keyType() == ValueType::Number) {
        v.number = std::strtod(std::string(text).c_str(), nullptr);
      } else {
        int64_t days = 0;
        if (dateToDays(text, days) != kOk) return kErrParam;
        v.number = static_cast<double>(days);
      }
      key = keyBytes(v);
    }
    if (spec_.descending) {
      // Tag order runs down (equal keys by falling record number): the first
      // entry in that order with the key, else the next smaller key.
      for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->first.compare(0, key.size(), key) == 0) {
          place(*it);
          return kFound;
        }
        if (it->first < key) return place(*it) == kOk ? kAfter : kEof;
      }
      valid_ = false;
      return kEof;
    }
    auto it = entries_.lower_bound(Entry(key, 0));
    if (it == entries_.end()) {
      valid_ = false;
      return kEof;
    }
    place(*it);
    return it->first.compare(0, key.size(), key) == 0 ? kFound : kAfter;
  }

  int seekRecord(const RecordView& record) override {
    Value v;
    int rc = expr_.key(record, v);
    if (rc != kOk) return rc;
    Entry e(keyBytes(v), record.recno);
    auto it = entries_.lower_bound(e);
    if (it != entries_.end() && *it == e) return place(e);
    if (spec_.descending) {
      if (it == entries_.begin()) {
        valid_ = false;
        return kEof;
      }
      place(*std::prev(it));
      return kAfter;
    }
    if (it == entries_.end()) {
      valid_ = false;
      return kEof;
    }
    place(*it);
    return kAfter;
  }

  int32_t recno() const override { return valid_ ? pos_.second : 0; }
  std::string_view key() const override { return valid_ ? std::string_view(pos_.first) : std::string_view(); }

  // Upkeep.
  int add(const RecordView& r) {
    int in = expr_.included(r);
    if (in <= 0) return in;
    Value v;
    int rc = expr_.key(r, v);
    if (rc != kOk) return rc;
    std::string k = keyBytes(v);
    if (spec_.unique) {
      auto it = entries_.lower_bound(Entry(k, 0));
      if (it != entries_.end() && it->first == k) return kOk;
    }
    entries_.insert(Entry(k, r.recno));
    return kOk;
  }
  int remove(const RecordView& r) {
    Value v;
    if (expr_.key(r, v) != kOk) return kOk;
    entries_.erase(Entry(keyBytes(v), r.recno));
    return kOk;
  }
  void clear() {
    entries_.clear();
    valid_ = false;
  }

 private:
  const Entry* first() const { return entries_.empty() ? nullptr : &*entries_.begin(); }
  const Entry* last() const { return entries_.empty() ? nullptr : &*entries_.rbegin(); }
  int place(const Entry* e) {
    if (!e) {
      valid_ = false;
      return kEof;
    }
    return place(*e);
  }
  int place(const Entry& e) {
    pos_ = e;
    valid_ = true;
    return kOk;
  }

  TagSpec spec_;
  EntrySet& entries_;
  TagExpression expr_;
  Entry pos_;
  bool valid_ = false;
};

class MemoryIndexFile : public IndexFile {
 public:
  MemoryIndexFile(Table& table, std::string path, std::shared_ptr<MemoryIndexStore> store)
      : table_(table), path_(std::move(path)), store_(std::move(store)) {}

  int init() {
    int rc = marker_.open(path_);
    if (rc != kOk) return rc;
    for (size_t i = 0; i < store_->specs.size(); ++i) {
      auto t = std::make_unique<MemoryTag>(store_->specs[i], store_->entries[i]);
      rc = t->parse(table_);
      if (rc != kOk) return rc;
      tags_.push_back(std::move(t));
    }
    return kOk;
  }

  const std::string& path() const override { return path_; }
  int tagCount() const override { return static_cast<int>(tags_.size()); }
  IndexTag* tag(int i) override { return i >= 0 && i < tagCount() ? tags_[static_cast<size_t>(i)].get() : nullptr; }

  int recordAppended(const RecordView& r) override {
    for (auto& t : tags_) {
      int rc = t->add(r);
      if (rc < 0) return rc;
    }
    return kOk;
  }
  int recordChanged(const RecordView& before, const RecordView& after) override {
    for (auto& t : tags_) {
      t->remove(before);
      int rc = t->add(after);
      if (rc < 0) return rc;
    }
    return kOk;
  }
  int tableZapped() override {
    for (auto& t : tags_) t->clear();
    return kOk;
  }
  int rebuild() override {
    tableZapped();
    std::vector<uint8_t> image;
    int32_t count = table_.recordCount();
    for (int32_t n = 1; n <= count; ++n) {
      int rc = table_.recordImage(n, image);
      if (rc != kOk) return rc;
      RecordView r{&table_, image.data(), image.size(), n};
      rc = recordAppended(r);
      if (rc != kOk) return rc;
    }
    return kOk;
  }
  int flush() override { return kOk; }

  int lock(int attempts) override {
    if (locks_ > 0) {
      ++locks_;
      return kOk;
    }
    int rc = lockRange(marker_.fd(), kIndexLockStart, 1, !marker_.readOnly(), attempts);
    if (rc == kOk) locks_ = 1;
    return rc;
  }
  int unlock() override {
    if (locks_ == 0) return kOk;
    locks_ = 0;
    return unlockRange(marker_.fd(), kIndexLockStart, 1);
  }
  bool locked() const override { return locks_ > 0; }

 private:
  Table& table_;
  std::string path_;
  std::shared_ptr<MemoryIndexStore> store_;
  DiskFile marker_;
  std::vector<std::unique_ptr<MemoryTag>> tags_;
  int locks_ = 0;
};

}  // namespace

MemoryIndexDriver::~MemoryIndexDriver() = default;

int MemoryIndexDriver::create(Table& table, const std::string& path, const std::vector<TagSpec>& tags,
                              std::unique_ptr<IndexFile>& out) {
  if (tags.empty()) return kErrParam;
  {
    DiskFile marker;
    if (marker.create(path) != kOk) return kErrCreate;
    const char text[] = "memory index\n";
    if (marker.writeAt(0, text, sizeof text - 1) != kOk) return kErrWrite;
  }
  auto store = std::make_shared<MemoryIndexStore>();
  store->specs = tags;
  store->entries.resize(tags.size());
  auto f = std::make_unique<MemoryIndexFile>(table, path, store);
  int rc = f->init();
  if (rc == kOk) rc = f->rebuild();
  if (rc != kOk) return rc;
  stores_[path] = store;
  out = std::move(f);
  return kOk;
}

int MemoryIndexDriver::open(Table& table, const std::string& path, std::unique_ptr<IndexFile>& out) {
  auto it = stores_.find(path);
  if (it == stores_.end()) return kErrOpen;
  auto f = std::make_unique<MemoryIndexFile>(table, path, it->second);
  int rc = f->init();
  if (rc != kOk) return rc;
  out = std::move(f);
  return kOk;
}

}  // namespace xbase
