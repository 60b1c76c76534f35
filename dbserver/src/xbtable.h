// Table access: opening user tables through the catalog, the locked-table
// list of DS_LockTable and DS_CommitTransaction, values stored into fields,
// numbers formatted for numeric fields, and values as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "request_error.h"
#include "row_block.h"
#include "table_state.h"

namespace dbserver {

// A value to store or to print.
struct FieldValue {
  int type = kValueText;
  std::string text;      // text, date and decimal values
  int64_t integer = 0;   // integer values
  bool logical = false;  // logical values
};

// Value type code of a field type letter and decimals, and back.
int xbField_valueType(char typeLetter, int decimals);
char xbField_typeLetter(int valueType);

// Opens a table. resolve: name is looked up in the catalog under owner
// (empty = "PUBLIC") for its file, else name is the path itself. reuse: a
// table of the locked-table list opened by the same file is answered as it
// is. catalog: the kit opens the table's production index itself; else its
// indexes are opened as the catalog lists them. Null when it fails (the
// kit's error says why; the SQL debug output names the table).
OpenTable* xbTable_open(TableState& s, const std::string& owner, const std::string& name, bool resolve,
                        bool catalog, bool reuse);
// Ends one use of the table: it is closed when no use is left, unless it is
// in the locked-table list.
void xbTable_close(TableState& s, OpenTable* t);

// One table of a FROM list and where its open table goes.
struct TableOpenRequest {
  std::string owner;
  std::string name;
  OpenTable* table = nullptr;
};
// Opens every table of the list (resolved, reused); any failure closes
// those opened and answers kFailed.
int xbTable_openAll(TableState& s, std::vector<TableOpenRequest>& tables);
void xbTable_closeAll(TableState& s, std::vector<TableOpenRequest>& tables);

// DS_LockTable: resolves, opens and locks the table file and its index files
// (each asked up to 50 times while another user holds it) and keeps the
// table in the locked-table list. 0, or an error (the table then closed).
int xbTable_lock(TableState& s, const std::string& name);
// DS_CommitTransaction: releases every lock of the list and empties it; a
// table still used is closed when its last use ends.
void xbTable_releaseAll(TableState& s);
// The table of the locked-table list opened by file; null when none.
OpenTable* xbTable_lockedByFile(TableState& s, const std::string& file);
// Takes one table out of the list (its locks released), as DROP TABLE does.
void xbTable_release(TableState& s, OpenTable* t);
inline constexpr int kLockTries = 50;
// The table file lock alone, asked as DS_LockTable asks it: 0, or the
// kit's answer of the last try.
int xbTable_askFileLock(TableState& s, xbase::Table& t);

// Stores a value into a field of the record buffer of table, the field named
// by column or (column empty) at position from 1. negative: the value is
// negated. 0; kErrAssignment for a number that does not fit or is no
// number; kErrFieldType for a field type that takes no value; kFailed for
// other failures (the kit's error says why). Nothing is assigned on failure.
int xbField_store(xbase::Table& table, const std::string& column, int position, const FieldValue& value,
                  bool negative);
// The same into a field found already.
int xbField_store(xbase::Field& field, const FieldValue& value, bool negative);
// The contents of a numeric field for a number text: 0 with out set, or
// kErrAssignment (no number, not finite, or too wide for the field).
int xbField_formatNumber(const xbase::Field& field, const std::string& text, bool negative, std::string& out);
// The same for a field's width and decimals.
int xbField_formatNumber(int width, int decimals, const std::string& text, bool negative, std::string& out);

// A value as text: text, date and decimal values as their text, integers
// "%ld", logicals "%d". Other types fail (false) and say so in the SQL
// debug output.
bool xbValue_text(const TableState& s, const FieldValue& value, std::string& out);

}  // namespace dbserver
