// Statement validation against the SQL catalog: tables and columns exist,
// expressions have a type, comparisons and assignments join compatible
// types, insert lists agree; and the column description of a SELECT.
#include "sql_statement.h"

#include "sqlcatalog.h"

#include <cstring>

namespace dbserver {

namespace {

// Decides whether a parsed statement fits the catalog, answering 0 or the first error met.
// sqlValidate_statement picks a check by statement type; the check looks up the tables, then walks
// expressions and conditions down to their atoms, whose types travel back up through the int&
// type. Type 0 with a result of 0 means "no type", and each caller decides whether that is an
// error. sqlValidate_describe uses the same typing and column look-up to give the name, type and
// width of a SELECT's result columns.
std::string textOf(const char* t) { return t != nullptr ? t : ""; }

// The catalog column of a reference: the qualifier's table, else the first
// FROM table that has it.
int32_t lookColumn(TableState& s, const SqlTableRef* from, const SqlColumnRef* c, ColumnInfo& out) {
    if (c->qualifier != nullptr) {
        const int32_t rc = sqlCatalog_columnByName(s, "", c->qualifier, c->name, out);
        // Whatever made the look-up fail, the caller sees an unknown column, also when it is the
        // qualifier's table that is missing.
        return rc == 0 ? 0 : kErrUnknownColumn;
    }
    for (const SqlTableRef* t = from; t != nullptr; t = t->next) {
        if (sqlCatalog_columnByName(s, textOf(t->owner), textOf(t->name), c->name, out) == 0) return 0;
    }
    return kErrUnknownColumn;
}

int32_t atomType(TableState& s, const SqlTableRef* from, const SqlAtom* a, int& type) {
    // Cleared first, so a NULL atom or an unlisted kind ends as type 0 with result 0; callers must
    // test both.
    type = 0;
    switch (a->kind) {
        case SQL_ATOM_COLUMN: {
            ColumnInfo c;
            const int32_t rc = lookColumn(s, from, a->column, c);
            if (rc == 0) type = c.type;
            return rc;
        }
        // A literal's kind is itself a value type code, so it needs no mapping.
        case SQL_ATOM_LITERAL: type = a->literal->kind; return 0;
        case SQL_ATOM_DATE: {
            std::string date;
            // The date is read only to prove that the text is one; the result is dropped.
            if (!sqlDate_read(s, textOf(a->dateText), date)) return kErrBadDate;
            type = kValueDate;
            return 0;
        }
        default: return 0;
    }
}

int32_t primaryType(TableState& s, const SqlTableRef* from, const SqlPrimary* p, int& type) {
    type = 0;
    switch (p->kind) {
        case SQL_PRIMARY_ATOM: return atomType(s, from, p->atom, type);
        // Type 0 is left for the caller to reject: a select item then gives kFailed, an assignment
        // kErrNoType, and a comparison fails in inRange.
        case SQL_PRIMARY_FUNCTION: s.debug("request to get type for unsupported funcref\n"); return 0;
        // Recurses through the expression in the parentheses; the two typing functions call each
        // other until an atom is reached.
        case SQL_PRIMARY_PARENS: return sqlValidate_type(s, from, p->expression, type);
        case SQL_PRIMARY_NEGATED:
        // A sign leaves the type of its operand as it is.
        case SQL_PRIMARY_PLUS: return primaryType(s, from, p->primary, type);
        default: return 0;
    }
}

// Keeps out type 0, so an operand without a type, such as NULL, makes the comparison fail. Relies
// on the value type codes lying between text and logical.
bool inRange(int t) { return t >= kValueText && t <= kValueLogical; }

// The comparison check of the left and right types.
bool comparable(int l, int r, const SqlComparison* c) {
    if (!inRange(l) || !inRange(r)) return false;
    switch (l) {
        // Text meets a logical only when the text side holds no column: a text literal against a
        // logical column passes, a text column against it does not. The logical case below mirrors
        // this with the right side's hasColumn.
        case kValueText: return r == kValueText || (r == kValueLogical && c->left->hasColumn == 0);
        case kValueDate: return r == kValueDate;
        case kValueLogical: return r == kValueLogical || (r == kValueText && c->right->hasColumn == 0);
        // The remaining types in range are numeric and mix freely with each other.
        default: return r == kValueDecimal || r == kValueInteger;
    }
}

int32_t checkCondition(TableState& s, const SqlTableRef* from, const SqlCondition* c) {
    // A statement without WHERE has no condition and passes.
    if (c == nullptr) return 0;
    switch (c->kind) {
        case SQL_COND_PREDICATE: {
            if (c->predicate == nullptr || c->predicate->comparison == nullptr) return kFailed;
            const SqlComparison* cmp = c->predicate->comparison;
            int l = 0;
            int r = 0;
            int32_t rc = sqlValidate_type(s, from, cmp->left, l);
            if (rc == 0) rc = sqlValidate_type(s, from, cmp->right, r);
            if (rc != 0) return rc;
            return comparable(l, r, cmp) ? 0 : kFailed;
        }
        // NOT keeps its operand in left; right is not looked at.
        case SQL_COND_NOT: return checkCondition(s, from, c->left);
        case SQL_COND_BINARY: {
            // The left side goes first, so its error is the one reported when both sides are
            // wrong.
            const int32_t rc = checkCondition(s, from, c->left);
            return rc != 0 ? rc : checkCondition(s, from, c->right);
        }
        default: return kFailed;
    }
}

bool sameName(const TableState& s, const char* a, const char* b) {
    // Two absent names are equal, an absent and a given one are not. Given names go through the
    // names object, so they match by its rules and not byte by byte.
    if (a == nullptr || b == nullptr) return a == b;
    return s.names.compare(a, b) == 0;
}

bool clash(const TableState& s, const SqlTableRef* a, const SqlTableRef* b) {
    // When both references have a correlation name only these count, so one table listed twice as
    // A and B is no clash.
    if (a->correlation != nullptr && b->correlation != nullptr) return sameName(s, a->correlation, b->correlation);
    if (a->correlation != nullptr || b->correlation != nullptr) {
        return false;
    }
    // Without correlation names both name and owner must match; two omitted owners count as the
    // same.
    return sameName(s, a->name, b->name) && sameName(s, a->owner, b->owner);
}

int32_t tableExists(TableState& s, const SqlTableRef* t) {
    TableInfo info;
    const int32_t rc = sqlCatalog_tableInfo(s, textOf(t->owner), textOf(t->name), info);
    return rc == kErrUnknownTable ? kErrUnknownTable : rc;
}

int32_t checkSelect(TableState& s, const SqlSelect& sel) {
    int tables = 0;
    // Clashes are sought in the whole list before any catalog look-up, so a table listed twice
    // gives kFailed even if it does not exist. Starting b after a compares each pair once.
    for (const SqlTableRef* a = sel.from; a != nullptr; a = a->next) {
        ++tables;
        for (const SqlTableRef* b = a->next; b != nullptr; b = b->next)
            if (clash(s, a, b)) return kFailed;
    }
    for (const SqlTableRef* t = sel.from; t != nullptr; t = t->next) {
        const int32_t rc = tableExists(s, t);
        if (rc != 0) return rc;
    }
    // Rows come from the scan table only: "*" over several tables would
    // describe columns it never fills.
    if (sel.listKind == SQL_SELECT_ALL && tables > 1) return kFailed;
    for (int i = 0; i < sel.count; ++i) {
        int type = 0;
        const int32_t rc = sqlValidate_type(s, sel.from, sel.items[i], type);
        if (rc != 0) return rc;
        // An item without a type cannot be described; sqlValidate_describe refuses it in the same
        // way.
        if (type == 0) return kFailed;
    }
    return checkCondition(s, sel.from, sel.where);
}

int32_t checkUpdate(TableState& s, const SqlUpdate& u) {
    int32_t rc = tableExists(s, u.target);
    if (rc != 0) return rc;
    for (int i = 0; i < u.count; ++i) {
        const SqlAssignment* a = u.assignments[i];
        ColumnInfo c;
        // The assigned column is sought in the target table alone.
        if (sqlCatalog_columnByName(s, textOf(u.target->owner), textOf(u.target->name), a->column, c) != 0) {
            return kErrUnknownColumn;
        }
        // A NULL has no type to compare, so the column's nullsOk alone decides, and the type
        // checks below are skipped.
        if (a->isNull != 0 || a->value == nullptr) {
            if (!c.nullsOk) return kFailed;
            continue;
        }
        int type = 0;
        rc = sqlValidate_type(s, u.target, a->value, type);
        if (rc != 0) return rc;
        if (type == 0) return kErrNoType;
        // The column's type comes first, the value's second; the order matters, as one accepts the
        // other.
        if (!sqlType_accepts(c.type, type)) return kErrAssignment;
    }
    return checkCondition(s, u.target, u.where);
}

int32_t checkInsertValue(TableState& s, const SqlTableRef* target, const SqlAtom* v, const ColumnInfo& c) {
    // A value list has no source row a column could be read from.
    if (v->kind == SQL_ATOM_COLUMN) return kFailed;
    // Settled before atomType, which would give NULL the type 0.
    if (v->kind == SQL_ATOM_NULL) return c.nullsOk ? 0 : kFailed;
    int type = 0;
    const int32_t rc = atomType(s, target, v, type);
    if (rc != 0) return rc;
    return sqlType_accepts(c.type, type) ? 0 : kErrAssignment;
}

int32_t checkInsert(TableState& s, const SqlInsert& in) {
    const std::string owner = textOf(in.target->owner);
    const std::string table = textOf(in.target->name);
    TableInfo info;
    int32_t rc = sqlCatalog_tableInfo(s, owner, table, info);
    if (rc != 0) return rc;
    if (in.select != nullptr) return checkSelect(s, *in.select);
    // A given column list must be as long as the value list; without one the values must cover the
    // whole table, so 2 values for a table of 3 columns give kErrValueCount.
    if (in.columns != nullptr && in.columnCount != in.valueCount) return kErrValueCount;
    if (in.columns == nullptr && info.columnCount != in.valueCount) return kErrValueCount;
    for (int i = 0; i < in.valueCount; ++i) {
        ColumnInfo c;
        // Value i belongs to the i-th named column, or without names to catalog position i + 1,
        // since positions start at 1.
        rc = in.columns != nullptr ? sqlCatalog_columnByName(s, owner, table, in.columns[i], c)
                                   : sqlCatalog_columnByPosition(s, owner, table, i + 1, c);
        if (rc != 0) return kErrUnknownColumn;
        rc = checkInsertValue(s, in.target, in.values[i], c);
        if (rc != 0) return rc;
    }
    return 0;
}

}  // namespace

int32_t sqlValidate_type(TableState& s, const SqlTableRef* from, const SqlExpression* e, int& type) {
    type = 0;
    // A missing expression is no error here, just type 0.
    if (e == nullptr) return 0;
    if (e->kind == SQL_EXPR_LEAF) return primaryType(s, from, e->primary, type);
    int l = 0;
    int r = 0;
    int32_t rc = sqlValidate_type(s, from, e->left, l);
    if (rc == 0) rc = sqlValidate_type(s, from, e->right, r);
    if (rc != 0) return rc;
    // Both operand types are needed first; the operator and the two types then decide the result,
    // which may again be judged by the caller.
    type = sqlType_arithmetic(e->op, l, r);
    return 0;
}

int32_t sqlValidate_statement(TableState& s, const SqlStatement& st) {
    switch (st.type) {
        // The type must match the member that is set, since the pointers are followed without a
        // null test.
        case SQL_STMT_SELECT: return checkSelect(s, *st.select);
        case SQL_STMT_UPDATE: return checkUpdate(s, *st.update);
        case SQL_STMT_DELETE: {
            const int32_t rc = tableExists(s, st.del->target);
            return rc != 0 ? rc : checkCondition(s, st.del->target, st.del->where);
        }
        case SQL_STMT_INSERT: return checkInsert(s, *st.insert);
        case SQL_STMT_CREATE_TABLE: {
            TableInfo info;
            const int32_t rc =
                sqlCatalog_tableInfo(s, textOf(st.createTable->owner), textOf(st.createTable->name), info);
            // The look-up is turned round: finding the table is the error, and kErrUnknownTable is
            // the answer wanted. Other errors pass through.
            if (rc == 0) return kErrTableExists;
            return rc == kErrUnknownTable ? 0 : rc;
        }
        case SQL_STMT_DROP_TABLE: {
            TableInfo info;
            return sqlCatalog_tableInfo(s, textOf(st.dropTable->owner), textOf(st.dropTable->name), info);
        }
        case SQL_STMT_CREATE_DATABASE: return 0;
        default: return kFailed;
    }
}

int32_t sqlValidate_describe(TableState& s, const SqlSelect& select, std::vector<SqlDescribed>& out) {
    // On an error later on, out may hold the columns described so far; use it only when the result
    // is 0.
    out.clear();
    if (select.listKind == SQL_SELECT_ALL) {
        // The columns of each table follow one another in FROM order, by position within a table.
        for (const SqlTableRef* t = select.from; t != nullptr; t = t->next) {
            std::vector<ColumnInfo> columns;
            const int32_t rc = sqlCatalog_columns(s, textOf(t->owner), textOf(t->name), columns);
            if (rc != 0) return rc;
            for (const ColumnInfo& c : columns) {
                out.push_back({c.name, c.type, c.width, c.decimals, c.nullsOk});
            }
        }
        return 0;
    }
    for (int i = 0; i < select.count; ++i) {
        const SqlExpression* e = select.items[i];
        SqlDescribed d;
        int32_t rc = sqlValidate_type(s, select.from, e, d.type);
        if (rc != 0) return rc;
        // Also keeps type 0 from reaching the width tables below.
        if (d.type == 0) return kFailed;
        const std::string text = sqlRender_expression(e);
        const size_t dot = text.find('.');
        // The name is the rendered text after its first dot: T.CITY gives CITY, and text without a
        // dot is kept whole.
        d.name = dot == std::string::npos ? text : text.substr(dot + 1);
        // Only a bare column takes its width, decimals and null rule from the catalog; one with a
        // sign or in parentheses counts as computed.
        const SqlPrimary* p = e->kind == SQL_EXPR_LEAF ? e->primary : nullptr;
        ColumnInfo c;
        if (p != nullptr && p->kind == SQL_PRIMARY_ATOM && p->atom->kind == SQL_ATOM_COLUMN &&
            lookColumn(s, select.from, p->atom->column, c) == 0) {
            d.acceptsNull = c.nullsOk;
            d.width = c.width;
            d.decimals = c.decimals;
        } else {
            // A computed item: the widths its values are printed in.
            static constexpr int kWidths[] = {0, 254, 8, 20, 11, 1, 10};
            static constexpr int kDecimals[] = {0, 0, 0, 6, 0, 0, 0};
            // The type code is the index: type 3 gives width 20 and 6 decimals.
            d.width = kWidths[d.type];
            d.decimals = kDecimals[d.type];
        }
        out.push_back(d);
    }
    return 0;
}

}  // namespace dbserver
