// The compound index driver and the open .cdx file: creating a file with
// its tag directory and tag headers, opening one (tags in the order of
// their headers, i.e. as created), the change counter that tells one open
// that another changed the file, write-back and the file lock.
#include <algorithm>
#include <cctype>
#include <set>

#include "cdx_index.h"
#include "xbase/file_lock.h"
#include "xbase/index_cdx.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {

CdxIndexFile::~CdxIndexFile() {
  bool pending = std::any_of(tags_.begin(), tags_.end(), [](const auto& t) { return t->dirty(); });
  if (pending && !disk_.readOnly()) flush();
  if (locked_) unlockRange(disk_.fd(), kIndexLockStart, 1);
}

int CdxIndexFile::fileSize(int64_t& out) const { return disk_.size(out) == kOk ? kOk : kErrRead; }

int CdxIndexFile::readBlock(uint32_t offset, uint32_t length, uint8_t* out) {
  return CdxBlocks{disk_, kCdxSizeUnasked, head_}.read(offset, length, out);
}

int CdxIndexFile::beginWrite() {
  int64_t size = 0;
  if (fileSize(size) != kOk) return kErrRead;
  space_.reset((size + kCdxNodeSize - 1) / kCdxNodeSize * kCdxNodeSize);
  return kOk;
}

int CdxIndexFile::openExisting() {
  int rc = table_.readOnly() ? disk_.openReadOnly(path_) : disk_.open(path_);
  if (rc != kOk) return rc;
  // The directory, the tag headers and the directory's node mostly lie in
  // the file's first blocks: those are read at once, for the open only.
  head_.resize(kOpenHead);
  size_t got = 0;
  if (disk_.readSome(0, head_.data(), head_.size(), got) != kOk) got = 0;
  head_.resize(got);
  rc = openTags();
  head_.clear();
  return rc;
}

int CdxIndexFile::openTags() {
  std::vector<CdxDirectoryEntry> dir;
  int rc = cdxReadDirectory(CdxBlocks{disk_, kCdxSizeUnasked, head_}, dir, version_);
  if (rc != kOk) return rc;
  std::sort(dir.begin(), dir.end(),
            [](const CdxDirectoryEntry& a, const CdxDirectoryEntry& b) { return a.header < b.header; });
  for (const CdxDirectoryEntry& d : dir) {
    auto t = std::make_unique<CdxTag>(*this, d.name, d.header);
    rc = t->open(table_);
    if (rc != kOk) return rc;
    tags_.push_back(std::move(t));
  }
  return kOk;
}

int CdxIndexFile::createNew(const std::vector<TagSpec>& specs) {
  if (specs.empty()) return kErrParam;
  std::set<std::string> names;
  for (const TagSpec& s : specs) {
    std::string upper = s.name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    bool blank = s.filter.find_first_not_of(' ') == std::string::npos;
    size_t pool = s.expression.size() + 1 + (blank ? 0 : s.filter.size()) + 1;
    if (upper.empty() || upper.size() > static_cast<size_t>(kCdxTagNameLength) || !names.insert(upper).second ||
        pool > kCdxHeaderSize - 512)
      return table_.kit().fail(kErrParam, "bad tag for " + path_ + ": " + s.name);
  }
  int rc = disk_.create(path_);
  if (rc != kOk) return rc;
  space_.reset(kCdxHeaderSize);
  std::vector<CdxDirectoryEntry> dir;
  for (const TagSpec& s : specs) {
    uint32_t header = static_cast<uint32_t>(space_.end());
    space_.reset(space_.end() + kCdxHeaderSize);
    auto t = std::make_unique<CdxTag>(*this, s.name, header);
    rc = t->init(table_, s);
    if (rc != kOk) return rc;
    dir.push_back({t->name(), header});
    tags_.push_back(std::move(t));
  }
  rc = cdxWriteDirectory(disk_, space_, dir, version_);
  uint8_t head[kCdxHeaderSize];
  for (size_t i = 0; rc == kOk && i < tags_.size(); ++i) {
    cdxEncodeHeader(tags_[i]->newHeader(), head);
    if (disk_.writeAt(tags_[i]->headerOffset(), head, kCdxHeaderSize) != kOk) rc = kErrWrite;
  }
  if (rc != kOk) return rc;
  return rebuild();
}

int CdxIndexFile::flush() {
  bool pending = std::any_of(tags_.begin(), tags_.end(), [](const auto& t) { return t->dirty(); });
  if (!pending) return kOk;
  int rc = writable();
  if (rc == kOk) rc = beginWrite();
  for (size_t i = 0; rc == kOk && i < tags_.size(); ++i) rc = tags_[i]->writeBack();
  if (rc != kOk) return rc;
  return cdxWriteVersion(disk_, ++version_);
}

int CdxIndexFile::refresh() {
  if (locked_ || std::any_of(tags_.begin(), tags_.end(), [](const auto& t) { return t->dirty(); })) return kOk;
  uint32_t v = 0;
  if (cdxReadVersion(disk_, v) != kOk) return kErrIndex;
  if (v == version_) return kOk;
  version_ = v;
  for (auto& t : tags_) {
    int rc = t->reload();
    if (rc != kOk) return rc;
  }
  return kOk;
}

int CdxIndexFile::lock(int attempts) {
  if (locked_) return kOk;
  int rc = lockRange(disk_.fd(), kIndexLockStart, 1, !disk_.readOnly(), attempts);
  if (rc != kOk) return rc;
  rc = refresh();  // what another open wrote before we got the lock
  locked_ = true;
  return rc;
}

int CdxIndexFile::unlock() {
  if (!locked_) return kOk;
  int rc = flush();
  int u = unlockRange(disk_.fd(), kIndexLockStart, 1);
  locked_ = false;
  return rc != kOk ? rc : u;
}

int CdxIndexDriver::create(Table& table, const std::string& path, const std::vector<TagSpec>& tags,
                           std::unique_ptr<IndexFile>& out) {
  auto f = std::make_unique<CdxIndexFile>(table, path);
  int rc = f->createNew(tags);
  if (rc != kOk) return rc;
  out = std::move(f);
  return kOk;
}

int CdxIndexDriver::open(Table& table, const std::string& path, std::unique_ptr<IndexFile>& out) {
  auto f = std::make_unique<CdxIndexFile>(table, path);
  int rc = f->openExisting();
  if (rc != kOk) return rc;
  out = std::move(f);
  return kOk;
}

}  // namespace xbase
