// Destroying statement trees: every node by its kind, every statement
// object by its statement type.
#include "sql_parse_debug.h"
#include "sql_tree_nodes.h"

#include "vennadok.h"

namespace {

void freeColumnRef(SqlColumnRef* c) { dlmSystem_zelFree(c); }  // texts share its block

void freePrimary(SqlPrimary* p);

// An atom's ColumnRef or Literal and its texts share its block.
void freeAtom(SqlAtom* a) { dlmSystem_zelFree(a); }

void freeSetFunction(SqlSetFunction* f) {
    if (f == nullptr) return;
    freeColumnRef(f->column);
    sqlTree_freeExpression(f->argument);
    dlmSystem_zelFree(f);
}

void freePrimary(SqlPrimary* p) {
    // A chain of signs is freed in a loop, not by recursion.
    while (p != nullptr) {
        freeAtom(p->atom);
        freeSetFunction(p->function);
        sqlTree_freeExpression(p->expression);
        SqlPrimary* inner = p->primary;
        dlmSystem_zelFree(p);
        p = inner;
    }
}

void freeTableRefs(SqlTableRef* t) {
    while (t != nullptr) {
        SqlTableRef* next = t->next;
        dlmSystem_zelFree(t);  // texts share its block
        t = next;
    }
}

void freeAssignment(SqlAssignment* a) {
    if (a == nullptr) return;
    sqlTree_freeExpression(a->value);
    dlmSystem_zelFree(a);
}

template <typename T>
void freeArray(T** items, int32_t count, void (*freeItem)(T*)) {
    if (items == nullptr) return;
    for (int32_t i = 0; i < count; ++i) freeItem(items[i]);
    dlmSystem_zelFree(items);
}

void freeText(char* t) { dlmSystem_zelFree(t); }
void freeColumnDef(SqlColumnDef* c) { dlmSystem_zelFree(c); }  // name shares its block

}  // namespace

void sqlTree_freeExpression(SqlExpression* e) {
    if (e == nullptr) return;
    // Left-deep chains (a + b + c ...) are walked in a loop; the right side
    // recurses, bounded by the parser's stack depth.
    while (e != nullptr) {
        freePrimary(e->primary);
        sqlTree_freeExpression(e->right);
        SqlExpression* left = e->left;
        dlmSystem_zelFree(e);
        e = left;
    }
}

void sqlTree_freeCondition(SqlCondition* c) {
    while (c != nullptr) {
        // A predicate and its comparison share the condition's block.
        if (c->predicate != nullptr) {
            sqlTree_freeExpression(c->predicate->comparison->left);
            sqlTree_freeExpression(c->predicate->comparison->right);
        }
        sqlTree_freeCondition(c->right);
        SqlCondition* left = c->left;
        dlmSystem_zelFree(c);
        c = left;
    }
}

void sqlTree_freeSelect(SqlSelect* s) {
    if (s == nullptr) return;
    freeArray(s->items, s->count, sqlTree_freeExpression);
    freeTableRefs(s->from);
    sqlTree_freeCondition(s->where);
    dlmSystem_zelFree(s);
}

void sqlTree_freeNode(SqlNodeClass cls, void* node) {
    switch (cls) {
    case SqlNodeClass::ColumnRef: freeColumnRef(static_cast<SqlColumnRef*>(node)); break;
    case SqlNodeClass::Atom: freeAtom(static_cast<SqlAtom*>(node)); break;
    case SqlNodeClass::SetFunction: freeSetFunction(static_cast<SqlSetFunction*>(node)); break;
    case SqlNodeClass::Primary: freePrimary(static_cast<SqlPrimary*>(node)); break;
    case SqlNodeClass::Expression: sqlTree_freeExpression(static_cast<SqlExpression*>(node)); break;
    case SqlNodeClass::Condition: sqlTree_freeCondition(static_cast<SqlCondition*>(node)); break;
    case SqlNodeClass::TableRef: freeTableRefs(static_cast<SqlTableRef*>(node)); break;
    case SqlNodeClass::Assignment: freeAssignment(static_cast<SqlAssignment*>(node)); break;
    case SqlNodeClass::ColumnDef: freeColumnDef(static_cast<SqlColumnDef*>(node)); break;
    case SqlNodeClass::Name: dlmSystem_zelFree(node); break;
    case SqlNodeClass::Select: sqlTree_freeSelect(static_cast<SqlSelect*>(node)); break;
    }
}

bool sqlTree_freeTree(int32_t type, void* tree) {
    switch (type) {
    case SQL_STMT_SELECT: sqlTree_freeSelect(static_cast<SqlSelect*>(tree)); return true;
    case SQL_STMT_UPDATE: {
        auto* u = static_cast<SqlUpdate*>(tree);
        if (u == nullptr) return true;
        freeTableRefs(u->target);
        freeArray(u->assignments, u->count, freeAssignment);
        sqlTree_freeCondition(u->where);
        dlmSystem_zelFree(u);
        return true;
    }
    case SQL_STMT_DELETE: {
        auto* d = static_cast<SqlDelete*>(tree);
        if (d == nullptr) return true;
        freeTableRefs(d->target);
        sqlTree_freeCondition(d->where);
        dlmSystem_zelFree(d);
        return true;
    }
    case SQL_STMT_INSERT: {
        auto* i = static_cast<SqlInsert*>(tree);
        if (i == nullptr) return true;
        freeTableRefs(i->target);
        freeArray(i->columns, i->columnCount, freeText);
        freeArray(i->values, i->valueCount, freeAtom);
        sqlTree_freeSelect(i->select);
        dlmSystem_zelFree(i);
        return true;
    }
    case SQL_STMT_CREATE_TABLE: {
        auto* c = static_cast<SqlCreateTable*>(tree);
        if (c == nullptr) return true;
        freeArray(c->columns, c->count, freeColumnDef);
        dlmSystem_zelFree(c);  // owner and name share its block
        return true;
    }
    case SQL_STMT_CREATE_INDEX: {
        auto* c = static_cast<SqlCreateIndex*>(tree);
        if (c == nullptr) return true;
        freeTableRefs(c->target);
        freeArray(c->keys, c->count, sqlTree_freeExpression);
        dlmSystem_zelFree(c);  // owner and index name share its block
        return true;
    }
    case SQL_STMT_DROP_TABLE:       // texts share the block
    case SQL_STMT_CREATE_DATABASE:  // the path shares the block
        dlmSystem_zelFree(tree);
        return true;
    default: return false;
    }
}

void sqlTree_destroy(SqlStatement* statement) {
    if (statement == nullptr) return;
    if (!sqlTree_freeTree(statement->type, statement->tree)) {
        // What it holds is unknown: nothing is freed.
        sqlParseDebug_print("destroy SQL statement called on unknown type\n");
        return;
    }
    dlmSystem_zelFree(statement);
}
