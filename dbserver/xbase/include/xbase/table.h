// An open xBase table (.dbf): header and fields, the record buffer, record
// navigation in record or tag order, appends and writes with their index
// upkeep and locks, memo access, and the table's index files and tags.
//
// The record buffer holds the current record. Field assignments change the
// buffer; the change goes to disk with write(n), or by itself when the table
// moves to another record, flushes or closes (as xBase programs expect).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/dbf_header.h"
#include "xbase/disk_file.h"
#include "xbase/field.h"
#include "xbase/index.h"
#include "xbase/kit.h"
#include "xbase/memo.h"
#include "xbase/record_view.h"

namespace xbase {

struct FieldSpec {
  std::string name;  // up to 10 characters, stored upper case
  char type = 'C';   // C, D, F, N, L, M
  int length = 0;    // D 8, L 1, M 10 (set for them when 0)
  int decimals = 0;
};

class Table {
 public:
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Opens a table by path (found as given, in lower or in upper case). A
  // file that may not be written opens read-only. Answers 0 with out set,
  // or the error (also left in the kit).
  static int open(Kit& kit, const std::string& path, std::unique_ptr<Table>& out);
  // Creates a table (replacing a file of that name) with its memo file when
  // a field is "M" and its index files for the tags (through the kit's
  // index driver), and leaves it open.
  static int create(Kit& kit, const std::string& path, const std::vector<FieldSpec>& fields,
                    const std::vector<TagSpec>& tags, std::unique_ptr<Table>& out);

  // Writes a pending change, releases every lock and closes the files.
  int close();

  Kit& kit() const { return *kit_; }
  const std::string& path() const { return path_; }
  const std::string& alias() const { return alias_; }  // base name, upper case
  // True when the file may not be written, and also when an index of the
  // table cannot be kept up by the kit (see readOnlyBecauseOfIndex): record
  // writes, appends, zaps, memo assignments and index creation then answer
  // kErrReadOnly.
  bool readOnly() const { return file_.readOnly() || indexReadOnly_; }
  // An index opened with a table opened for writing (the production .mdx /
  // .cdx, or one given to openIndex) whose key or FOR expression uses a
  // function the kit does not know: the open still succeeds (0), the index
  // is opened for reading only (walks and seeks work, it is never written),
  // the table turns read-only, and this answers true. readOnlyReason holds
  // the index kind's text naming the file and the expression.
  bool readOnlyBecauseOfIndex() const { return indexReadOnly_; }
  const std::string& readOnlyReason() const { return readOnlyReason_; }
  const DbfHeader& header() const { return header_; }

  // Fields.
  int fieldCount() const { return static_cast<int>(fields_.size()); }
  Field* field(int position);               // from 1; nullptr when out of range
  Field* field(std::string_view name);      // any letter case; nullptr = none
  const Field* field(int position) const;
  const Field* field(std::string_view name) const;
  int fieldIndex(std::string_view name) const;  // 0-based; -1 = none

  // The record buffer and its length (1 + the field lengths).
  uint8_t* recordBuffer() { return record_.data(); }
  const uint8_t* recordBuffer() const { return record_.data(); }
  size_t recordLength() const { return record_.size(); }
  RecordView currentView() const;
  // Marks the buffer changed after writes through recordBuffer().
  void markChanged() { changed_ = true; }
  bool changed() const { return changed_; }
  // Forgets a pending change of the buffer; the stored record stays as it is.
  void discardChange() { changed_ = false; }

  // Record count as stored in the header (re-read from the file in shared
  // mode), limited to the whole records the file holds.
  int32_t recordCount();
  int32_t recno() const { return recno_; }
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }

  // Blanks the buffer (every field blank, not deleted).
  void blank();
  // Starts an append: writes a pending change and blanks the buffer, which
  // then belongs to no stored record (recno 0) until append().
  int appendStart();
  // Appends the buffer as a new last record and makes it current.
  int append();
  // Writes the buffer as record n (1..count); n = 0: the current record.
  int write(int32_t n = 0);
  // Writes count records in place, in the order given: numbers (1..count)
  // and images, recordLength() bytes each in the same order. Under the file
  // lock (or in exclusive use) each run of rising neighbours goes to disk
  // in one write, the indexes are kept up for every record whose bytes changed
  // and the header date is stamped once after them; otherwise each record
  // is written as write(n) writes it. The first failure stops the writes.
  // A pending change of the buffer is written first; the buffer then holds
  // the new image when its record was among them.
  int writeRecords(const int32_t* numbers, size_t count, const uint8_t* images);
  // Reads record n into the buffer (1..count). Beyond the end: kEof.
  int go(int32_t n);
  // Removes records from..to (1 to 2147483647 removes all) and renumbers
  // those after; needs the file lock in shared mode (taken here).
  int zap(int32_t from = 1, int32_t to = 2147483647);
  // Deletion mark of the buffer.
  void deleteRecord();
  void recall();
  bool deleted() const { return !record_.empty() && record_[0] == '*'; }

