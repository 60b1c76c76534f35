// The tree builders: the node stack, the seven lists, the node and
// statement builders the parser's reductions call, and emptying it all
// after a parse.
#include "sql_tree_build.h"

#include "sql_chars.h"
#include "sql_tree_nodes.h"
#include "sql_tokens.h"

#include "vennadok.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

// Builds statement trees bottom-up. A reduction pops its operands from a typed node stack, links
// them into a new node and pushes that, while repeated parts such as select items or assignments
// gather in lists until their statement takes them over. The finished tree goes into a single
// statement slot, from which the caller collects it. All of this state is shared by the whole
// process, so one parse must be over and cleared before the next begins. A node has one owner at a
// time: the stack, a list, its parent or the running builder, which frees what it popped when it
// fails.
struct Entry {
    SqlNodeClass cls;
    void* node;
};

// The stack and the lists own the nodes they hold, and statement owns its object until it is taken
// or replaced. Nothing here locks, so callers must keep parses from overlapping.
struct Builders {
    std::vector<Entry> stack;
    std::vector<Entry> lists[7];
    SqlStatement* statement = nullptr;
};

Builders theBuilders;

Builders& builders() { return theBuilders; }

// The enumerator's number is the index, so the SqlList values must stay within 0 to 6 unless the
// array grows with them.
std::vector<Entry>& listOf(SqlList list) { return builders().lists[static_cast<int>(list)]; }

// Counts the NUL, and gives 0 for null, to match what placeText uses up: "ab" needs 3 bytes, a
// missing owner none.
size_t textBytes(const char* text) { return text == nullptr ? 0 : std::strlen(text) + 1; }

// A zeroed node of type T with room for extra text bytes after it.
template <typename T>
T* newNode(size_t extra = 0) {
    // The builders lean on the zeroing: they set the members that apply and leave the other
    // pointers null and counts 0. The result must be tested for null before use.
    return static_cast<T*>(dlmSystem_zelCalloc(1, sizeof(T) + extra));
}

// Copies text to *cursor (folded when asked) and moves the cursor on;
// null stays null.
char* placeText(char*& cursor, const char* text, bool fold) {
    if (text == nullptr) return nullptr;
    const size_t n = std::strlen(text) + 1;
    char* out = cursor;
    std::memcpy(out, text, n);
    // Folding works in place in a block sized from the unfolded text, so it must not make the text
    // longer, or it would run into the text placed next.
    if (fold) sqlChars().foldName(out);
    cursor += n;
    return out;
}

template <typename T>
char* textArea(T* node) {
    // The first byte behind the node, where its texts begin. It is valid for nodes allocated with
    // extra room, and the texts must be placed in no more bytes than were asked for.
    return reinterpret_cast<char*>(node + 1);
}

// A column name folded and cut to the field name length into out.
void columnName(char* out, const char* name) {
    // Has room for the longest token, SQL_TOKEN_MAX_BYTES, and its NUL. The cut comes after the
    // folding, so the limit applies to the folded bytes: a folded CUSTOMER_NAME is stored as
    // CUSTOMER_N. The target out must hold SQL_COLUMN_NAME_BYTES + 1 bytes.
    char folded[1024];
    std::strncpy(folded, name, sizeof folded - 1);
    // strncpy writes no NUL when the name fills the whole count, so the last byte is set here.
    folded[sizeof folded - 1] = '\0';
    sqlChars().foldName(folded);
    sqlChars_cut(folded, SQL_COLUMN_NAME_BYTES);
    std::memcpy(out, folded, std::strlen(folded) + 1);
}

// Takes over the node even when it fails: without memory for the entry the node is freed, so a
// caller must not touch it after false. Null is accepted and answers false, which lets a builder
// pass on an allocation unchecked.
bool push(SqlNodeClass cls, void* node) {
    if (node == nullptr) return false;
    try {
        builders().stack.push_back({cls, node});
    } catch (const std::bad_alloc&) {
        sqlTree_freeNode(cls, node);
        return false;
    }
    return true;
}

