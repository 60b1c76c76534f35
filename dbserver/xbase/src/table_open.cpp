// Opening and closing tables: the header and fields, the memo file and the
// production index beside the table, the open lock, and field look-up.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "xbase/file_lock.h"
#include "xbase/path_resolve.h"
#include "xbase/name_compare.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {

namespace {

// The bytes read at once from the start of a table on opening.
constexpr int64_t kHeaderRead = 4096;

// Types whose bytes are binary numbers: blank is all zeros.
bool blanksToZero(char type, uint8_t version) {
  if (type == 'I' || type == 'Y' || type == 'T' || type == '0') return true;
  if (versionBinaryMemo(version)) return type == 'M' || type == 'B' || type == 'G';
  return false;
}

}  // namespace

Table::~Table() { close(); }

int Table::open(Kit& kit, const std::string& path, std::unique_ptr<Table>& out) {
  out.reset();
  std::unique_ptr<Table> t(new Table(kit));
  int rc = t->openFile(path);
  if (rc != kOk) return rc;
  out = std::move(t);
  return kOk;
}

int Table::openFile(const std::string& given) {
  // The name as given mostly opens at once; else it is looked for in the
  // other cases (and one that is there but cannot be opened says so).
  std::string path = given;
  int64_t size = 0;
  if (file_.open(given, &size) != kOk) {
    if (resolveFileCase(given, path) != kOk) return kit_->fail(kErrOpen, "file not found: " + given);
    if (path == given || file_.open(path, &size) != kOk) return kit_->fail(kErrOpen, "cannot open file: " + path);
  }
  path_ = path;
  alias_ = baseName(path);
  for (char& c : alias_) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  exclusive_ = kit_->exclusive();
  int rc = exclusive_ ? lockRange(file_.fd(), 0, 0, !file_.readOnly(), kit_->lockAttempts())
                      : lockRange(file_.fd(), kOpenMarkLock, 1, false, kit_->lockAttempts());
  if (rc != kOk) {
    file_.close();
    return kit_->fail(rc == kLocked ? kLocked : kErrLock, "table in use by another user: " + path);
  }
  // Alone on the file its count is never read again: the size as it is now
  // that no other open can change it.  Shared, the size from the open
  // serves as well as a later one; the count is read again when needed.
  if (exclusive_ && file_.size(size) != kOk) {
    file_.close();
    return kit_->fail(kErrRead, "cannot read " + path_);
  }
  std::vector<uint8_t> start;
  rc = readHeader(size, start);
  if (rc == kOk) rc = openMemo();
  if (rc == kOk) rc = openProductionIndex();
  if (rc != kOk) {
    memo_.reset();
    indexes_.clear();
    file_.close();
    return rc;
  }
  // On the first record; its bytes mostly came in the read of the header.
  const size_t first = header_.headerLength;
  if (!selected_ && count_ > 0 && start.size() >= first + record_.size()) {
    std::memcpy(record_.data(), start.data() + first, record_.size());
    recno_ = 1;
    eof_ = bof_ = changed_ = false;
    return kOk;
  }
  top();
  return kOk;
}

int Table::readHeader(int64_t size, std::vector<uint8_t>& bytes) {
  // One read mostly holds the prologue, every descriptor and the first
  // record; a longer header is read again whole.
  bytes.resize(static_cast<size_t>(std::clamp<int64_t>(size, 0, kHeaderRead)));
  size_t got = 0;
  file_.readSome(0, bytes.data(), bytes.size(), got);
  bytes.resize(got);
  size_t need = dbfHeaderLengthNeeded(bytes.data(), got);
  if (need > got && static_cast<int64_t>(need) <= size) {
    bytes.resize(need);
    if (file_.readExact(0, bytes.data(), need) != kOk) bytes.clear();
  }
  std::string why;
  if (parseDbfHeader(bytes.data(), bytes.size(), size, header_, why) != kOk)
    return kit_->fail(kErrFormat, why + ": " + path_);
  fields_.clear();
  for (size_t i = 0; i < header_.fields.size(); ++i)
    fields_.emplace_back(*this, header_.fields[i], static_cast<int>(i + 1));
  record_.assign(header_.recordLength, ' ');
  int64_t whole = (size - header_.headerLength) / header_.recordLength;
  count_ = static_cast<int32_t>(std::min<int64_t>({whole, header_.recordCount, INT32_MAX}));
  return kOk;
}

int Table::openMemo() {
  bool any = std::any_of(header_.fields.begin(), header_.fields.end(),
                         [](const FieldDesc& f) { return f.type == 'M'; });
  if (!any) return kOk;
  uint8_t v = header_.version;
  bool fox = v == 0xF5 || v == 0xFB || versionBinaryMemo(v);
  MemoKind kind = fox ? MemoKind::FoxPro : (v == 0x8B || v == 0xCB) ? MemoKind::DBase4 : MemoKind::DBase3;
  std::string memoPath;
  if (findSibling(path_, fox ? "fpt" : "dbt", memoPath) != kOk)
    return kit_->fail(kErrOpen, "memo file not found for " + path_);
  auto memo = std::make_unique<MemoFile>();
  int rc = memo->open(memoPath, kind, file_.readOnly());
  if (rc != kOk) return kit_->fail(rc == kErrOpen ? kErrOpen : kErrMemo, "bad memo file: " + memoPath);
  memo_ = std::move(memo);
  return kOk;
}

int Table::openProductionIndex() {
  IndexDriver* driver = kit_->indexDriver();
  if (!driver || !driver->production() || !kit_->autoOpenIndexes()) return kOk;
  if ((header_.tableFlags & 0x01) == 0) return kOk;
  std::string indexPath;
  // A flagged index of another kind (or a lost one) leaves the table usable.
  if (findSibling(path_, driver->extension(), indexPath) != kOk) return kOk;
  return openIndex(indexPath);
}

int Table::close() {
  if (!file_.isOpen()) return kOk;
  int rc = flush();
  unlock();
  for (auto& idx : indexes_) {
    int r = idx->flush();
    if (rc == kOk) rc = r;
  }
  selected_ = nullptr;
  indexes_.clear();
  memo_.reset();
  file_.close();
  return rc;
}

Field* Table::field(int position) {
  return position >= 1 && position <= fieldCount() ? &fields_[static_cast<size_t>(position - 1)] : nullptr;
}
const Field* Table::field(int position) const {
  return position >= 1 && position <= fieldCount() ? &fields_[static_cast<size_t>(position - 1)] : nullptr;
}

int Table::fieldIndex(std::string_view name) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (sameNameNoCase(fields_[i].name(), name)) return static_cast<int>(i);
  return -1;
}

Field* Table::field(std::string_view name) {
  int i = fieldIndex(name);
  return i < 0 ? nullptr : &fields_[static_cast<size_t>(i)];
}
const Field* Table::field(std::string_view name) const {
  int i = fieldIndex(name);
  return i < 0 ? nullptr : &fields_[static_cast<size_t>(i)];
}

RecordView Table::currentView() const {
  return RecordView{this, record_.data(), record_.size(), eof_ ? 0 : recno_};
}

void Table::blank() {
  std::fill(record_.begin(), record_.end(), ' ');
  for (const auto& f : header_.fields)
    if (blanksToZero(f.type, header_.version))
      std::memset(record_.data() + f.offset, 0, static_cast<size_t>(f.length));
  changed_ = true;
}

}  // namespace xbase
