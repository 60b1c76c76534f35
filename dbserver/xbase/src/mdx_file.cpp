// An open .mdx file: its tags kept in the file's blocks, each change
// writing the blocks it touches and, at its end, the header words (page
// count, free-block chain, the tags' roots). Blocks a delete empties go on
// the free-block chain that starts at the file header's word 36 (each free
// block holds the next one's page in its second word) and are taken from
// it before the file grows.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

#include "mdx_format.h"
#include "paged_index_file.h"
#include "xbase/bytes.h"
#include "xbase/disk_file.h"
#include "xbase/index_mdx.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {

namespace {

// The change mark in the file header's unused byte 47.
constexpr uint8_t kMdxChangeMark = 0xA7;
constexpr size_t kMdxHeaderWords = 48;  // the file header up to the mark
constexpr size_t kMdxTagWords = 8;      // a tag header's root and page count
constexpr size_t kMdxFreeHead = 36;

class MdxTag : public PagedTag {
 public:
  MdxTag(EntryOwner& owner, PageSource& pages, TagSpec spec, MdxTagHeader& header)
      : PagedTag(owner, pages, std::move(spec)), h_(header) {}
  int keyLength() const override { return h_.keyLength; }
  std::string storedKey(std::string_view sortable) const override {
    std::string out(h_.keyLength, '\0');
    mdxStoredKey(sortable, h_, reinterpret_cast<uint8_t*>(out.data()));
    return out;
  }
  std::string sortableKey(const uint8_t* stored) const override { return mdxSortableKey(stored, h_); }
  void attachHeader(size_t blockBytes) {
    PageLayout l;
    l.pageBytes = blockBytes;
    l.countBytes = 4;
    l.head = kMdxNodeHead;
    l.entrySize = h_.itemLength;
    l.recnoAt = 0;
    l.keyAt = 4;
    l.keyLength = h_.keyLength;
    l.maxKeys = h_.keysPerBlock;
    l.leafByLastPointer = true;
    attach(&h_.root, l);
  }

 private:
  MdxTagHeader& h_;
};

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The table's base name, as the file header records it.
std::string tableNameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
  size_t dot = base.find_last_of('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  return upper(base);
}

char keyTypeOf(ValueType t) {
  switch (t) {
    case ValueType::Text: return 'C';
    case ValueType::Number: return 'N';
    case ValueType::Date: return 'D';
    default: return '?';
  }
}

ValueType valueTypeOf(char keyType) {
  return keyType == 'N' ? ValueType::Number : keyType == 'D' ? ValueType::Date : ValueType::Text;
}

class MdxIndexFile : public PagedIndexFile {
 public:
  MdxIndexFile(Table& table, std::string path) : PagedIndexFile(table, std::move(path)) {}
  ~MdxIndexFile() override {
    flush();
    unlock();
  }

  int openExisting() {
    int rc = openFile();
    if (rc != kOk) return rc;
    for (size_t i = 0; i < tags_.size(); ++i) {
      if (tags_[i]->parse(table_) != kOk) {
        // Another program's function: the table core opens this again for
        // reading and turns the table read-only with this text.
        if (!table_.readOnly())
          return table_.kit().fail(kErrExprName, "index file " + path_ + " tag " + headers_[i].name +
                                                     " uses an expression the kit cannot maintain (" +
                                                     table_.kit().errorText() + "): table opened read-only");
        table_.kit().clearError();
      } else if (keyTypeOf(tags_[i]->keyType()) != headers_[i].keyType) {
        return table_.kit().fail(kErrIndex, "index key type does not fit its expression: " + path_);
      }
    }
    return kOk;
  }

  int createNew(const std::vector<TagSpec>& specs) {
    if (specs.empty() || specs.size() > kMdxMaxTags)
      return table_.kit().fail(kErrParam, "a dBase IV index holds 1 to 47 tags: " + path_);
    std::set<std::string> names;
    headers_.reserve(specs.size());
    for (const TagSpec& spec : specs) {
      TagSpec s = spec;
      s.name = upper(spec.name);
      if (s.name.empty() || s.name.size() > kMdxTagName || !names.insert(s.name).second)
        return table_.kit().fail(kErrParam, "bad tag name for " + path_ + ": " + spec.name);
      if (s.expression.size() >= kMdxExprBytes || s.filter.size() >= kMdxExprBytes)
        return table_.kit().fail(kErrParam, "tag expression too long for " + path_ + ": " + spec.name);
      if (s.filter.find_first_not_of(' ') == std::string::npos) s.filter.clear();
      headers_.emplace_back();
      auto tag = std::make_unique<MdxTag>(*this, *this, s, headers_.back());
      int rc = tag->parse(table_);
      if (rc != kOk) return rc;
      char type = keyTypeOf(tag->keyType());
      int length = type == 'N' ? int(kMdxNumericKey) : type == 'D' ? int(kMdxDateKey) : tag->expressionLength();
      if (type == '?' || length < 1 || length > kMdxMaxKey)
        return table_.kit().fail(kErrParam, "a dBase IV key is character, numeric or date, 1 to 100 bytes: " +
                                                spec.expression);
      MdxTagHeader& h = headers_.back();
      h = mdxLayout(type, length, blockBytes());
      h.name = s.name;
      h.unique = s.unique;
      h.descending = s.descending;
      h.expression = s.expression;
      h.filter = s.filter;
      tags_.push_back(std::move(tag));
    }
    info_.tableName = tableNameOf(table_.path());
    if (file_.create(path_) != kOk) return table_.kit().fail(kErrCreate, "cannot create index " + path_);
    for (auto& t : tags_) {
      int rc = t->build(table_);
      if (rc != kOk) return rc;
    }
    return writeWhole();
  }

