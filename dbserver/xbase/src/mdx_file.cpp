// An open .mdx file: its tags held in memory as entry lists, read from the
// file when opened and whenever another open has changed it, and written
// back whole after changes (at unlock, flush and close).
#include <algorithm>
#include <cctype>
#include <set>

#include "mdx_format.h"
#include "whole_file_index.h"
#include "xbase/disk_file.h"
#include "xbase/index_mdx.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {

namespace {

class MdxTag : public EntryTag {
 public:
  MdxTag(EntryOwner& owner, TagSpec spec, const MdxTagHeader& header) : EntryTag(owner, std::move(spec)), h_(header) {}
  int keyLength() const override { return h_.keyLength; }
  std::string storedKey(std::string_view sortable) const override {
    std::string out(h_.keyLength, '\0');
    mdxStoredKey(sortable, h_, reinterpret_cast<uint8_t*>(out.data()));
    return out;
  }

 private:
  const MdxTagHeader& h_;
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

class MdxIndexFile : public WholeFileIndex {
 public:
  MdxIndexFile(Table& table, std::string path) : WholeFileIndex(table, std::move(path)) {}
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
      auto tag = std::make_unique<MdxTag>(*this, s, headers_.back());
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
    return write();
  }

  int tagCount() const override { return static_cast<int>(tags_.size()); }
  IndexTag* tag(int i) override { return i >= 0 && i < tagCount() ? tags_[size_t(i)].get() : nullptr; }

  int recordAppended(const RecordView& record) override {
    return upkeep([&](MdxTag& t) { return t.add(record); });
  }
  int recordChanged(const RecordView& before, const RecordView& after) override {
    return upkeep([&](MdxTag& t) { return t.change(before, after); });
  }
  int tableZapped() override {
    return upkeep([&](MdxTag& t) {
      t.clear();
      return kOk;
    });
  }
  int rebuild() override { return upkeep([&](MdxTag& t) { return t.build(table_); }); }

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
    std::vector<uint8_t> image;
    int rc = readWhole(image);
    if (rc != kOk) return rc;
    MdxFileInfo info;
    std::vector<MdxTagImage> read;
    rc = mdxReadImage(image.data(), image.size(), info, read);
    if (rc != kOk) return table_.kit().fail(kErrIndex, "index file damaged: " + path_);
    if (first) {
      info_ = info;
      headers_.reserve(read.size());
      for (MdxTagImage& r : read) {
        headers_.push_back(r.header);
        const MdxTagHeader& h = headers_.back();
        TagSpec spec{h.name, h.expression, h.filter, h.unique, h.descending};
        auto tag = std::make_unique<MdxTag>(*this, spec, h);
        tag->setStoredType(valueTypeOf(h.keyType));
        tags_.push_back(std::move(tag));
      }
    } else {
      bool same = read.size() == headers_.size();
      for (size_t i = 0; same && i < read.size(); ++i) {
        const MdxTagHeader& a = read[i].header;
        const MdxTagHeader& b = headers_[i];
        same = a.name == b.name && a.keyType == b.keyType && a.keyLength == b.keyLength &&
               a.descending == b.descending && a.unique == b.unique;
      }
      if (!same) return table_.kit().fail(kErrIndex, "index file replaced by another: " + path_);
    }
    for (size_t i = 0; i < read.size(); ++i) {
      tags_[i]->entries() = std::move(read[i].entries);
      tags_[i]->sortEntries();
    }
    return kOk;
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