// The top node when it is of class cls, taken off the stack; else null.
template <typename T>
T* pop(SqlNodeClass cls) {
    auto& stack = builders().stack;
    // A wrong class leaves the stack as it was, so the node there is still owned and gets freed by
    // sqlTree_clearBuilders. The class test is also what makes the cast from void* valid, so cls
    // and T must belong together.
    if (stack.empty() || stack.back().cls != cls) return nullptr;
    void* node = stack.back().node;
    stack.pop_back();
    return static_cast<T*>(node);
}

// Pops one node of class childClass and pushes, as class cls, a new T that
// fill makes of it.
template <typename T, typename Child, typename Fill>
bool wrapOne(SqlNodeClass childClass, SqlNodeClass cls, Fill fill) {
    auto* child = pop<Child>(childClass);
    if (child == nullptr) return false;
    auto* node = newNode<T>();
    if (node == nullptr) {
        // The child has left the stack, so nobody else would free it.
        sqlTree_freeNode(childClass, child);
        return false;
    }
    fill(*node, child);
    return push(cls, node);
}

// Pops the right and then the left node of class childClass and pushes, as
// class cls, a new T that fill makes of the two.
template <typename T, typename Child, typename Fill>
bool joinTwo(SqlNodeClass childClass, SqlNodeClass cls, Fill fill) {
    // The operand pushed last comes off first. For A-B the stack holds A and then B, so the first
    // pop gives the right side; swapping the two pops would turn it into B-A.
    auto* right = pop<Child>(childClass);
    auto* left = right == nullptr ? nullptr : pop<Child>(childClass);
    auto* node = left == nullptr ? nullptr : newNode<T>();
    if (node == nullptr) {
        // Also reached when the left operand is missing, with the right one already off the stack
        // and owned by this function alone.
        sqlTree_freeNode(childClass, left);
        sqlTree_freeNode(childClass, right);
        return false;
    }
    fill(*node, left, right);
    return push(cls, node);
}

// Has the same ownership rule as push: the node belongs to the list on success and is freed on
// failure, and null answers false.
bool addToList(SqlList list, SqlNodeClass cls, void* node) {
    if (node == nullptr) return false;
    try {
        listOf(list).push_back({cls, node});
    } catch (const std::bad_alloc&) {
        sqlTree_freeNode(cls, node);
        return false;
    }
    return true;
}

// Empties a list into a new array of its nodes; false when the array
// cannot be had (the list then keeps its nodes for clearBuilders).
template <typename T>
bool takeList(SqlList list, T**& items, int32_t& count) {
    auto& l = listOf(list);
    items = nullptr;
    count = 0;
    // An empty list is a success with a null array and count 0. An INSERT without a column list
    // relies on this.
    if (l.empty()) return true;
    items = static_cast<T**>(dlmSystem_zelMalloc(l.size() * sizeof(T*)));
    if (items == nullptr) return false;
    for (size_t i = 0; i < l.size(); ++i) items[i] = static_cast<T*>(l[i].node);
    count = static_cast<int32_t>(l.size());
    // Drops the entries and not the nodes, which the new array now owns. It comes after the
    // copying, so a failed allocation leaves the list whole.
    l.clear();
    return true;
}

// Stores a statement object as the parse's statement, replacing an earlier
// one; without memory for the object the tree is freed and false answered.
bool storeStatement(int32_t type, void* tree) {
    // The object is allocated before the earlier statement is destroyed, so a failure here leaves
    // that one in place. The tree is consumed either way, and type must match its real structure,
    // because the freeing goes by it.
    auto* s = static_cast<SqlStatement*>(dlmSystem_zelCalloc(1, sizeof(SqlStatement)));
    if (s == nullptr) {
        sqlTree_freeTree(type, tree);
        return false;
    }
    s->type = type;
    s->tree = tree;
    SqlStatement*& current = builders().statement;
    sqlTree_destroy(current);
    current = s;
    return true;
}