  // Navigation in the order of the selected tag, or record order without.
  // top/bottom answer 0, or kEof on an empty table (or tag).
  int top();
  int bottom();
  // Moves n records; answers 0, or kEof / kBof when it ran off an end
  // (nonzero = cannot).
  int skip(int32_t n = 1);
  // Writes a pending change of the current record.
  int flush();

  // Locks. lockFile: the table file lock; lockAppend: the append lock. Each
  // tries the kit's lock attempts: 0, kLocked, or an error. unlock releases
  // both and every index file lock, writing the index pages a lock kept
  // back: the first failure.
  int lockFile();
  int lockAppend();
  int lockIndexes();
  int unlock();
  bool fileLocked() const { return fileLocked_; }

  // Tags of the open index files, in file order.
  IndexTag* tag(std::string_view name);  // any letter case; nullptr = none
  IndexTag* tagFirst();
  IndexTag* tagNext(IndexTag* tag);
  void select(IndexTag* tag) { selected_ = tag; }  // nullptr = record order
  IndexTag* selected() const { return selected_; }
  // Seeks a key on the selected tag and reads that record: 0 found, kAfter
  // positioned after, kEof at the end (no current record); kErrTag without
  // a selected tag.
  int seek(std::string_view key);

  // Index files.
  int openIndex(const std::string& path);
  int createIndex(const std::string& path, const std::vector<TagSpec>& tags);
  int indexCount() const { return static_cast<int>(indexes_.size()); }
  IndexFile* indexFile(int i) { return i >= 0 && i < indexCount() ? indexes_[i].get() : nullptr; }

  // Memo fields: the text of the memo of the current record's field, and a
  // new memo text for it (written to the memo file at once, the pointer in
  // the buffer).
  int memoText(const Field& f, std::string& out) const;
  int assignMemo(Field& f, std::string_view text);
  bool hasMemoFile() const { return memo_ != nullptr; }

  // Record n as stored, without moving (used by index rebuilds).
  int recordImage(int32_t n, std::vector<uint8_t>& out) const;

 private:
  explicit Table(Kit& kit) : kit_(&kit) {}
  int openFile(const std::string& path);
  // The header from the start of a file of size bytes, read into bytes.
  int readHeader(int64_t size, std::vector<uint8_t>& bytes);
  int openMemo();
  int openProductionIndex();
  int readRecord(int32_t n);
  int goRecord(int32_t n);
  int writeRecord(int32_t n, const uint8_t* data);
  int writeRun(int32_t first, int32_t count, const uint8_t* data, std::vector<uint8_t>& before, bool& stored);
  int writeHeaderCount(uint32_t count);
  int writeHeaderDate(bool withCount, uint32_t count);
  int writeEofMark(uint32_t count);
  // The record count from the header and the file size (refreshCount:
  // unless no other open can change it).
  int refreshCount();
  int readCount();
  int upkeepAppend(const RecordView& after);
  int upkeepChange(const RecordView& before, const RecordView& after);
  int upkeepZap(bool all);
  template <typename Call>
  int eachIndex(Call call);
  int lockIndexFiles(bool evenExclusive, std::vector<IndexFile*>& taken);
  // Unlocks them (writing what the locks kept back); the first failure.
  int releaseIndexFiles(std::vector<IndexFile*>& taken);
  int positionTag(IndexTag* tag);
  int goEnd(bool first);
  int readAtTag(IndexTag* tag, int status);
  int recordLockFor(int32_t n, bool& taken);
  int lockAttempts() const;
  int readOnlyError();
  int64_t recordOffset(int32_t n) const;
  void setEof();
  void setBof();

  Kit* kit_;
  DiskFile file_;
  std::string path_;
  std::string alias_;
  DbfHeader header_;
  std::vector<Field> fields_;
  std::vector<uint8_t> record_;
  int32_t recno_ = 0;
  int32_t count_ = 0;
  bool eof_ = true;
  bool bof_ = true;
  bool changed_ = false;
  bool fileLocked_ = false;
  bool appendLocked_ = false;
  bool exclusive_ = false;
  bool tagPositioned_ = false;
  bool indexReadOnly_ = false;
  std::string readOnlyReason_;
  std::unique_ptr<MemoFile> memo_;
  std::vector<std::unique_ptr<IndexFile>> indexes_;
  IndexTag* selected_ = nullptr;

  // Read-ahead for scans in record order: whole records from cacheFirst_.
  mutable std::vector<uint8_t> cache_;
  mutable int32_t cacheFirst_ = 0;
  mutable int32_t cacheCount_ = 0;
};

}  // namespace xbase
