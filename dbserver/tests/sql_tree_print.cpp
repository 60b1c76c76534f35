// The tests' tree printer.
#include "sql_tree_print.h"

#include <string>

namespace {

// Two runs of operator codes meet here: 325 to 328 are arithmetic, 331 to 336 comparisons. An
// unlisted code keeps its number, so 329 prints "?329" and a test's text comparison shows which
// code arrived.
std::string op(int32_t code) {
    switch (code) {
    case 325: return "+";
    case 326: return "-";
    case 327: return "*";
    case 328: return "/";
    case 331: return "=";
    case 332: return "<>";
    case 333: return ">";
    case 334: return "<";
    case 335: return ">=";
    case 336: return "<=";
    default: return "?" + std::to_string(code);
    }
}

// The qualifier is optional and is left out with its dot when null, but the name must be set,
// since a std::string cannot be built from a null pointer.
std::string column(const SqlColumnRef* c) {
    if (c == nullptr) return "<no column>";
    return c->qualifier != nullptr ? std::string(c->qualifier) + "." + c->name : std::string(c->name);
}

// The kind decides which pointer is read, so a node's kind and its filled pointer must agree. The
// sign is a flag beside the value: -5 is the literal 5 with negative set, and the minus is put in
// front here.
std::string atom(const SqlAtom* a) {
    if (a == nullptr) return "<no atom>";
    std::string sign = a->negative ? "-" : "";
    switch (a->kind) {
    case SQL_ATOM_COLUMN: return sign + column(a->column);
    case SQL_ATOM_NULL: return sign + "NULL";
    case SQL_ATOM_DATE: return sign + "DATE('" + a->dateText + "')";
    case SQL_ATOM_LITERAL: {
        const SqlLiteral* l = a->literal;
        switch (l->kind) {
        case SQL_LIT_INTEGER: return sign + std::to_string(l->integer);
        // The decimal's own text is printed, which keeps trailing zeros, and the prefix tells it
        // from an integer: 1.50 gives "dec:1.50".
        case SQL_LIT_DECIMAL: return sign + "dec:" + l->text;
        // A quote inside the string is not doubled again, so 'it''s' in the SQL prints as 'it's'.
        case SQL_LIT_STRING: return sign + "'" + l->text + "'";
        // A logical literal keeps its truth value in the integer field: zero is FALSE, other
        // values TRUE.
        case SQL_LIT_LOGICAL: return sign + (l->integer ? "TRUE" : "FALSE");
        default: return "<literal " + std::to_string(l->kind) + ">";
        }
    }
    default: return "<atom " + std::to_string(a->kind) + ">";
    }
}

// Parentheses written in the SQL print as square brackets, because printExpression puts round ones
// around each operation. (a + b) * c therefore gives "([(A + B)] * C)". Signs nest by recursion,
// so "- - a" gives "--A".
std::string primary(const SqlPrimary* p) {
    if (p == nullptr) return "<no primary>";
    switch (p->kind) {
    case SQL_PRIMARY_ATOM: return atom(p->atom);
    case SQL_PRIMARY_PARENS: return "[" + printExpression(p->expression) + "]";
    case SQL_PRIMARY_NEGATED: return "-" + primary(p->primary);
    case SQL_PRIMARY_PLUS: return "+" + primary(p->primary);
    case SQL_PRIMARY_FUNCTION: {
        const SqlSetFunction* f = p->function;
        const char* names[] = {"AVG", "MAX", "MIN", "SUM"};
        // The names stand in the order of their codes, so 337 picks index 0, AVG, and 340 index 3,
        // SUM. The range test comes first and keeps other codes from indexing outside the array.
        std::string name = f->function >= 337 && f->function <= 340 ? names[f->function - 337] : "?";
        if (f->form == SQL_SETFN_STAR) return name + "(*)";
        if (f->form == SQL_SETFN_DISTINCT) return name + "(DISTINCT " + column(f->column) + ")";
        // The remaining form does not print the word ALL, so MAX(ALL b) and MAX(b) both give
        // "MAX(B)".
        return name + "(" + printExpression(f->argument) + ")";
    }
    default: return "<primary " + std::to_string(p->kind) + ">";
    }
}

std::string table(const SqlTableRef* t) {
    std::string s = t->owner != nullptr ? std::string(t->owner) + "." + t->name : std::string(t->name);
    if (t->correlation != nullptr) s += std::string(" ") + t->correlation;
    return s;
}

// Follows the next links and prints in chain order, which is not the order of the SQL text: "FROM
// t1, t2" comes out as "T2, T1". An empty result so far marks the first table, which gets no
// comma.
std::string from(const SqlTableRef* t) {
    std::string s;
    for (; t != nullptr; t = t->next) s += (s.empty() ? "" : ", ") + table(t);
    return s;
}

// The leading blank belongs to the result, so callers can append it without a test. A null
// condition here means no WHERE clause and prints nothing, whereas printCondition reports a null
// operand inside a tree as "<no condition>".
std::string where(const SqlCondition* c) { return c == nullptr ? "" : " WHERE " + printCondition(c); }

std::string expressions(SqlExpression* const* items, int32_t count) {
    std::string s;
    for (int32_t i = 0; i < count; ++i) s += (i ? ", " : "") + printExpression(items[i]);
    return s;
}

// Serves both a SELECT statement and the SELECT inside an INSERT. For the star list the items are
// not read.
std::string select(const SqlSelect* s) {
    std::string list = s->listKind == SQL_SELECT_ALL ? "*" : expressions(s->items, s->count);
    return "SELECT " + list + " FROM " + from(s->from) + where(s->where);
}

std::string owned(const char* owner, const char* name) {
    return owner != nullptr ? std::string(owner) + "." + name : std::string(name);
}

}  // namespace