// The three texts share the node's block, so a table reference that is not yet chained can be
// released with a single dlmSystem_zelFree, as the statement builders do with their target.
SqlTableRef* newTableRef(const char* owner, const char* name, const char* correlation) {
    auto* t = newNode<SqlTableRef>(textBytes(owner) + textBytes(name) + textBytes(correlation));
    if (t == nullptr) return nullptr;
    char* cursor = textArea(t);
    t->owner = placeText(cursor, owner, true);
    t->name = placeText(cursor, name, true);
    t->correlation = placeText(cursor, correlation, true);
    return t;
}

}  // namespace

bool sqlBuild_columnRef(const char* qualifier, const char* name) {
    // Only the qualifier needs extra room, since the name has its own array inside the node.
    auto* c = newNode<SqlColumnRef>(textBytes(qualifier));
    if (c == nullptr) return false;
    char* cursor = textArea(c);
    c->qualifier = placeText(cursor, qualifier, true);
    columnName(c->name, name);
    return push(SqlNodeClass::ColumnRef, c);
}

bool sqlBuild_columnAtom(const char* qualifier, const char* name) {
    // One block holds the atom, then the column reference, then the qualifier. The inner parts
    // must therefore not be freed on their own.
    auto* a = newNode<SqlAtom>(sizeof(SqlColumnRef) + textBytes(qualifier));
    if (a == nullptr) return false;
    auto* c = reinterpret_cast<SqlColumnRef*>(a + 1);
    char* cursor = textArea(c);
    c->qualifier = placeText(cursor, qualifier, true);
    columnName(c->name, name);
    a->kind = SQL_ATOM_COLUMN;
    a->column = c;
    return push(SqlNodeClass::Atom, a);
}

bool sqlBuild_literalAtom(int32_t kind, int64_t integer, const char* text) {
    auto* a = newNode<SqlAtom>(sizeof(SqlLiteral) + textBytes(text));
    if (a == nullptr) return false;
    auto* l = reinterpret_cast<SqlLiteral*>(a + 1);
    char* cursor = textArea(l);
    l->kind = kind;
    l->integer = integer;
    // Literal text is not folded, so a string keeps its case. For literals without text the
    // pointer stays null.
    l->text = placeText(cursor, text, false);
    a->kind = SQL_ATOM_LITERAL;
    a->literal = l;
    return push(SqlNodeClass::Atom, a);
}

bool sqlBuild_atom(int32_t kind, const char* dateText) {
    auto* a = newNode<SqlAtom>(textBytes(dateText));
    if (a == nullptr) return false;
    a->kind = kind;
    char* cursor = textArea(a);
    a->dateText = placeText(cursor, dateText, false);
    return push(SqlNodeClass::Atom, a);
}

// Moves the atom from the stack to the value list. The sign is recorded beside the atom and the
// literal itself is left unchanged, so whoever reads the value has to apply it.
bool sqlBuild_insertValue(bool negative) {
    auto* a = pop<SqlAtom>(SqlNodeClass::Atom);
    if (a == nullptr) return false;
    a->negative = negative ? 1 : 0;
    return addToList(SqlList::InsertValues, SqlNodeClass::Atom, a);
}

// The form decides what is popped: a column reference for DISTINCT, an expression for the
// expression form, and nothing for the star form, where both pointers stay null.
bool sqlBuild_setFunction(int32_t function, int32_t form) {
    SqlColumnRef* column = nullptr;
    SqlExpression* argument = nullptr;
    if (form == SQL_SETFN_DISTINCT && (column = pop<SqlColumnRef>(SqlNodeClass::ColumnRef)) == nullptr) return false;
    if (form == SQL_SETFN_EXPRESSION &&
        (argument = pop<SqlExpression>(SqlNodeClass::Expression)) == nullptr) {
        return false;
    }
    auto* f = newNode<SqlSetFunction>();
    if (f == nullptr) {
        dlmSystem_zelFree(column);
        sqlTree_freeExpression(argument);
        return false;
    }
    f->function = function;
    f->form = form;
    f->column = column;
    f->argument = argument;
    return push(SqlNodeClass::SetFunction, f);
}