  int tagCount() const override { return static_cast<int>(tags_.size()); }
  IndexTag* tag(int i) override { return i >= 0 && i < tagCount() ? tags_[size_t(i)].get() : nullptr; }

  int recordAppended(const RecordView& record) override {
    return upkeep([&](MdxTag& t) { return t.insertRecord(record); });
  }
  int recordChanged(const RecordView& before, const RecordView& after) override {
    return upkeep([&](MdxTag& t) { return t.changeRecord(before, after); });
  }
  int tableZapped() override {
    int rc = upkeep([&](MdxTag& t) {
      t.clear();
      return kOk;
    });
    return rc == kOk ? writeWhole() : rc;
  }
  int rebuild() override {
    int rc = upkeep([&](MdxTag& t) { return t.build(table_); });
    return rc == kOk ? writeWhole() : rc;
  }

 private:
  size_t blockBytes() const { return size_t(info_.blockPages) * kMdxPage; }

  template <typename Change>
  int upkeep(Change change) {
    bool maintained = true;
    for (auto& t : tags_) maintained = maintained && t->maintained();
    int rc = beforeChange(maintained);
    if (rc != kOk) return rc;
    for (auto& t : tags_) {
      rc = change(*t);
      if (rc != kOk) return rc;
    }
    return kOk;
  }

  int load(bool first) override {
    MdxFileInfo info;
    std::vector<MdxTagImage> read;
    std::vector<bool> used;
    int rc = mdxReadImage(image().data(), image().size(), info, read, &used);
    if (rc != kOk) return table_.kit().fail(kErrIndex, "index file damaged: " + path_);
    if (first) {
      info_ = info;
      headers_.reserve(read.size());
      for (MdxTagImage& r : read) {
        headers_.push_back(r.header);
        MdxTagHeader& h = headers_.back();
        TagSpec spec{h.name, h.expression, h.filter, h.unique, h.descending};
        auto tag = std::make_unique<MdxTag>(*this, *this, spec, h);
        tag->setStoredType(valueTypeOf(h.keyType));
        tags_.push_back(std::move(tag));
      }
    } else if (!sameTags(read)) {
      return table_.kit().fail(kErrIndex, "index file replaced by another: " + path_);
    }
    for (size_t i = 0; i < read.size(); ++i) {
      headers_[i].headerPage = read[i].header.headerPage;
      headers_[i].root = read[i].header.root;
      tags_[i]->attachHeader(blockBytes());
      tags_[i]->forget();
      // The entries were read only to check the trees; the blocks hold them.
      tags_[i]->entries().clear();
      tags_[i]->entries().shrink_to_fit();
    }
    pages_ = getLe32(image().data() + 32);
    freeHead_ = getLe32(image().data() + kMdxFreeHead);
    if (!soundFreeChain(used)) {
      foreignHead_ = freeHead_;
      freeHead_ = 0;
    }
    return kOk;
  }

  // The free-block chain is taken only when every block on it lies in the
  // file, is held by no header or tree, is reached once and is empty as
  // this kit leaves freed blocks; another program's list is left alone
  // (its blocks stay unused).
  bool soundFreeChain(std::vector<bool>& used) const {
    const size_t per = info_.blockPages;
    size_t steps = 0;
    for (uint32_t at = getLe32(image().data() + kMdxFreeHead); at != 0; ++steps) {
      if (steps > used.size() || at < kMdxFirstPage || size_t(at) + per > used.size()) return false;
      for (size_t i = 0; i < per; ++i) {
        if (used[at + i]) return false;
        used[at + i] = true;
      }
      const uint8_t* p = image().data() + size_t(at) * kMdxPage;
      if (getLe32(p) != 0) return false;
      at = getLe32(p + 4);
    }
    return true;
  }

