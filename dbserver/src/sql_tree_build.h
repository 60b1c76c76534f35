// The tree builders the parser's reductions call.  They share one node
// stack (last in, first out) and seven lists (first in, first out): each
// builder pops the nodes it consumes and pushes the node it makes, a list
// builder moves the top node to its list, and a statement builder empties
// the lists it uses into its statement object, which becomes the parse's
// statement.  Every builder answers false when an allocation failed or a
// node it needs is missing; the parse then fails.
#pragma once

#include "sql_tree.h"

#include <cstdint>

enum class SqlList : int32_t {
    SelectItems,
    Assignments,
    InsertColumns,
    InsertValues,
    ColumnDefs,
    FromTables,
    IndexKeys,
};

// Texts come as NUL-terminated token texts; null for an absent part.
bool sqlBuild_columnRef(const char* qualifier, const char* name);
// Atoms: of a column, of a literal, and of kind 22 (dateText) or 17 (NULL).
// An atom's ColumnRef or Literal shares its block.
bool sqlBuild_columnAtom(const char* qualifier, const char* name);
bool sqlBuild_literalAtom(int32_t kind, int64_t integer, const char* text);
bool sqlBuild_atom(int32_t kind, const char* dateText);
// Pops an Atom, marks it negative or not, adds it to the insert values.
bool sqlBuild_insertValue(bool negative);
bool sqlBuild_setFunction(int32_t function, int32_t form);
bool sqlBuild_primary(int32_t kind);
bool sqlBuild_expressionLeaf();
bool sqlBuild_expressionOperation(int32_t op);
// Pops two Expressions and pushes the Condition of their comparison (the
// Condition, its Predicate and its Comparison share one block).
bool sqlBuild_predicateCondition(int32_t op);
bool sqlBuild_conditionNot();
bool sqlBuild_conditionBinary(int32_t op);
bool sqlBuild_tableRef(const char* owner, const char* name, const char* correlation);
// Moves the top node (an Expression or a TableRef) to a list.
bool sqlBuild_toList(SqlList list);
bool sqlBuild_insertColumn(const char* name);
// Pops the value Expression unless isNull.
bool sqlBuild_assignment(const char* column, bool isNull);

// Type descriptors: false (and *out untouched) for a width or decimals out
// of the type's range; a negative width or decimals means "not given".
bool sqlBuild_typeDesc(int32_t type, int64_t width, int64_t decimals, SqlTypeDesc* out);
bool sqlBuild_columnDef(const char* name, const SqlTypeDesc& type, bool acceptsNull);

// Pushes a Select object made of the select list (unless star), the FROM
// list and, with hasWhere, the Condition on the stack.
bool sqlBuild_select(bool star, bool hasWhere);
// Statements: each becomes the parse's statement, replacing an earlier one.
bool sqlBuild_selectStatement();
bool sqlBuild_update(bool hasWhere);
bool sqlBuild_delete(bool hasWhere);
// With fromSelect the Select object on the stack instead of value lists.
bool sqlBuild_insert(bool fromSelect);
bool sqlBuild_createTable(const char* owner, const char* name);
bool sqlBuild_dropTable(const char* owner, const char* name);
bool sqlBuild_createIndex(const char* owner, const char* indexName, const char* tableOwner,
                          const char* tableName, int32_t order, bool unique);
bool sqlBuild_createDatabase(const char* path);

// Hands over the parse's statement (null when none was built) and forgets it.
SqlStatement* sqlBuild_takeStatement();
