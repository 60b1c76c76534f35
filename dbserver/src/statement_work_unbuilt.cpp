// The statement work before the SQL parser and the executor are part of the
// module: no statement parses, so every statement service fails as a
// failed parse does (the pending error, the kit's, or else 2007), and no
// cursor is ever opened.
#include "request_error.h"
#include "statement_work.h"

namespace dbserver {

int32_t sqlWork_runStatement(DbModule&, const char*, size_t, int64_t& affected) {
    affected = 0;
    return kFailed;
}

int32_t sqlWork_prepareCursor(DbModule&, CursorSlot&, const char*, size_t) { return kFailed; }

int32_t sqlWork_describeCursor(DbModule&, CursorSlot&, RowBlockWriter&) { return kFailed; }

int32_t sqlWork_openCursor(DbModule&, CursorSlot&) { return kFailed; }

int32_t sqlWork_fetchRow(DbModule&, CursorSlot&, RowBlockWriter&) { return kFailed; }

void sqlWork_closeCursor(DbModule&, CursorSlot& slot) { slot.state = nullptr; }

int32_t sqlWork_describeColumn(DbModule&, const char*, const char*, ColumnAnswer&) { return kFailed; }

}  // namespace dbserver