bool sqlBuild_primary(int32_t kind) {
    // The node is allocated before its child is popped, so a failed allocation leaves the child on
    // the stack, and a missing child leaves just the empty node to free.
    auto* p = newNode<SqlPrimary>();
    if (p == nullptr) return false;
    p->kind = kind;
    bool found = false;
    switch (kind) {
    case SQL_PRIMARY_ATOM: found = (p->atom = pop<SqlAtom>(SqlNodeClass::Atom)) != nullptr; break;
    case SQL_PRIMARY_FUNCTION:
        found = (p->function = pop<SqlSetFunction>(SqlNodeClass::SetFunction)) != nullptr;
        break;
    case SQL_PRIMARY_PARENS:
        found = (p->expression = pop<SqlExpression>(SqlNodeClass::Expression)) != nullptr;
        break;
    // The two signs, which wrap another primary.
    default: found = (p->primary = pop<SqlPrimary>(SqlNodeClass::Primary)) != nullptr; break;
    }
    if (!found) {
        dlmSystem_zelFree(p);
        return false;
    }
    return push(SqlNodeClass::Primary, p);
}

bool sqlBuild_expressionLeaf() {
    return wrapOne<SqlExpression, SqlPrimary>(SqlNodeClass::Primary, SqlNodeClass::Expression,
                                              [](SqlExpression& e, SqlPrimary* p) {
        e.kind = SQL_EXPR_LEAF;
        e.primary = p;
        e.hasColumn = p->kind == SQL_PRIMARY_ATOM && p->atom->kind == SQL_ATOM_COLUMN;
    });
}

bool sqlBuild_expressionOperation(int32_t op) {
    return joinTwo<SqlExpression, SqlExpression>(SqlNodeClass::Expression, SqlNodeClass::Expression,
                                                 [op](SqlExpression& e, SqlExpression* l, SqlExpression* r) {
        e.kind = SQL_EXPR_OPERATION;
        e.op = op;
        e.left = l;
        e.right = r;
        e.hasColumn = l->hasColumn || r->hasColumn;
    });
}

bool sqlBuild_predicateCondition(int32_t op) {
    // The condition must stay the first member. The block is pushed as a Condition and later
    // popped as a SqlCondition pointer, which works because both have the same address. The
    // predicate and the comparison live in the same block and go with it, while the two operand
    // expressions are blocks of their own.
    struct Block {
        SqlCondition condition;
        SqlPredicate predicate;
        SqlComparison comparison;
    };
    return joinTwo<Block, SqlExpression>(SqlNodeClass::Expression, SqlNodeClass::Condition,
                                         [op](Block& b, SqlExpression* l, SqlExpression* r) {
        b.comparison = {SQL_COMPARISON, op, l, r};
        b.predicate = {SQL_PREDICATE, &b.comparison};
        b.condition.kind = SQL_COND_PREDICATE;
        b.condition.predicate = &b.predicate;
    });
}

bool sqlBuild_conditionNot() {
    // The negated condition goes into left, and right stays null from the zeroed allocation.
    return wrapOne<SqlCondition, SqlCondition>(SqlNodeClass::Condition, SqlNodeClass::Condition,
                                               [](SqlCondition& c, SqlCondition* child) {
        c.kind = SQL_COND_NOT;
        c.left = child;
    });
}

bool sqlBuild_conditionBinary(int32_t op) {
    // Both sides must already be complete conditions on the stack. For P AND Q, P ends up in left
    // and Q in right, with op telling AND from OR.
    return joinTwo<SqlCondition, SqlCondition>(SqlNodeClass::Condition, SqlNodeClass::Condition,
                                               [op](SqlCondition& c, SqlCondition* l, SqlCondition* r) {
        c.kind = SQL_COND_BINARY;
        c.op = op;
        c.left = l;
        c.right = r;
    });
}

bool sqlBuild_tableRef(const char* owner, const char* name, const char* correlation) {
    return push(SqlNodeClass::TableRef, newTableRef(owner, name, correlation));
}

