// Statement trees: the nodes the parser's reductions build, the statement
// objects by statement type, and their destruction.  Every node and text
// lives on the host heap; a node's texts share its block, and so do an
// atom's ColumnRef or Literal and a condition's Predicate and Comparison:
// free trees only with the routines below.
#pragma once

#include <cstdint>

// Name lengths: column names and assignment targets keep their first 10
// bytes (the xBase field name length), cut at a character boundary.
constexpr int SQL_COLUMN_NAME_BYTES = 10;

// Statement types.
enum SqlStatementType : int32_t {
    SQL_STMT_SELECT = 1,
    SQL_STMT_UPDATE = 2,
    SQL_STMT_DELETE = 3,
    SQL_STMT_INSERT = 4,
    SQL_STMT_CREATE_TABLE = 5,
    SQL_STMT_DROP_TABLE = 6,
    SQL_STMT_CREATE_INDEX = 7,
    SQL_STMT_CREATE_DATABASE = 8,
};

// Node kinds, as stored in the nodes.
enum SqlNodeKind : int32_t {
    // Literal kinds.
    SQL_LIT_STRING = 1,
    SQL_LIT_DECIMAL = 3,
    SQL_LIT_INTEGER = 4,
    SQL_LIT_LOGICAL = 5,
    // Atom kinds.
    SQL_ATOM_COLUMN = 1,
    SQL_ATOM_LITERAL = 2,
    SQL_ATOM_NULL = 17,
    SQL_ATOM_DATE = 22,
    // Primary kinds.
    SQL_PRIMARY_ATOM = 3,
    SQL_PRIMARY_FUNCTION = 4,
    SQL_PRIMARY_PARENS = 8,
    SQL_PRIMARY_NEGATED = 9,
    SQL_PRIMARY_PLUS = 10,
    // Expression kinds.
    SQL_EXPR_OPERATION = 6,
    SQL_EXPR_LEAF = 7,
    // Condition kinds.
    SQL_COND_PREDICATE = 11,
    SQL_COND_NOT = 12,
    SQL_COND_BINARY = 13,
    SQL_PREDICATE = 14,
    SQL_COMPARISON = 15,
    // Select list kinds.
    SQL_SELECT_ALL = 20,
    SQL_SELECT_LIST = 21,
};

// Set function forms.
enum SqlSetFunctionForm : int32_t {
    SQL_SETFN_DISTINCT = 1,
    SQL_SETFN_STAR = 2,
    SQL_SETFN_EXPRESSION = 3,
};

struct SqlExpression;

struct SqlColumnRef {
    char* qualifier;                           // null for none
    char name[SQL_COLUMN_NAME_BYTES + 1];      // or "*"
};

struct SqlLiteral {
    int32_t kind;     // SQL_LIT_*
    int64_t integer;  // integer value; 1 TRUE, 0 FALSE for a logical
    char* text;       // decimal and string text (null otherwise)
};

struct SqlAtom {
    int32_t kind;      // SQL_ATOM_*
    int32_t negative;  // insert values: "-" preceded the atom
    SqlColumnRef* column;
    SqlLiteral* literal;
    char* dateText;    // the string of DATE "(" string ")"
};

struct SqlSetFunction {
    int32_t function;  // 337 AVG, 338 MAX, 339 MIN, 340 SUM
    int32_t form;      // SqlSetFunctionForm
    SqlColumnRef* column;      // DISTINCT form
    SqlExpression* argument;   // expression form (ALL or plain)
};

struct SqlPrimary {
    int32_t kind;  // SQL_PRIMARY_*
    SqlAtom* atom;
    SqlSetFunction* function;
    SqlExpression* expression;  // parenthesised expression
    SqlPrimary* primary;        // negated or "+" primary
};

struct SqlExpression {
    int32_t kind;       // SQL_EXPR_*
    int32_t op;         // 325 "+", 326 "-", 327 "*", 328 "/"
    int32_t hasColumn;  // a column reference lies beneath
    SqlPrimary* primary;  // leaf
    SqlExpression* left;
    SqlExpression* right;
};

struct SqlComparison {
    int32_t kind;  // SQL_COMPARISON
    int32_t op;    // 331 "=" ... 336 "<="
    SqlExpression* left;
    SqlExpression* right;
};

struct SqlPredicate {
    int32_t kind;  // SQL_PREDICATE
    SqlComparison* comparison;
};

struct SqlCondition {
    int32_t kind;       // SQL_COND_*
    int32_t op;         // 322 AND, 323 OR
    int32_t indexMark;  // set when an index tag serves it
    SqlPredicate* predicate;
    SqlCondition* left;   // also the child of NOT
    SqlCondition* right;
};

struct SqlTableRef {
    char* owner;        // null for none
    char* name;
    char* correlation;  // null for none
    void* table;        // the open table, once opened
    SqlTableRef* next;
};

struct SqlAssignment {
    char column[SQL_COLUMN_NAME_BYTES + 1];
    int32_t isNull;        // column = NULL (no expression)
    SqlExpression* value;  // null for NULL
};

struct SqlTypeDesc {
    int32_t type;      // type keyword's token code
    int32_t width;
    int32_t decimals;
};

struct SqlColumnDef {
    char* name;
    SqlTypeDesc type;
    int32_t acceptsNull;  // 1 unless NOT NULL followed
};

struct SqlSelect {
    int32_t listKind;  // SQL_SELECT_ALL or SQL_SELECT_LIST
    int32_t count;
    SqlExpression** items;
    SqlTableRef* from;  // the table named last comes first
    SqlCondition* where;  // null for none
};

struct SqlUpdate {
    SqlTableRef* target;
    int32_t count;
    SqlAssignment** assignments;
    SqlCondition* where;
};

struct SqlDelete {
    SqlTableRef* target;
    SqlCondition* where;
};

struct SqlInsert {
    SqlTableRef* target;
    int32_t columnCount;
    char** columns;  // null for no column list
    int32_t valueCount;
    SqlAtom** values;
    SqlSelect* select;  // INSERT ... SELECT (then no values)
};

struct SqlCreateTable {
    char* owner;
    char* name;
    int32_t count;
    SqlColumnDef** columns;
};

struct SqlDropTable {
    char* owner;
    char* name;
};

struct SqlCreateIndex {
    char* owner;
    char* indexName;
    SqlTableRef* target;
    int32_t order;   // 260 ASC, 275 DESC
    int32_t unique;
    int32_t count;
    SqlExpression** keys;
};

struct SqlCreateDatabase {
    char* path;
};

// The statement object: its type and tree.
struct SqlStatement {
    int32_t type;  // SqlStatementType
    union {
        void* tree;
        SqlSelect* select;
        SqlUpdate* update;
        SqlDelete* del;
        SqlInsert* insert;
        SqlCreateTable* createTable;
        SqlDropTable* dropTable;
        SqlCreateIndex* createIndex;
        SqlCreateDatabase* createDatabase;
    };
};

// Frees a statement object and its tree by its statement type (null does
// nothing).
void sqlTree_destroy(SqlStatement* statement);
// Empties the builders' node stack and lists, freeing what they hold.
void sqlTree_clearBuilders();

// Frees the parts of trees (null does nothing).
void sqlTree_freeExpression(SqlExpression* e);
void sqlTree_freeCondition(SqlCondition* c);
void sqlTree_freeSelect(SqlSelect* s);
