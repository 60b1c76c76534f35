// The SQL work behind the statement services: parsing (lexer, grammar and
// statement trees), validation against the catalog, execution and cursors.
// The services of the module frame call these; each answers 0 or a failure
// as request_error.h describes (an error number, kFailed, or a status word).
#pragma once

#include "db_module.h"
#include "row_block.h"

#include <cstddef>
#include <cstdint>

namespace dbserver {

// DS_ProcessStatement: parses, validates and runs the statement text of
// length bytes; affected gets the number of rows it touched.  A statement
// other than CREATE DATABASE needs an open database
// (dbModule_requireDatabase).
int32_t sqlWork_runStatement(DbModule& m, const char* text, size_t length, int64_t& affected);

// DS_OpenCursor: parses and validates the SELECT text into the slot.
int32_t sqlWork_prepareCursor(DbModule& m, CursorSlot& slot, const char* text, size_t length);
// Writes the cursor's column description (the writer is started as a
// description).  A failure is answered as 2008.
int32_t sqlWork_describeCursor(DbModule& m, CursorSlot& slot, RowBlockWriter& out);
// Opens the scan of a prepared cursor.
int32_t sqlWork_openCursor(DbModule& m, CursorSlot& slot);
// DS_FetchRow: writes the next row's values into out (started as a row);
// 0 for a row, dbreq::kStatusNoMoreRows at the end.
int32_t sqlWork_fetchRow(DbModule& m, CursorSlot& slot, RowBlockWriter& out);
// Frees the slot's statement and scan state (nothing when it has none).
void sqlWork_closeCursor(DbModule& m, CursorSlot& slot);

// DS_DescribeColumn: the value type, width word and null rule of column in
// table (both as the host sent them), through "select %s from %s".
struct ColumnAnswer {
    int valueType = 0;
    uint16_t widthWord = 0;
    bool acceptsNull = false;
};
int32_t sqlWork_describeColumn(DbModule& m, const char* table, const char* column, ColumnAnswer& out);

}  // namespace dbserver
