// The SQL catalog: the catalog tables sqltable, sqlcolmn and (dBase III
// build) sqlindex in the database directory, their look-ups, the index
// files of user tables, file names of new tables, and the calls that write
// the catalog: CREATE TABLE, DROP TABLE, CREATE DATABASE, the table list of
// DS_DescribeDatabase, the description of DS_DescribeTable and DS_CopyTable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "request_error.h"
#include "table_state.h"

namespace dbserver {

inline constexpr char kDefaultOwner[] = "PUBLIC";
inline constexpr size_t kOwnerWidth = 8;
inline constexpr size_t kTableWidth = 30;
inline constexpr size_t kColumnWidth = 10;

// A column as the catalog records it.
struct ColumnInfo {
  std::string name;  // trimmed
  int type = 1;      // value type code (xbtable.h)
  int width = 0;
  int decimals = 0;
  int position = 0;  // from 1
  bool nullsOk = true;
};

// A column of CREATE TABLE: name, SQL type (the type keyword's token code),
// width, decimals and whether it accepts nulls.
struct ColumnDef {
  std::string name;
  int sqlType = 0;
  int width = 0;
  int decimals = 0;
  bool nullsOk = true;
};

// Token codes of the SQL type keywords.
inline constexpr int kSqlChar = 264;
inline constexpr int kSqlDecimal = 272;
inline constexpr int kSqlInteger = 346;
inline constexpr int kSqlReal = 347;
inline constexpr int kSqlDate = 350;
inline constexpr int kSqlNumeric = 353;
inline constexpr int kSqlSmallint = 354;
inline constexpr int kSqlDoublePrecision = 355;
inline constexpr int kSqlLogical = 357;
// Field type letter of an SQL type; 0 for none.
char sqlCatalog_typeLetter(int sqlType);

// Opens the catalog tables of s.directory that are not open yet; kFailed
// when one cannot be opened. sqlCatalog_close closes them.
int sqlCatalog_open(TableState& s);
void sqlCatalog_close(TableState& s);

// The index files of a table as sqlCatalog_indexFiles lists them, taken
// from the table's own record where that names them (known).
struct TableIndexFiles {
  bool known = false;
  std::vector<std::string> files;
};
// The file of a table: path (to open) and FILENAME as stored.
// kErrUnknownTable when the catalog has no such table.
int sqlCatalog_findTable(TableState& s, const std::string& owner, const std::string& table, std::string& path,
                         std::string& file);
// The index files of the table sqlCatalog_findTable has just found, where
// its record tells them (nothing between may move the catalog).
TableIndexFiles sqlCatalog_foundIndexFiles(TableState& s, const std::string& owner, const std::string& table);
// FILENAME as stored, the owner and COLCOUNT.
struct TableInfo {
  std::string file;
  std::string owner;
  int columnCount = 0;
};
int sqlCatalog_tableInfo(TableState& s, const std::string& owner, const std::string& table, TableInfo& out);
// kErrUnknownColumn when absent.
int sqlCatalog_columnByName(TableState& s, const std::string& owner, const std::string& table,
                            const std::string& column, ColumnInfo& out);
int sqlCatalog_columnByPosition(TableState& s, const std::string& owner, const std::string& table, int position,
                                ColumnInfo& out);
// Every column of a table by position.
int sqlCatalog_columns(TableState& s, const std::string& owner, const std::string& table,
                       std::vector<ColumnInfo>& out);

// Opens the index files the catalog lists for a user table just opened
// (those found with the table when known, else looked up).
int sqlCatalog_openIndexes(TableState& s, xbase::Table& t, const std::string& owner, const std::string& table,
                           const TableIndexFiles& found);

// File name (without extension) and path of a new table: the folded name,
// "kvcatalog" as "kvcatlog", a longer name than 8 characters (or one whose
// file exists) as its first 4 characters and 4 random digits, never the name
// of an existing file.
int sqlCatalog_fileName(TableState& s, const std::string& table, std::string& file, std::string& path);

// CREATE TABLE, DROP TABLE, CREATE DATABASE as calls.
int sqlCatalog_createTable(TableState& s, const std::string& owner, const std::string& table,
                           const std::vector<ColumnDef>& columns);
int sqlCatalog_dropTable(TableState& s, const std::string& owner, const std::string& table);
int sqlCatalog_createDatabase(TableState& s, const std::string& directory);

// DS_DescribeDatabase: every table name, each with a NUL, one more NUL
// after the last, zero bytes to the length the reply gives (each name's
// length plus 2; a 1-byte block for an empty catalog).
int sqlCatalog_describeDatabase(TableState& s, std::vector<uint8_t>& out);

// DS_CopyTable: a new table newName with the columns of source.
int sqlCatalog_copyTable(TableState& s, const std::string& source, const std::string& newName);

// A table name the host sent may name a file: refuse separators, ".." and
// control characters.
bool sqlCatalog_safeHostName(const std::string& name);

}  // namespace dbserver
