// Reading and writing catalog records: keys, walks over the live records
// of a tag, trimmed field texts, appending records and marking them deleted.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sqlcatalog.h"

namespace dbserver {

// A text cut or padded with blanks to width ("%-*.*s").
std::string catalogPad(const std::string& text, size_t width);
// Owner and table as the CRTB, CCRTB and OWNTB keys hold them.
std::string catalogOwnerTableKey(const std::string& owner, const std::string& table);
// The owner a statement names, or "PUBLIC".
std::string catalogOwner(const std::string& owner);

// A field of the current record without its padding blanks.
std::string catalogText(const xbase::Table& t, const char* field);

// Selects tag and visits the live records whose key starts with key, in
// key order, until visit answers true: 0 then (the table on that record),
// 1 when none did, kFailed when the tag is missing or a read fails.
int catalogWalk(TableState& s, xbase::Table& t, const char* tag, const std::string& key,
                const std::function<bool()>& visit);

// True when the current record's field (trimmed) equals text by the host's
// compare routine.
bool catalogFieldIs(const TableState& s, const xbase::Table& t, const char* field, const std::string& text);

// The index file the current sqltable record names (MDXFILE), if any, as
// a path to open.
void catalogMdxFile(TableState& s, std::vector<std::string>& files);

// One catalog record to append: field name and text, in any order.
using CatalogRecord = std::vector<std::pair<const char*, std::string>>;
// Appends a record; its number goes to appended. 0 or kFailed.
int catalogAppend(xbase::Table& t, const CatalogRecord& record, std::vector<int32_t>& appended);
// Marks the records deleted (as a failed statement leaves no half entry);
// in the dBase III build their fields are blanked too.
void catalogDelete(const TableState& s, xbase::Table& t, const std::vector<int32_t>& records);

// The index files the catalog lists for a table (and, dBase III build, the
// numbers of their sqlindex records).
int sqlCatalog_indexFiles(TableState& s, const std::string& owner, const std::string& table,
                          std::vector<std::string>& files, std::vector<int32_t>* records);

// Checks the names and fields of a new table (defaults of date and logical
// widths set) before anything is written: kErrNotPossible, kErrTableExists.
int catalogCheckNewTable(TableState& s, const std::string& owner, const std::string& table,
                         std::vector<xbase::FieldSpec>& fields);
// Creates the checked table's file and its catalog records, or (failing)
// leaves neither behind.
int catalogCreateTable(TableState& s, const std::string& owner, const std::string& table,
                       const std::vector<xbase::FieldSpec>& fields, const std::vector<bool>& nullsOk,
                       const std::vector<std::string>& types);
// Removes a regular file inside the database directory; failures are left.
void catalogRemoveFile(const TableState& s, const std::string& path);

// The catalog tables must be open and writable to be changed.
int catalogWritable(TableState& s);

// Holds the file and index locks of the open catalog tables while a
// statement changes the catalog: other users see all of its records or
// none, and the index files are written once, when the locks end. A new
// table's records leave sqlindex alone: withIndexList false keeps it unlocked.
class CatalogLock {
 public:
  explicit CatalogLock(TableState& s, bool withIndexList = true);
  ~CatalogLock();
  CatalogLock(const CatalogLock&) = delete;
  CatalogLock& operator=(const CatalogLock&) = delete;
  // 0, or kFailed when a lock could not be had (the kit says why).
  int result() const { return result_; }

 private:
  std::vector<xbase::Table*> held_;
  int result_ = 0;
};

}  // namespace dbserver
