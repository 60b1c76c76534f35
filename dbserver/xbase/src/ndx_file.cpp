// An open .ndx file: its one tag kept in the file's pages, each change
// writing the pages it touches and, at its end, the header's root and page
// count. Pages a delete empties stay unused (the format keeps no list of
// free pages).
#include <algorithm>
#include <cctype>

#include "ndx_format.h"
#include "paged_index_file.h"
#include "xbase/bytes.h"
#include "xbase/disk_file.h"
#include "xbase/index_ndx.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {

namespace {

// The change mark in the header's unused bytes 20-21.
constexpr uint16_t kNdxChangeMark = 0xC4A7;

class NdxTag : public PagedTag {
 public:
  NdxTag(EntryOwner& owner, PageSource& pages, TagSpec spec, NdxHeader& header)
      : PagedTag(owner, pages, std::move(spec)), h_(header) {}
  int keyLength() const override { return h_.keyLength; }
  std::string storedKey(std::string_view sortable) const override {
    std::string out(h_.keyLength, '\0');
    ndxStoredKey(sortable, h_, reinterpret_cast<uint8_t*>(out.data()));
    return out;
  }
  std::string sortableKey(const uint8_t* stored) const override { return ndxSortableKey(stored, h_); }
  void attachHeader() {
    PageLayout l;
    l.pageBytes = kNdxPage;
    l.countBytes = 2;
    l.head = 4;
    l.entrySize = h_.entrySize;
    l.recnoAt = 4;
    l.keyAt = 8;
    l.keyLength = h_.keyLength;
    l.maxKeys = h_.keysPerPage;
    attach(&h_.root, l);
  }

 private:
  NdxHeader& h_;
};

// The tag of an .ndx file is named for the file: base name, upper case.
std::string tagNameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
  size_t dot = base.find_last_of('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return base;
}

class NdxIndexFile : public PagedIndexFile {
 public:
  NdxIndexFile(Table& table, std::string path) : PagedIndexFile(table, std::move(path)) {}
  ~NdxIndexFile() override {
    flush();
    unlock();
  }

  int openExisting() {
    int rc = openFile();
    if (rc != kOk) return rc;
    if (tag_->parse(table_) != kOk) {
      // Another program's function: the table core opens this again for
      // reading and turns the table read-only with this text.
      if (!table_.readOnly())
        return table_.kit().fail(kErrExprName, "index file " + path_ + " uses key expression \"" +
                                                   header_.expression + "\", which the kit cannot maintain (" +
                                                   table_.kit().errorText() + "): table opened read-only");
      table_.kit().clearError();
    } else if ((tag_->keyType() == ValueType::Text) != (header_.keyType == 0)) {
      return table_.kit().fail(kErrIndex, "index key type does not fit its expression: " + path_);
    }
    return kOk;
  }

  int createNew(const TagSpec& spec) {
    if (!spec.filter.empty() || spec.descending)
      return table_.kit().fail(kErrParam, "a dBase III index has no FOR filter and no descending order: " + path_);
    TagSpec s = spec;
    s.name = tagNameOf(path_);
    tag_ = std::make_unique<NdxTag>(*this, *this, s, header_);
    int rc = tag_->parse(table_);
    if (rc != kOk) return rc;
    bool numeric = tag_->keyType() != ValueType::Text;
    int length = numeric ? 8 : tag_->expressionLength();
    if (length < 1 || length > kNdxMaxKey)
      return table_.kit().fail(kErrParam, "a dBase III key must be 1 to 100 bytes: " + spec.expression);
    header_ = ndxLayout(length, numeric);
    header_.unique = spec.unique;
    header_.expression = spec.expression;
    if (file_.create(path_) != kOk) return table_.kit().fail(kErrCreate, "cannot create index " + path_);
    rc = tag_->build(table_);
    if (rc != kOk) return rc;
    return writeWhole();
  }

  int tagCount() const override { return 1; }
  IndexTag* tag(int i) override { return i == 0 ? tag_.get() : nullptr; }

