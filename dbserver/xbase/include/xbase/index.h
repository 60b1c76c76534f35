// The index interface of the xBase kit. The table core knows indexes only
// through these classes; each index kind (dBase III .ndx, dBase IV .mdx,
// FoxPro .cdx) implements them over its own file format and is handed to the
// kit instance as an IndexDriver (Kit::setIndexDriver).
//
// Division of work
//   * The table core owns the open IndexFiles of a table, calls the upkeep
//     hooks after every change of a stored record, selects a tag for
//     navigation and forwards top, bottom, skip and seek to it, and asks the
//     index files for their locks when the caller locks the table's indexes.
//   * An index kind computes keys itself with TagExpression (tag_expr.h):
//     it parses the tag's key and FOR expressions against the table and
//     evaluates them over RecordViews, then turns the Value into its own key
//     bytes (text as is, numbers and dates in the kind's binary form).
//   * File access, OFD byte-range locks and case-insensitive file look-up
//     come from disk_file.h, file_lock.h and path_resolve.h, shared with the
//     table core.
//
// Calling rules
//   * Every call answers a status code of status.h; none throws.
//   * Record numbers are 1-based.
//   * Upkeep hooks are called after the record bytes are on disk and before
//     the table header's record count changes. In shared mode the table holds
//     its append lock (append) or the record's lock (write) during the call,
//     and every index file's lock (IndexFile::lock with the kit's lock
//     attempts; taken before the record is written, so that a refused index
//     lock leaves nothing written) unless the caller holds it already.
//     lock() is therefore where a kind that caches pages re-reads what
//     another open may have changed; navigation and seeks outside a lock
//     should check that their cached pages are still current.
//   * A failed upkeep hook answers a negative code; the table reports it as
//     the kit's error and answers it to its caller (the record stays written).
//
// Key values (TagExpression::key): Text keys come padded to keyLength;
// Date keys carry "CCYYMMDD" in text and the Julian day number in number
// (0 for a blank date), the form .ndx and .cdx files store as a double;
// Number keys carry the value in number.
//
// Plugging in a kind: derive from IndexDriver, IndexFile and IndexTag, hand
// the driver to Kit::setIndexDriver before opening or creating tables. The
// in-memory kind (index_memory.h, src/index_memory.cpp) is a complete small
// example of every call, and the table tests run against it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/record_view.h"
#include "xbase/value.h"

namespace xbase {

class Table;

// One tag as given to Table::create and IndexDriver::create.
struct TagSpec {
  std::string name;        // up to 10 characters, stored upper case by the kinds that name tags
  std::string expression;  // key expression in xBase syntax
  std::string filter;      // FOR expression; empty = every record
  bool unique = false;     // only the first record of each key is held
  bool descending = false; // tag order runs from the greatest key down
};

// One ordering of a table's records. A tag keeps its own position (an entry:
// key bytes and record number); the table reads the record at that position.
//
// Order: entries ascend by key bytes (compared as unsigned bytes, the kind's
// binary key forms being chosen so that this is the value order), equal keys
// by record number; a descending tag runs the other way.
class IndexTag {
 public:
  virtual ~IndexTag() = default;

  virtual const std::string& name() const = 0;
  virtual const std::string& expression() const = 0;
  virtual const std::string& filter() const = 0;   // empty = none
  virtual bool unique() const = 0;
  virtual bool descending() const = 0;
  virtual ValueType keyType() const = 0;           // type of the key expression
  virtual int keyLength() const = 0;               // bytes of every key

  // Navigation. top and bottom answer 0, or kEof on an empty tag.
  virtual int top() = 0;
  virtual int bottom() = 0;
  // Moves n entries (negative = backwards). Answers 0 when all n were taken,
  // kEof when it ran past the last entry (position: past the end), kBof when
  // it ran before the first (position: first entry). moved receives the
  // number of entries actually passed, signed like n.
  virtual int skip(int32_t n, int32_t& moved) = 0;
  // Seeks a key given as text: 0 found (first entry with that key), kAfter
  // positioned on the first greater key, kEof past the end. A character key
  // shorter than keyLength matches as a prefix. Numeric tags read the text as
  // a number and date tags as "CCYYMMDD"; a text that cannot be read answers
  // kErrParam.
  virtual int seek(std::string_view key) = 0;
  // Positions on the entry of this record (its key computed from the image).
  // Answers 0 when the entry is there; otherwise the tag is positioned where
  // the entry would be and answers kAfter or kEof (a record the FOR
  // expression leaves out, or a unique duplicate).
  virtual int seekRecord(const RecordView& record) = 0;
  // Record number at the position; 0 at the end or when not positioned.
  virtual int32_t recno() const = 0;
  // Key bytes at the position (keyLength bytes; empty when not positioned).
  virtual std::string_view key() const = 0;
};

// One open index file holding one tag (.ndx) or several (.mdx, .cdx).
class IndexFile {
 public:
  virtual ~IndexFile() = default;

  virtual const std::string& path() const = 0;
  virtual int tagCount() const = 0;
  virtual IndexTag* tag(int i) = 0;  // 0-based; nullptr past the last

  // Upkeep. The views show the record as stored before and after the change;
  // a write that changes no key and no FOR result needs no index change.
  virtual int recordAppended(const RecordView& record) = 0;
  virtual int recordChanged(const RecordView& before, const RecordView& after) = 0;
  // Every record of the table was removed (zap): every tag becomes empty.
  virtual int tableZapped() = 0;
  // Builds every tag anew from the table's records (Table::recordImage).
  virtual int rebuild() = 0;
  // Writes what is held in memory to the file.
  virtual int flush() = 0;

  // Whole-file lock for the index (an OFD lock on a byte range past any data
  // of the file, see file_lock.h). attempts: number of tries, at least one.
  // Answers 0, kLocked when another open or process holds it, or an error.
  // Locking twice is allowed; one unlock releases.
  virtual int lock(int attempts) = 0;
  virtual int unlock() = 0;
  virtual bool locked() const = 0;
};

// One index kind. The kit instance holds one (none: tables open and create
// without indexes, and a production index flag is left alone).
class IndexDriver {
 public:
  virtual ~IndexDriver() = default;

  // File extension, lower case, without the dot: "ndx", "mdx", "cdx".
  virtual const char* extension() const = 0;
  // True for kinds with one production file per table holding every tag
  // (.mdx, .cdx): opened with the table when the header flags it (byte 28 =
  // 0x01) and the kit's automatic opening is on; Table::create puts all tags
  // in it. False for one tag per file (.ndx): Table::create makes one file
  // "<tag name>.ndx" (lower case) per tag beside the table.
  virtual bool production() const = 0;

  // Creates the index file at path for the tags and builds them from the
  // table's records; replaces an existing file.
  virtual int create(Table& table, const std::string& path, const std::vector<TagSpec>& tags,
                     std::unique_ptr<IndexFile>& out) = 0;
  // Opens an existing index file of the table (read-only when the table is).
  // A key or FOR expression using a function the kit does not know: on a
  // writable table answer kErrExprName with a text naming the file and the
  // expression, writing nothing; the table then turns read-only and calls
  // open again, and the kind opens the file for reading with such tags left
  // unmaintained (Table::readOnlyBecauseOfIndex).
  virtual int open(Table& table, const std::string& path, std::unique_ptr<IndexFile>& out) = 0;
};

}  // namespace xbase
