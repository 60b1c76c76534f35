// What the tree builders and the destroyer share: the classes of the nodes
// on the builders' stack and in their lists, and freeing a node by class.
#pragma once

#include "sql_tree.h"

enum class SqlNodeClass : int32_t {
    ColumnRef,
    Atom,
    SetFunction,
    Primary,
    Expression,
    Condition,
    TableRef,
    Assignment,
    ColumnDef,
    Name,    // an insert column name (a text block)
    Select,  // a SELECT inside INSERT ... SELECT
};

void sqlTree_freeNode(SqlNodeClass cls, void* node);
// Frees a statement's tree by its statement type; false for an unknown type.
bool sqlTree_freeTree(int32_t type, void* tree);