bool sqlBuild_toList(SqlList list) {
    // Fits the lists that hold table references or expressions. The lists for insert columns,
    // insert values, assignments and column definitions have their own builders, because their
    // entries are of other classes.
    const SqlNodeClass cls =
        list == SqlList::FromTables ? SqlNodeClass::TableRef : SqlNodeClass::Expression;
    void* node = pop<void>(cls);
    return addToList(list, cls, node);
}

bool sqlBuild_insertColumn(const char* name) {
    // A separate block for each name, with room for the cut name and its NUL, which columnName
    // writes.
    auto* text = static_cast<char*>(dlmSystem_zelMalloc(SQL_COLUMN_NAME_BYTES + 1));
    if (text == nullptr) return false;
    columnName(text, name);
    return addToList(SqlList::InsertColumns, SqlNodeClass::Name, text);
}

bool sqlBuild_assignment(const char* column, bool isNull) {
    SqlExpression* value = nullptr;
    // Setting a column to NULL pops nothing, so an expression must be on the stack exactly when
    // isNull is false.
    if (!isNull && (value = pop<SqlExpression>(SqlNodeClass::Expression)) == nullptr) return false;
    auto* a = newNode<SqlAssignment>();
    if (a == nullptr) {
        sqlTree_freeExpression(value);
        return false;
    }
    columnName(a->column, column);
    a->isNull = isNull ? 1 : 0;
    a->value = value;
    return addToList(SqlList::Assignments, SqlNodeClass::Assignment, a);
}

// Checks a type's width and decimals against its row and fills in defaults; a negative width or
// decimals means not given. DECIMAL alone gives 19 and 0, DECIMAL(10,2) gives 10 and 2, and
// CHAR(300) is refused because 254 is the most. On false, out is not written.
bool sqlBuild_typeDesc(int32_t type, int64_t width, int64_t decimals, SqlTypeDesc* out) {
    struct Range {
        int32_t type;
        int32_t width, minWidth, maxWidth;
        int32_t decimals, maxDecimals;
    };
    // Fixed types have their width and decimals as the only allowed ones.
    static const Range ranges[] = {
        {SQL_CHAR, 1, 1, 254, 0, 0},         {SQL_DECIMAL, 19, 1, 19, 0, 18},
        {SQL_NUMERIC, 20, 1, 20, 0, 18},     {SQL_INTEGER, 11, 11, 11, 0, 0},
        {SQL_SMALLINT, 6, 6, 6, 0, 0},       {SQL_REAL, 20, 20, 20, 18, 18},
        {SQL_DOUBLE_PRECISION, 20, 20, 20, 18, 18}, {SQL_DATE, 8, 8, 8, 0, 0},
        {SQL_LOGICAL, 1, 1, 1, 0, 0},
    };
    for (const Range& r : ranges) {
        if (r.type != type) continue;
        const int64_t w = width < 0 ? r.width : width;
        const int64_t d = decimals < 0 ? r.decimals : decimals;
        // Equal default and maximum decimals mean a fixed number: REAL has 18 for both, so 18 is
        // the one value allowed. DECIMAL has 0 and 18, which allows 0 to 18.
        const int32_t minDecimals = r.maxDecimals == r.decimals ? r.decimals : 0;
        // The comparison is made in 64 bits, before the narrowing. A width of 4294967306 would
        // otherwise shrink to 10 and pass.
        if (w < r.minWidth || w > r.maxWidth || d < minDecimals || d > r.maxDecimals) return false;
        *out = {type, static_cast<int32_t>(w), static_cast<int32_t>(d)};
        return true;
    }
    return false;
}

bool sqlBuild_columnDef(const char* name, const SqlTypeDesc& type, bool acceptsNull) {
    auto* c = newNode<SqlColumnDef>(textBytes(name));
    if (c == nullptr) return false;
    char* cursor = textArea(c);
    // Folded but kept at full length here, unlike the names in column references and assignments.
    c->name = placeText(cursor, name, true);
    c->type = type;
    c->acceptsNull = acceptsNull ? 1 : 0;
    return addToList(SqlList::ColumnDefs, SqlNodeClass::ColumnDef, c);
}

