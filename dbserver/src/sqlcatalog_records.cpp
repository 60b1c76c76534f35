// Catalog records: keys, tag walks that step over deleted records, field
// texts, appends and deletion marks.
#include "sqlcatalog_records.h"

#include "xbase/status.h"

namespace dbserver {

std::string catalogPad(const std::string& text, size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

std::string catalogOwnerTableKey(const std::string& owner, const std::string& table) {
  return catalogPad(owner, kOwnerWidth) + catalogPad(table, kTableWidth);
}

std::string catalogOwner(const std::string& owner) { return owner.empty() ? kDefaultOwner : owner; }

std::string catalogText(const xbase::Table& t, const char* field) {
  const xbase::Field* f = t.field(field);
  if (!f) return {};
  std::string text = f->text();
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool catalogFieldIs(const TableState& s, const xbase::Table& t, const char* field, const std::string& text) {
  return s.names.compare(catalogText(t, field).c_str(), text.c_str()) == 0;
}

int catalogWalk(TableState& s, xbase::Table& t, const char* tagName, const std::string& key,
                const std::function<bool()>& visit) {
  xbase::IndexTag* tag = t.tag(tagName);
  if (!tag) {
    s.kit->fail(xbase::kErrTag, std::string("catalog tag ") + tagName + " missing in " + t.path());
    return kFailed;
  }
  t.select(tag);
  int rc = t.seek(key);
  if (rc == xbase::kAfter || rc == xbase::kEof) return 1;
  if (rc != xbase::kOk) return kFailed;
  // The walk is bounded by the records of the table: every step moves on.
  for (;;) {
    if (tag->key().substr(0, key.size()) != key) return 1;
    if (!t.deleted() && visit()) return 0;
    rc = t.skip(1);
    if (rc == xbase::kEof) return 1;
    if (rc != xbase::kOk) return kFailed;
  }
}

int catalogAppend(xbase::Table& t, const CatalogRecord& record, std::vector<int32_t>& appended) {
  const int32_t before = t.recordCount();
  if (t.appendStart() != xbase::kOk) return kFailed;
  for (const auto& [name, text] : record) {
    xbase::Field* f = t.field(name);
    if (!f || f->assign(text) != xbase::kOk) {
      t.discardChange();
      t.kit().fail(xbase::kErrField, std::string("catalog field ") + name + " not assigned in " + t.path());
      return kFailed;
    }
  }
  if (t.append() != xbase::kOk) {
    // A failed index upkeep leaves the record written: it is undone too.
    if (t.recordCount() > before) appended.push_back(before + 1);
    return kFailed;
  }
  appended.push_back(t.recno());
  return 0;
}

void catalogDelete(const TableState& s, xbase::Table& t, const std::vector<int32_t>& records) {
  for (int32_t n : records) {
    if (t.go(n) != xbase::kOk) continue;
    // The dBase III kind's tags have no filter and keep deleted records:
    // blanked, their entries leave the keys the look-ups seek, which would
    // otherwise step over every dropped table of a name again and again.
    if (s.kind == IndexKind::Ndx) t.blank();
    t.deleteRecord();
    t.write(n);
  }
}

int catalogWritable(TableState& s) {
  if (!s.catalogOpen()) {
    s.kit->fail(xbase::kErrOpen, "no database is open");
    return kFailed;
  }
  for (auto* t : {s.sqltable.get(), s.sqlcolmn.get(), s.sqlindex.get()}) {
    if (t && t->readOnly()) {
      s.kit->fail(xbase::kErrReadOnly,
                  t->readOnlyBecauseOfIndex() ? t->readOnlyReason() : "catalog opened read-only: " + t->path());
      return kFailed;
    }
  }
  return 0;
}

CatalogLock::CatalogLock(TableState& s, bool withIndexList) {
  for (auto* t : {s.sqltable.get(), s.sqlcolmn.get(), withIndexList ? s.sqlindex.get() : nullptr}) {
    if (!t) continue;
    held_.push_back(t);
    if (t->lockFile() != xbase::kOk || t->lockIndexes() != xbase::kOk) {
      result_ = kFailed;
      return;
    }
  }
}

CatalogLock::~CatalogLock() {
  for (xbase::Table* t : held_) t->unlock();
}

}  // namespace dbserver
