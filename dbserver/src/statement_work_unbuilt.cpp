// The statement work before validation and the executor are part of the
// module: a statement is parsed (a text that does not parse fails with
// 2003), and then every statement service fails as a statement that cannot
// be validated does (the pending error, the kit's, or else 2007); no cursor
// is ever opened.
#include "request_error.h"
#include "sql_tree.h"
#include "statement_parse.h"
#include "statement_work.h"

namespace dbserver {

namespace {

// Parses the text; a statement that parsed goes no further yet.
int32_t parseOnly(DbModule& m, const char* text, size_t length) {
    SqlStatement* statement = statementParse(m, text, length);
    if (statement == nullptr) return kFailed;
    const bool createsDatabase = statement->type == SQL_STMT_CREATE_DATABASE;
    sqlTree_destroy(statement);
    const int32_t result = createsDatabase ? 0 : dbModule_requireDatabase(m);
    return result != 0 ? result : kFailed;
}

}  // namespace

int32_t sqlWork_runStatement(DbModule& m, const char* text, size_t length, int64_t& affected) {
    affected = 0;
    return parseOnly(m, text, length);
}

int32_t sqlWork_prepareCursor(DbModule& m, CursorSlot&, const char* text, size_t length) {
    return parseOnly(m, text, length);
}

int32_t sqlWork_describeCursor(DbModule&, CursorSlot&, RowBlockWriter&) { return kFailed; }

int32_t sqlWork_openCursor(DbModule&, CursorSlot&) { return kFailed; }

int32_t sqlWork_fetchRow(DbModule&, CursorSlot&, RowBlockWriter&) { return kFailed; }

void sqlWork_closeCursor(DbModule&, CursorSlot& slot) { slot.state = nullptr; }

int32_t sqlWork_describeColumn(DbModule&, const char*, const char*, ColumnAnswer&) { return kFailed; }

}  // namespace dbserver
