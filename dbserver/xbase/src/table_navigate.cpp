// Navigation: top, bottom and skip in record order or in the order of the
// selected tag, seeking on the tag, the end and beginning states, and the
// tags of the open index files.
#include <algorithm>
#include <cctype>

#include "xbase/name_compare.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {

namespace {


}  // namespace

void Table::setEof() {
  blank();
  changed_ = false;
  recno_ = count_ + 1;
  eof_ = true;
  bof_ = count_ == 0;
}

void Table::setBof() { bof_ = true; }

int Table::readAtTag(IndexTag* tag, int status) {
  if (status < 0) return kit_->fail(status, "index navigation failed: " + tag->name());
  int32_t n = tag->recno();
  if (status == kEof || n == 0) {
    setEof();
    tagPositioned_ = false;
    return kEof;
  }
  if (n > count_) refreshCount();
  if (n < 1 || n > count_) return kit_->fail(kErrIndex, "index points past the table: " + tag->name());
  int rc = readRecord(n);
  if (rc != kOk) return rc;
  tagPositioned_ = true;
  return status;
}

int Table::positionTag(IndexTag* tag) {
  if (tagPositioned_) return kOk;
  int rc = tag->seekRecord(currentView());
  if (rc < 0) return kit_->fail(rc, "index navigation failed: " + tag->name());
  tagPositioned_ = true;
  return kOk;
}

int Table::goEnd(bool first) {
  int rc = flush();
  if (rc != kOk) return rc;
  cacheCount_ = 0;
  if (selected_) return readAtTag(selected_, first ? selected_->top() : selected_->bottom());
  refreshCount();
  if (count_ == 0) {
    setEof();
    return kEof;
  }
  return go(first ? 1 : count_);
}

int Table::top() { return goEnd(true); }

int Table::bottom() { return goEnd(false); }

int Table::skip(int32_t n) {
  int rc = flush();
  if (rc != kOk) return rc;
  if (n == 0) return kOk;
  if (selected_) {
    if (eof_) {
      if (n > 0) return kEof;
      rc = readAtTag(selected_, selected_->bottom());
      if (rc != kOk) return rc;
      ++n;
      if (n == 0) return kOk;
    } else {
      rc = positionTag(selected_);
      if (rc != kOk) return rc;
    }
    int32_t moved = 0;
    int st = selected_->skip(n, moved);
    if (st == kBof) {
      rc = readAtTag(selected_, kOk);
      bof_ = true;
      return rc == kOk ? kBof : rc;
    }
    return readAtTag(selected_, st);
  }
  if (eof_ && n > 0) return kEof;
  int64_t target = (eof_ ? static_cast<int64_t>(count_) + 1 : recno_) + static_cast<int64_t>(n);
  if (target < 1) {
    if (count_ == 0 && (refreshCount(), count_ == 0)) {
      setEof();
      return kBof;
    }
    rc = goRecord(1);
    bof_ = true;
    return rc == kOk ? kBof : rc;
  }
  if (target > count_) refreshCount();
  if (target > count_) {
    setEof();
    return kEof;
  }
  return goRecord(static_cast<int32_t>(target));
}

int Table::seek(std::string_view key) {
  int rc = flush();
  if (rc != kOk) return rc;
  if (!selected_) return kit_->fail(kErrTag, "no tag selected");
  return readAtTag(selected_, selected_->seek(key));
}

IndexTag* Table::tag(std::string_view name) {
  for (auto& f : indexes_)
    for (int i = 0; i < f->tagCount(); ++i)
      if (IndexTag* t = f->tag(i); t && sameNameNoCase(t->name(), name)) return t;
  return nullptr;
}

IndexTag* Table::tagFirst() {
  for (auto& f : indexes_)
    if (f->tagCount() > 0) return f->tag(0);
  return nullptr;
}

IndexTag* Table::tagNext(IndexTag* current) {
  bool seen = current == nullptr;
  for (auto& f : indexes_)
    for (int i = 0; i < f->tagCount(); ++i) {
      IndexTag* t = f->tag(i);
      if (seen) return t;
      if (t == current) seen = true;
    }
  return nullptr;
}

}  // namespace xbase