bool sqlBuild_select(bool star, bool hasWhere) {
    SqlCondition* where = nullptr;
    if (hasWhere && (where = pop<SqlCondition>(SqlNodeClass::Condition)) == nullptr) return false;
    auto* s = newNode<SqlSelect>();
    // With a star the item list is not taken, so items stays null and count 0. When takeList fails
    // it has left items null, so freeing the bare node is enough.
    if (s == nullptr || (!star && !takeList(SqlList::SelectItems, s->items, s->count))) {
        dlmSystem_zelFree(s);
        sqlTree_freeCondition(where);
        return false;
    }
    s->listKind = star ? SQL_SELECT_ALL : SQL_SELECT_LIST;
    s->where = where;
    // The chain starts with the table named last.
    for (Entry& e : listOf(SqlList::FromTables)) {
        auto* t = static_cast<SqlTableRef*>(e.node);
        // Putting each table in front reverses the list: FROM A, B gives B first, with its next
        // pointing to A.
        t->next = s->from;
        s->from = t;
    }
    // The chain owns the tables now. Entries left here would be freed a second time by
    // sqlTree_clearBuilders.
    listOf(SqlList::FromTables).clear();
    // Pushed and not stored, because the same node serves a SELECT statement and the source of an
    // INSERT.
    return push(SqlNodeClass::Select, s);
}

bool sqlBuild_selectStatement() {
    auto* s = pop<SqlSelect>(SqlNodeClass::Select);
    return s != nullptr && storeStatement(SQL_STMT_SELECT, s);
}

// The pops run against the order of pushing: the condition lies on top of the target table. The
// assignments come from their list and not from the stack.
bool sqlBuild_update(bool hasWhere) {
    SqlCondition* where = nullptr;
    if (hasWhere && (where = pop<SqlCondition>(SqlNodeClass::Condition)) == nullptr) return false;
    auto* target = pop<SqlTableRef>(SqlNodeClass::TableRef);
    auto* u = target == nullptr ? nullptr : newNode<SqlUpdate>();
    // Taking the list is the last step that can fail before the tree is stored, so at this point
    // no array hangs on the node and a plain free will do.
    if (u == nullptr || !takeList(SqlList::Assignments, u->assignments, u->count)) {
        dlmSystem_zelFree(u);
        dlmSystem_zelFree(target);
        sqlTree_freeCondition(where);
        return false;
    }
    u->target = target;
    u->where = where;
    return storeStatement(SQL_STMT_UPDATE, u);
}

bool sqlBuild_delete(bool hasWhere) {
    SqlCondition* where = nullptr;
    if (hasWhere && (where = pop<SqlCondition>(SqlNodeClass::Condition)) == nullptr) return false;
    // The target lies beneath the condition, so it can be reached only after the condition has
    // been popped.
    auto* target = pop<SqlTableRef>(SqlNodeClass::TableRef);
    auto* d = target == nullptr ? nullptr : newNode<SqlDelete>();
    if (d == nullptr) {
        dlmSystem_zelFree(target);
        sqlTree_freeCondition(where);
        return false;
    }
    d->target = target;
    d->where = where;
    return storeStatement(SQL_STMT_DELETE, d);
}

bool sqlBuild_insert(bool fromSelect) {
    SqlSelect* select = nullptr;
    if (fromSelect && (select = pop<SqlSelect>(SqlNodeClass::Select)) == nullptr) return false;
    auto* target = pop<SqlTableRef>(SqlNodeClass::TableRef);
    auto* i = target == nullptr ? nullptr : newNode<SqlInsert>();
    // Two arrays are taken in turn, so the first may already hang on the object when the second
    // fails. That is why this failure needs the full tree routine, unlike the other builders.
    if (i == nullptr || !takeList(SqlList::InsertColumns, i->columns, i->columnCount) ||
        !takeList(SqlList::InsertValues, i->values, i->valueCount)) {
        if (i == nullptr) {
            dlmSystem_zelFree(target);
            sqlTree_freeSelect(select);
            return false;
        }
        // An array already taken goes with the object; the rest stays listed.
        i->target = target;
        i->select = select;
        sqlTree_freeTree(SQL_STMT_INSERT, i);
        return false;
    }
    i->target = target;
    i->select = select;
    return storeStatement(SQL_STMT_INSERT, i);
}

