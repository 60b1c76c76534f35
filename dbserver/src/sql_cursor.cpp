// Cursors of SELECT statements: the FROM tables opened, the scan over the
// first table of the FROM chain with the match test, and the values of the
// current row.
#include "sql_statement.h"

#include "xbase/status.h"
#include "xbase/table.h"

namespace dbserver {

namespace {

// Runs a SELECT as a forward scan. Opening finds the first matching record, each fetch reads the
// current record and then steps to the next match, and closing drops the scan before the tables.
// The end flag thus tells whether the next fetch has a row, which is why open already sets it. A
// failed open leaves its table list behind, and close releases that list whether or not the cursor
// counts as opened.
std::string textOf(const char* t) { return t != nullptr ? t : ""; }

// A field of the scan table as a "*" value.
SqlValue starValue(const xbase::Field& f) {
    // Dates go out as stored, blanks included, so they return before the trimming; an N field
    // holding "  12.50" becomes the text "12.50".
    SqlValue v;
    const std::string_view raw = f.raw();
    size_t b = 0;
    size_t e = raw.size();
    if (f.type() == 'D') {
        v.kind = kValueDate;
        v.text.assign(raw);
        return v;
    }
    v.kind = kValueText;
    if ((f.type() == 'N' || f.type() == 'F') && sqlField_holdsNoNumber(raw)) {
        v.null = true;
        return v;
    }
    while (b < e && raw[b] == ' ') ++b;
    while (e > b && raw[e - 1] == ' ') --e;
    v.text.assign(raw.substr(b, e - b));
    return v;
}

}  // namespace

int32_t sqlCursor_open(TableState& s, SqlCursorState& c) {
    if (c.opened) return kFailed;
    const SqlSelect& sel = *c.statement->select;
    c.tables.clear();
    for (const SqlTableRef* t = sel.from; t != nullptr; t = t->next) {
        c.tables.push_back({textOf(t->owner), textOf(t->name), nullptr});
    }
    if (c.tables.empty()) return kFailed;
    if (xbTable_openAll(s, c.tables) != 0) return kFailed;
    c.itemTypes.assign(static_cast<size_t>(sel.count), 0);
    for (int i = 0; i < sel.count; ++i) sqlValidate_type(s, sel.from, sel.items[i], c.itemTypes[i]);
    xbase::Table& scan = *c.tables.front().table->table;
    scan.select(nullptr);
    c.eval = std::make_unique<SqlEval>(s, scan);
    SqlEval* eval = c.eval.get();
    const SqlCondition* where = sel.where;
    SqlRange range;
    // Both ways of scanning get the whole WHERE condition. In the range walk kFailed has to be
    // tested first, because any other nonzero result means the end.
    if (sqlRange_choose(s, scan, sel.where, range)) {
        c.range = std::make_unique<SqlRangeWalk>(*eval, where, range, !c.tables.front().table->locked);
        const int32_t rc = c.range->first();
        if (rc == kFailed) return kFailed;
        c.endReached = rc != 0;
    } else {
        c.nav = std::make_unique<xbase::FilteredNavigator>(
            scan, [eval, where](xbase::Table&) { return eval->match(where); });
        c.endReached = c.nav->first() != 0;
    }
    c.opened = true;
    return 0;
}

int32_t sqlCursor_fetchValues(TableState&, SqlCursorState& c, std::vector<SqlValue>& row, bool typed) {
    if (!c.opened) return kFailed;
    // The end is reported before row is cleared, so the caller's last row stays as it was.
    if (c.endReached) return 1;
    const SqlSelect& sel = *c.statement->select;
    row.clear();
    xbase::Table& scan = c.eval->table();
    if (sel.listKind == SQL_SELECT_ALL) {
        for (int i = 1; i <= scan.fieldCount(); ++i) {
            SqlValue v;
            if (!typed) {
                v = starValue(*scan.field(i));
            } else if (!sqlField_value(*scan.field(i), v)) {
                return kFailed;
            }
            row.push_back(std::move(v));
        }
    } else {
        for (int i = 0; i < sel.count; ++i) {
            SqlValue v;
            if (!c.eval->value(sel.items[i], c.itemTypes[i], v)) return kFailed;
            row.push_back(std::move(v));
        }
    }
    // Stepping waits until the values are read, as they come from the current record. With two
    // matches the calls return 0, 0 and 1.
    if (c.range) {
        const int32_t rc = c.range->next();
        if (rc == kFailed) return kFailed;
        c.endReached = rc != 0;
    } else {
        c.endReached = c.nav->skip(1) != 0;
    }
    return 0;
}

void sqlCursor_close(TableState& s, SqlCursorState& c) {
    // The scans go first: the navigator's match function holds a plain pointer to eval.
    c.nav.reset();
    c.range.reset();
    c.eval.reset();
    if (!c.tables.empty()) xbTable_closeAll(s, c.tables);
    c.tables.clear();
    c.opened = false;
}

}  // namespace dbserver
