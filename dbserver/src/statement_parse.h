// The parse step of the statement services: a statement text into its
// statement object, with the module's SQL debug printing and pending error.
#pragma once

#include "db_module.h"
#include "sql_tree.h"

#include <cstddef>

namespace dbserver {

// The statement object of the text of length bytes (free it with
// sqlTree_destroy), or null with the pending error set to 2003 for a text
// that does not parse (none is set when memory ran out).
SqlStatement* statementParse(DbModule& m, const char* text, size_t length);

}  // namespace dbserver