  int recordAppended(const RecordView& record) override {
    return upkeep([&] { return tag_->insertRecord(record); });
  }
  int recordChanged(const RecordView& before, const RecordView& after) override {
    return upkeep([&] { return tag_->changeRecord(before, after); });
  }
  int tableZapped() override {
    return upkeep([&] {
      tag_->clear();
      return writeWhole();
    });
  }
  int rebuild() override {
    return upkeep([&] {
      int rc = tag_->build(table_);
      return rc == kOk ? writeWhole() : rc;
    });
  }

 private:
  template <typename Change>
  int upkeep(Change change) {
    int rc = beforeChange(tag_->maintained());
    if (rc != kOk) return rc;
    return change();
  }

  int load(bool first) override {
    NdxHeader h;
    std::vector<TagEntry> entries;
    int rc = ndxReadImage(image().data(), image().size(), h, entries);
    if (rc != kOk) return table_.kit().fail(kErrIndex, "index file damaged: " + path_);
    if (first) {
      header_ = h;
      TagSpec spec{tagNameOf(path_), h.expression, "", h.unique, false};
      tag_ = std::make_unique<NdxTag>(*this, *this, spec, header_);
      tag_->setStoredType(h.keyType == 0 ? ValueType::Text : ValueType::Number);
    } else if (h.keyLength != header_.keyLength || h.keyType != header_.keyType) {
      return table_.kit().fail(kErrIndex, "index file replaced by another: " + path_);
    }
    header_.root = h.root;
    header_.pages = h.pages;
    tag_->attachHeader();
    tag_->forget();
    // The entries were read only to check the tree; the pages hold them.
    tag_->entries().clear();
    tag_->entries().shrink_to_fit();
    return kOk;
  }

  void buildImage(std::vector<uint8_t>& image) override { ndxBuildImage(header_, tag_->entries(), image); }

  int readHeader() override {
    if (readInto(0, kHeaderWords) != kOk) return kErrIndex;
    const uint8_t* p = image().data();
    if (getLe16(p + 12) != header_.keyLength || getLe16(p + 16) != header_.keyType ||
        getLe16(p + 18) != header_.entrySize || getLe16(p + 14) != header_.keysPerPage)
      return table_.kit().fail(kErrIndex, "index file replaced by another: " + path_);
    header_.root = getLe32(p);
    header_.pages = getLe32(p + 4);
    return kOk;
  }
  int writeHeader(bool marked) override {
    uint8_t* p = image().data();
    putLe32(p, header_.root);
    putLe32(p + 4, header_.pages);
    putLe16(p + 20, marked ? kNdxChangeMark : 0);
    return file_.writeAt(0, p, kHeaderWords) == kOk ? kOk : kErrWrite;
  }
  bool changeMarked() const override {
    return getLe16(image().data() + 20) == kNdxChangeMark;
  }
  uint32_t firstPage() const override { return 1; }
  uint32_t pageLimit() const override { return header_.pages; }
  uint32_t pagesPerNode() const override { return 1; }
  int takePage(uint32_t& number) override {
    if (header_.pages == UINT32_MAX) return table_.kit().fail(kErrWrite, "index file full: " + path_);
    number = header_.pages++;
    return kOk;
  }
  void givePage(uint32_t) override {}

  static constexpr size_t kHeaderWords = 24;  // root, pages, layout, unique flag
  NdxHeader header_;
  std::unique_ptr<NdxTag> tag_;
};

}  // namespace

int NdxIndexDriver::create(Table& table, const std::string& path, const std::vector<TagSpec>& tags,
                           std::unique_ptr<IndexFile>& out) {
  if (tags.size() != 1) return table.kit().fail(kErrParam, "a dBase III index file holds one tag: " + path);
  auto f = std::make_unique<NdxIndexFile>(table, path);
  int rc = f->createNew(tags.front());
  if (rc != kOk) return rc;
  out = std::move(f);
  return kOk;
}

int NdxIndexDriver::open(Table& table, const std::string& path, std::unique_ptr<IndexFile>& out) {
  auto f = std::make_unique<NdxIndexFile>(table, path);
  int rc = f->openExisting();
  if (rc != kOk) return rc;
  out = std::move(f);
  return kOk;
}

}  // namespace xbase