  bool sameTags(const std::vector<MdxTagImage>& read) const {
    bool same = read.size() == headers_.size();
    for (size_t i = 0; same && i < read.size(); ++i) {
      const MdxTagHeader& a = read[i].header;
      const MdxTagHeader& b = headers_[i];
      same = a.name == b.name && a.keyType == b.keyType && a.keyLength == b.keyLength &&
             a.descending == b.descending && a.unique == b.unique;
    }
    return same;
  }

  void buildImage(std::vector<uint8_t>& image) override {
    std::vector<MdxTagHeader*> headers;
    std::vector<const std::vector<TagEntry>*> entries;
    for (size_t i = 0; i < tags_.size(); ++i) {
      headers.push_back(&headers_[i]);
      entries.push_back(&tags_[i]->entries());
    }
    mdxBuildImage(info_, headers, entries, image);
  }

  int readHeader() override {
    if (readInto(0, kMdxHeaderWords) != kOk) return kErrIndex;
    const uint8_t* f = image().data();
    if (getLe16(f + 28) != headers_.size() || getLe16(f + 20) != info_.blockPages)
      return table_.kit().fail(kErrIndex, "index file replaced by another: " + path_);
    pages_ = getLe32(f + 32);
    // Until a change of ours replaces it, another program's list stays unused.
    freeHead_ = getLe32(f + kMdxFreeHead);
    if (freeHead_ == foreignHead_) freeHead_ = 0;
    for (MdxTagHeader& h : headers_) {
      int64_t at = int64_t(h.headerPage) * int64_t(kMdxPage);
      if (readInto(at, kMdxTagWords) != kOk) return kErrIndex;
      h.root = getLe32(image().data() + at);
    }
    return kOk;
  }
  int writeHeader(bool marked) override {
    uint8_t* f = image().data();
    putLe32(f + 32, pages_);
    putLe32(f + kMdxFreeHead, freeHead_);
    f[47] = marked ? kMdxChangeMark : 0;
    if (file_.writeAt(0, f, kMdxHeaderWords) != kOk) return kErrWrite;
    for (const MdxTagHeader& h : headers_) {
      uint8_t* t = f + size_t(h.headerPage) * kMdxPage;
      putLe32(t, h.root);
      putLe32(t + 4, pages_);
      if (file_.writeAt(int64_t(h.headerPage) * int64_t(kMdxPage), t, kMdxTagWords) != kOk) return kErrWrite;
    }
    return kOk;
  }
  bool changeMarked() const override { return image()[47] == kMdxChangeMark; }
  uint32_t firstPage() const override { return kMdxFirstPage; }
  uint32_t pageLimit() const override { return pages_; }
  uint32_t pagesPerNode() const override { return info_.blockPages; }
  int takePage(uint32_t& number) override {
    if (freeHead_ != 0) {
      uint8_t* p = nullptr;
      uint32_t at = freeHead_;
      int rc = page(at, p);
      if (rc != kOk) return rc;
      freeHead_ = getLe32(p + 4);
      number = at;
      return kOk;
    }
    if (uint64_t(pages_) + info_.blockPages > UINT32_MAX)
      return table_.kit().fail(kErrWrite, "index file full: " + path_);
    number = pages_;
    pages_ += info_.blockPages;
    return kOk;
  }
  void givePage(uint32_t number) override {
    uint8_t* p = nullptr;
    if (page(number, p) != kOk) return;
    std::memset(p, 0, blockBytes());
    putLe32(p + 4, freeHead_);
    if (writePage(number) == kOk) freeHead_ = number;
  }

  uint32_t pages_ = 0;
  uint32_t freeHead_ = 0;
  uint32_t foreignHead_ = 0;  // word 36 as found, when it was no chain of ours
  MdxFileInfo info_;
  std::vector<MdxTagHeader> headers_;  // reserved up front: the tags keep references
  std::vector<std::unique_ptr<MdxTag>> tags_;
};

}  // namespace

int MdxIndexDriver::create(Table& table, const std::string& path, const std::vector<TagSpec>& tags,
                           std::unique_ptr<IndexFile>& out) {
  auto f = std::make_unique<MdxIndexFile>(table, path);
  int rc = f->createNew(tags);
  if (rc != kOk) return rc;
  out = std::move(f);
  return kOk;
}

int MdxIndexDriver::open(Table& table, const std::string& path, std::unique_ptr<IndexFile>& out) {
  auto f = std::make_unique<MdxIndexFile>(table, path);
  int rc = f->openExisting();
  if (rc != kOk) return rc;
  out = std::move(f);
  return kOk;
}

}  // namespace xbase
