// The statement services' work over the module's tables: parse, validate
// and run statements; prepare, describe, open, fetch and close cursors; and
// DS_DescribeColumn through a one-column SELECT.
#include "statement_work.h"

#include "catalog_work.h"
#include "request_error.h"
#include "sql_statement.h"
#include "statement_parse.h"

#include <cctype>
#include <cstring>
#include <string>

namespace dbserver {

namespace {

// Turns SQL text into a parsed and validated statement, then either runs it at once or keeps it in
// a cursor slot. Both paths, and the one-column describe, share the same prepare step, and the
// holder frees the tree on every return unless the cursor path takes it over. A slot's state is
// created when its cursor is prepared; describe, open and fetch answer kFailed without it, and
// close frees it and nulls the pointer.
struct StatementHolder {
    SqlStatement* statement = nullptr;
    ~StatementHolder() { sqlTree_destroy(statement); }
};

// Parses the text and checks it against the catalog.
int32_t prepare(DbModule& m, const char* text, size_t length, StatementHolder& out) {
    out.statement = statementParse(m, text, length);
    if (out.statement == nullptr) return kFailed;
    // The database check comes before validation, which works on the catalog tables; creating a
    // database is the one statement type that skips it.
    if (out.statement->type != SQL_STMT_CREATE_DATABASE) {
        const int32_t rc = dbModule_requireDatabase(m);
        if (rc != 0) return rc;
    }
    return sqlValidate_statement(catalogWork_tables(m), *out.statement);
}

// One name, or owner "." name, of the characters a name is made of.
bool plainName(const char* text) {
    // Counts the dotted parts. "a.b" passes with two, "a.b.c" is refused at its second dot, ".b"
    // because run is 0 at the dot, and "a." by the final test.
    int parts = 1;
    size_t run = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        // std::isalnum is undefined for negative values, so the byte is made unsigned; this also
        // lets the 0x80 test see the bytes of multi-byte names.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '.') {
            if (run == 0 || ++parts > 2) return false;
            run = 0;
        } else if (std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80) {
            ++run;
        } else {
            return false;
        }
    }
    return run != 0;
}

}  // namespace

int32_t sqlWork_runStatement(DbModule& m, const char* text, size_t length, int64_t& affected) {
    affected = 0;
    StatementHolder holder;
    int32_t rc = prepare(m, text, length, holder);
    if (rc != 0) return rc;
    return sqlExec_run(catalogWork_tables(m), *holder.statement, affected);
}

int32_t sqlWork_prepareCursor(DbModule& m, CursorSlot& slot, const char* text, size_t length) {
    StatementHolder holder;
    const int32_t rc = prepare(m, text, length, holder);
    if (rc != 0) return rc;
    if (holder.statement->type != SQL_STMT_SELECT) return kFailed;
    slot.state = new SqlCursorState;
    slot.state->statement = holder.statement;
    // The slot owns the tree from here; without this reset the holder's destructor would free it
    // too.
    holder.statement = nullptr;
    return 0;
}

int32_t sqlWork_describeCursor(DbModule& m, CursorSlot& slot, RowBlockWriter& out) {
    if (slot.state == nullptr) return kFailed;
    std::vector<SqlDescribed>& columns = slot.state->columns;
    if (sqlValidate_describe(catalogWork_tables(m), *slot.state->statement->select, columns) != 0) return kFailed;
    std::vector<RowColumn> row;
    // The row entries borrow the name pointers from columns, which must stay unchanged until the
    // description is written.
    for (const SqlDescribed& d : columns) row.push_back({d.name.c_str(), d.type, d.width, d.decimals, d.acceptsNull});
    out.setColumns(static_cast<uint16_t>(row.size()));
    return rowBlock_writeDescription(out, row.data(), row.size()) ? 0 : kFailed;
}

int32_t sqlWork_openCursor(DbModule& m, CursorSlot& slot) {
    if (slot.state == nullptr) return kFailed;
    const int32_t rc = sqlCursor_open(catalogWork_tables(m), *slot.state);
    // Copied whatever rc is, so the slot's flag follows the cursor state after a failed open too.
    slot.endReached = slot.state->endReached;
    return rc;
}

int32_t sqlWork_fetchRow(DbModule& m, CursorSlot& slot, RowBlockWriter& out) {
    if (slot.state == nullptr) return kFailed;
    TableState& s = catalogWork_tables(m);
    std::vector<SqlValue> row;
    const int32_t rc = sqlCursor_fetchValues(s, *slot.state, row, false);
    // 1 is the cursor's end-of-rows answer and becomes a status word; other nonzero codes go back
    // as they are.
    if (rc == 1) return dbreq::kStatusNoMoreRows;
    if (rc != 0) return rc;
    out.setColumns(static_cast<uint16_t>(row.size()));
    for (const SqlValue& v : row) {
        if (!out.addText(sqlValue_rowText(s, v).c_str())) return kFailed;
    }
    return 0;
}

void sqlWork_closeCursor(DbModule& m, CursorSlot& slot) {
    if (slot.state == nullptr) return;
    // Closing the scan needs the state, so it comes before the frees; with no table state it is
    // skipped and the memory is still released.
    if (m.tables) sqlCursor_close(*m.tables, *slot.state);
    sqlTree_destroy(slot.state->statement);
    delete slot.state;
    slot.state = nullptr;
}

int32_t sqlWork_describeColumn(DbModule& m, const char* table, const char* column, ColumnAnswer& out) {
    // The host's names go into the statement text: only plain names.
    if (!plainName(table) || !plainName(column)) {
        requestError_setPending(m, kErrSyntax);
        return kFailed;
    }
    const std::string text = std::string("select ") + column + " from " + table;
    StatementHolder holder;
    int32_t rc = prepare(m, text.c_str(), text.size(), holder);
    if (rc != 0) return rc;
    if (holder.statement->type != SQL_STMT_SELECT) return kFailed;
    std::vector<SqlDescribed> columns;
    rc = sqlValidate_describe(catalogWork_tables(m), *holder.statement->select, columns);
    if (rc != 0) return rc;
    if (columns.size() != 1) return kFailed;
    // The answer is filled only after every check has passed, so a failure leaves out as the
    // caller gave it.
    out.valueType = columns[0].type;
    out.widthWord = rowBlock_widthWord(columns[0].type, columns[0].width, columns[0].decimals);
    out.acceptsNull = columns[0].acceptsNull;
    return 0;
}

}  // namespace dbserver