bool sqlBuild_createTable(const char* owner, const char* name) {
    auto* c = newNode<SqlCreateTable>(textBytes(owner) + textBytes(name));
    // The columns are taken before the names are placed; once this succeeds, nothing else can fail
    // until storeStatement, which frees the tree itself.
    if (c == nullptr || !takeList(SqlList::ColumnDefs, c->columns, c->count)) {
        dlmSystem_zelFree(c);
        return false;
    }
    char* cursor = textArea(c);
    c->owner = placeText(cursor, owner, true);
    c->name = placeText(cursor, name, true);
    return storeStatement(SQL_STMT_CREATE_TABLE, c);
}

bool sqlBuild_dropTable(const char* owner, const char* name) {
    auto* d = newNode<SqlDropTable>(textBytes(owner) + textBytes(name));
    if (d == nullptr) return false;
    char* cursor = textArea(d);
    d->owner = placeText(cursor, owner, true);
    d->name = placeText(cursor, name, true);
    return storeStatement(SQL_STMT_DROP_TABLE, d);
}

bool sqlBuild_createIndex(const char* owner, const char* indexName, const char* tableOwner,
                          const char* tableName, int32_t order, bool unique) {
    // The target is made from the arguments and does not come from the stack, so it has to be
    // freed here if a later step fails.
    SqlTableRef* target = newTableRef(tableOwner, tableName, nullptr);
    auto* c = target == nullptr ? nullptr : newNode<SqlCreateIndex>(textBytes(owner) + textBytes(indexName));
    if (c == nullptr || !takeList(SqlList::IndexKeys, c->keys, c->count)) {
        dlmSystem_zelFree(c);
        dlmSystem_zelFree(target);
        return false;
    }
    char* cursor = textArea(c);
    c->owner = placeText(cursor, owner, true);
    c->indexName = placeText(cursor, indexName, true);
    // Cut in place after the folding, to the same limit as a column name. The block keeps its
    // size, and the bytes behind the cut go unused.
    sqlChars_cut(c->indexName, SQL_COLUMN_NAME_BYTES);
    c->target = target;
    c->order = order;
    c->unique = unique ? 1 : 0;
    return storeStatement(SQL_STMT_CREATE_INDEX, c);
}

bool sqlBuild_createDatabase(const char* path) {
    auto* c = newNode<SqlCreateDatabase>(textBytes(path));
    if (c == nullptr) return false;
    char* cursor = textArea(c);
    // The path keeps its case, unlike the names, as file systems may tell upper from lower case.
    c->path = placeText(cursor, path, false);
    return storeStatement(SQL_STMT_CREATE_DATABASE, c);
}

// Hands the statement to the caller, who frees it with sqlTree_destroy. The slot is emptied, so a
// second call gives null and a later store cannot destroy the object handed out.
SqlStatement* sqlBuild_takeStatement() {
    SqlStatement* s = builders().statement;
    builders().statement = nullptr;
    return s;
}

// Needed after a parse that stopped midway: left-over select items, for example, would otherwise
// turn up in the next statement's list. Nodes already moved into a tree are no longer listed and
// are not touched, and neither is the stored statement.
void sqlTree_clearBuilders() {
    Builders& b = builders();
    for (const Entry& e : b.stack) sqlTree_freeNode(e.cls, e.node);
    b.stack.clear();
    for (auto& list : b.lists) {
        for (const Entry& e : list) sqlTree_freeNode(e.cls, e.node);
        list.clear();
    }
}
