// Statement execution: UPDATE and DELETE over the records their Condition
// matches, INSERT of values or of the first row of a SELECT, and the
// catalog statements. Every new value is computed and checked before the
// first record is written, so a refused value leaves the table as it was.
#include "sql_statement.h"

#include "sqlcatalog.h"
#include "xbase/status.h"
#include "xbase/table.h"

#include <cstring>
#include <functional>

namespace dbserver {

namespace {

std::string textOf(const char* t) { return t != nullptr ? t : ""; }

// The target of UPDATE, DELETE or INSERT, open for the statement's run.
class Target {
public:
    Target(TableState& s, const SqlTableRef* ref) : s_(s) { tables_.push_back({textOf(ref->owner), textOf(ref->name)}); }
    ~Target() {
        if (open_) xbTable_closeAll(s_, tables_);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    // Opens the table; a table that may not be written answers 2013.
    int32_t open() {
        if (xbTable_openAll(s_, tables_) != 0) return kFailed;
        open_ = true;
        xbase::Table& t = table();
        eval_ = std::make_unique<SqlEval>(s_, t);
        if (t.readOnly()) {
            const std::string reason = t.readOnlyReason().empty() ? "the file may not be written" : t.readOnlyReason();
            s_.debug("table " + t.path() + " is read-only: " + reason + "\n");
            return kErrReadOnly;
        }
        return 0;
    }
    xbase::Table& table() { return *tables_.front().table->table; }
    SqlEval& eval() { return *eval_; }

    // Opens the table and lists the live records the Condition matches, in
    // record order; onRecord (when given) runs on each of them as it is
    // found, and a failure of it stops the scan.
    int32_t openMatching(const SqlCondition* where, std::vector<int32_t>& out,
                         const std::function<int32_t()>& onRecord = {}) {
        int32_t rc = open();
        if (rc != 0) return rc;
        xbase::Table& t = table();
        SqlEval& e = *eval_;
        SqlRange range;
        if (sqlRange_choose(s_, t, const_cast<SqlCondition*>(where), range)) {
            // The records of the range are collected before any is written:
            // a change of the key never moves a record into the walk's way.
            SqlRangeWalk walk(e, where, range, !tables_.front().table->locked);
            int at = walk.first();
            for (; at == 0; at = walk.next()) {
                out.push_back(t.recno());
                if (onRecord && (rc = onRecord()) != 0) return rc;
            }
            t.select(nullptr);
            return at == kFailed ? kFailed : 0;
        }
        t.select(nullptr);
        xbase::FilteredNavigator nav(t, [&e, where](xbase::Table&) { return e.match(where); });
        for (int at = nav.first(); at == 0; at = nav.skip(1)) {
            out.push_back(t.recno());
            if (onRecord && (rc = onRecord()) != 0) return rc;
        }
        return 0;
    }

private:
    TableState& s_;
    std::vector<TableOpenRequest> tables_;
    std::unique_ptr<SqlEval> eval_;
    bool open_ = false;
};


// A value into a field: a null value blanks it.
int32_t storeValue(xbase::Table& t, const std::string& column, int position, const SqlValue& v, bool negative) {
    if (v.null) {
        xbase::Field* f = column.empty() ? t.field(position) : t.field(std::string_view(column));
        if (f == nullptr) return kFailed;
        return f->assign("") == xbase::kOk ? 0 : kFailed;
    }
    return xbField_store(t, column, position, sqlValue_field(v), negative);
}

// Many records written in a row: the table file lock for all of them,
// taken when no other user holds a lock (else each write locks its record).
class FileLock {
public:
    FileLock(xbase::Table& t, size_t records) : t_(t) {
        if (records < 2 || t.fileLocked()) return;
        taken_ = t.lockFile() == xbase::kOk;
        if (!taken_) t.kit().clearError();
    }
    ~FileLock() {
        if (taken_) t_.unlock();
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    xbase::Table& t_;
    bool taken_ = false;
};

// Appends the record whose fields were stored (rc 0), or forgets it.
int32_t finishAppend(xbase::Table& t, int32_t rc, int64_t& affected) {
    if (rc == 0 && t.append() != xbase::kOk) rc = kFailed;
    if (rc != 0) {
        t.discardChange();
        return rc;
    }
    affected = 1;
    return t.flush() == xbase::kOk ? 0 : kFailed;
}

int32_t runUpdate(TableState& s, const SqlUpdate& u, int64_t& affected) {
    affected = 0;
    Target target(s, u.target);
    // The new record images: every value is computed and stored into the
    // buffer of each matching record as the scan finds it (the buffer's
    // change then forgotten); nothing is written until all of them are.
    struct Assigned {
        xbase::Field* field = nullptr;
        int type = 0;
    };
    std::vector<Assigned> fields;
    std::vector<uint8_t> images;
    size_t length = 0;
    SqlValue v;
    auto image = [&]() -> int32_t {
        xbase::Table& t = target.table();
        if (length == 0) {
            length = t.recordLength();
            for (int i = 0; i < u.count; ++i) {
                xbase::Field* f = t.field(std::string_view(u.assignments[i]->column));
                if (f == nullptr) return kFailed;
                fields.push_back({f, xbField_valueType(f->type(), f->decimals())});
            }
        }
        int32_t rc = 0;
        for (int i = 0; i < u.count && rc == 0; ++i) {
            const SqlAssignment* a = u.assignments[i];
            v.null = true;
            if (a->isNull == 0 && a->value != nullptr && !target.eval().value(a->value, fields[i].type, v)) rc = kFailed;
            if (rc != 0) break;
            // A null value blanks the field.
            rc = v.null ? (fields[i].field->assign("") == xbase::kOk ? 0 : kFailed)
                        : xbField_store(*fields[i].field, sqlValue_field(v), false);
        }
        images.insert(images.end(), t.recordBuffer(), t.recordBuffer() + length);
        t.discardChange();
        if (rc != 0) t.go(t.recno());
        return rc;
    };
    std::vector<int32_t> records;
    const int32_t rc = target.openMatching(u.where, records, image);
    if (rc != 0) return rc;
    xbase::Table& t = target.table();
    const FileLock lock(t, records.size());
    if (t.writeRecords(records.data(), records.size(), images.data()) != xbase::kOk) return kFailed;
    affected = static_cast<int64_t>(records.size());
    return 0;
}

int32_t runDelete(TableState& s, const SqlDelete& d, int64_t& affected) {
    affected = 0;
    Target target(s, d.target);
    std::vector<int32_t> records;
    const int32_t rc = target.openMatching(d.where, records);
    if (rc != 0) return rc;
    xbase::Table& t = target.table();
    if (d.where == nullptr) {
        // Every record goes; the count is that of the live ones.
        affected = static_cast<int64_t>(records.size());
        if (t.recordCount() == 0) return 0;
        return t.zap(1, 2147483647) == xbase::kOk ? 0 : kFailed;
    }
    const FileLock lock(t, records.size());
    for (int32_t n : records) {
        if (t.go(n) != xbase::kOk) return kFailed;
        t.deleteRecord();
        if (t.write() != xbase::kOk) return kFailed;
        ++affected;
    }
    return t.flush() == xbase::kOk ? 0 : kFailed;
}

int32_t insertValues(TableState& s, const SqlInsert& in, int64_t& affected) {
    Target target(s, in.target);
    int32_t rc = target.open();
    if (rc != 0) return rc;
    xbase::Table& t = target.table();
    SqlEval& eval = target.eval();
    if (t.appendStart() != xbase::kOk) return kFailed;
    for (int i = 0; i < in.valueCount && rc == 0; ++i) {
        const SqlAtom* a = in.values[i];
        if (a->kind == SQL_ATOM_NULL) continue;
        SqlValue v;
        if (!eval.atom(a, v)) {
            rc = a->kind == SQL_ATOM_DATE ? kErrBadDate : kFailed;
            break;
        }
        rc = storeValue(t, in.columns != nullptr ? in.columns[i] : "", i + 1, v, a->negative != 0);
    }
    return finishAppend(t, rc, affected);
}

int32_t insertSelect(TableState& s, const SqlInsert& in, int64_t& affected) {
    SqlStatement select{};
    select.type = SQL_STMT_SELECT;
    select.select = in.select;
    SqlCursorState cursor;
    cursor.statement = &select;
    int32_t rc = sqlValidate_describe(s, *in.select, cursor.columns);
    if (rc != 0) return rc;
    std::vector<SqlValue> row;
    rc = sqlCursor_open(s, cursor);
    if (rc == 0) rc = sqlCursor_fetchValues(s, cursor, row, true);
    sqlCursor_close(s, cursor);
    if (rc == 1) s.debug("INSERT ... SELECT: the SELECT gave no row\n");
    if (rc != 0) return kFailed;

    Target target(s, in.target);
    rc = target.open();
    if (rc != 0) return rc;
    xbase::Table& t = target.table();
    // Every result column goes to the field of its name, by the assignment
    // table; all are checked before the append starts.
    for (size_t i = 0; i < row.size() && i < cursor.columns.size(); ++i) {
        const xbase::Field* f = t.field(std::string_view(cursor.columns[i].name));
        if (f == nullptr) {
            s.debug("INSERT ... SELECT: no column " + cursor.columns[i].name + " in the target\n");
            return kFailed;
        }
        if (!sqlType_accepts(xbField_valueType(f->type(), f->decimals()), row[i].kind)) return kErrAssignment;
    }
    if (t.appendStart() != xbase::kOk) return kFailed;
    for (size_t i = 0; i < row.size() && i < cursor.columns.size() && rc == 0; ++i) {
        rc = storeValue(t, cursor.columns[i].name, 0, row[i], false);
    }
    return finishAppend(t, rc, affected);
}

int32_t createTable(TableState& s, const SqlCreateTable& c) {
    std::vector<ColumnDef> columns;
    for (int i = 0; i < c.count; ++i) {
        const SqlColumnDef* d = c.columns[i];
        columns.push_back({textOf(d->name), d->type.type, d->type.width, d->type.decimals, d->acceptsNull != 0});
    }
    return sqlCatalog_createTable(s, textOf(c.owner), textOf(c.name), columns);
}

}  // namespace

int32_t sqlExec_run(TableState& s, SqlStatement& st, int64_t& affected) {
    int32_t rc = 0;
    switch (st.type) {
        case SQL_STMT_SELECT: s.debug("request to exec unsupported statement type\n"); return kFailed;
        case SQL_STMT_UPDATE: return runUpdate(s, *st.update, affected);
        case SQL_STMT_DELETE: return runDelete(s, *st.del, affected);
        case SQL_STMT_INSERT:
            affected = 0;
            return st.insert->select != nullptr ? insertSelect(s, *st.insert, affected)
                                                : insertValues(s, *st.insert, affected);
        // The catalog statements count as one row touched.
        case SQL_STMT_CREATE_TABLE: rc = createTable(s, *st.createTable); break;
        case SQL_STMT_DROP_TABLE:
            rc = sqlCatalog_dropTable(s, textOf(st.dropTable->owner), textOf(st.dropTable->name));
            break;
        case SQL_STMT_CREATE_DATABASE: rc = sqlCatalog_createDatabase(s, textOf(st.createDatabase->path)); break;
        default: s.debug("request to exec unrecognized statement type\n"); return kFailed;
    }
    if (rc == 0) affected = 1;
    return rc;
}

}  // namespace dbserver