// Each operation gets its own parentheses, which makes grouping visible: a - b - c prints "((A -
// B) - C)". Any kind but a leaf is read as an operation with left, right and op.
std::string printExpression(const SqlExpression* e) {
    if (e == nullptr) return "<no expression>";
    if (e->kind == SQL_EXPR_LEAF) return primary(e->primary);
    return "(" + printExpression(e->left) + " " + op(e->op) + " " + printExpression(e->right) + ")";
}

std::string printCondition(const SqlCondition* c) {
    if (c == nullptr) return "<no condition>";
    switch (c->kind) {
    case SQL_COND_PREDICATE: {
        const SqlComparison* k = c->predicate->comparison;
        return printExpression(k->left) + " " + op(k->op) + " " + printExpression(k->right);
    }
    case SQL_COND_NOT: return "NOT(" + printCondition(c->left) + ")";
    case SQL_COND_BINARY:
        // Only 322 prints as AND; each other code prints as OR.
        return std::string(c->op == 322 ? "AND" : "OR") + "(" + printCondition(c->left) + ", " +
               printCondition(c->right) + ")";
    default: return "<condition " + std::to_string(c->kind) + ">";
    }
}

std::string printStatement(const SqlStatement* st) {
    if (st == nullptr) return "<none>";
    switch (st->type) {
    case SQL_STMT_SELECT: return select(st->select);
    case SQL_STMT_UPDATE: {
        const SqlUpdate* u = st->update;
        std::string s = "UPDATE " + table(u->target) + " SET ";
        for (int32_t i = 0; i < u->count; ++i) {
            const SqlAssignment* a = u->assignments[i];
            s += (i ? ", " : "") + std::string(a->column) + " = " +
                 (a->isNull ? std::string("NULL") : printExpression(a->value));
        }
        return s + where(u->where);
    }
    case SQL_STMT_DELETE: return "DELETE FROM " + table(st->del->target) + where(st->del->where);
    case SQL_STMT_INSERT: {
        const SqlInsert* i = st->insert;
        std::string s = "INSERT INTO " + table(i->target);
        // A null column array means the INSERT named no columns, and then no parentheses are
        // printed.
        if (i->columns != nullptr) {
            s += " (";
            for (int32_t k = 0; k < i->columnCount; ++k) s += (k ? ", " : "") + std::string(i->columns[k]);
            s += ")";
        }
        if (i->select != nullptr) return s + " " + select(i->select);
        s += " VALUES (";
        // Values are counted apart from the columns, because the parser accepts lists of different
        // length, such as (a, b, c) VALUES (1).
        for (int32_t k = 0; k < i->valueCount; ++k) s += (k ? ", " : "") + atom(i->values[k]);
        return s + ")";
    }
    case SQL_STMT_CREATE_TABLE: {
        const SqlCreateTable* c = st->createTable;
        std::string s = "CREATE TABLE " + owned(c->owner, c->name) + " (";
        for (int32_t k = 0; k < c->count; ++k) {
            const SqlColumnDef* d = c->columns[k];
            // A column's type prints as code/width/decimals, so a CHAR(10) NOT NULL gives "A
            // 264/10/0 NOT NULL".
            s += (k ? ", " : "") + std::string(d->name) + " " + std::to_string(d->type.type) + "/" +
                 std::to_string(d->type.width) + "/" + std::to_string(d->type.decimals) +
                 (d->acceptsNull ? "" : " NOT NULL");
        }
        return s + ")";
    }
    case SQL_STMT_DROP_TABLE: return "DROP TABLE " + owned(st->dropTable->owner, st->dropTable->name);
    case SQL_STMT_CREATE_INDEX: {
        const SqlCreateIndex* c = st->createIndex;
        // Only order 275 prints DESC; an index declared without an order word therefore shows ASC.
        return std::string("CREATE ") + (c->unique ? "UNIQUE " : "") + "INDEX " +
               owned(c->owner, c->indexName) + " ON " + table(c->target) + " (" +
               expressions(c->keys, c->count) + ") " + (c->order == 275 ? "DESC" : "ASC");
    }
    case SQL_STMT_CREATE_DATABASE: return std::string("CREATE DATABASE '") + st->createDatabase->path + "'";
    default: return "<statement " + std::to_string(st->type) + ">";
    }
}
