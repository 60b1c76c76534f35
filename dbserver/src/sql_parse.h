// Parsing a statement text into its statement object.
#pragma once

#include "sql_tree.h"

#include <cstddef>
#include <cstdint>

// The module's error number for a text that does not parse.
constexpr int32_t SQL_ERROR_SYNTAX = 2003;

// Parses the whole text (one or more statements; the last one is kept).
// Returns its statement object (free it with sqlTree_destroy), or null
// with *error the pending error: 2003 for a syntax error, a bad type, a
// statement nested deeper than the parser's stacks or a bad token; 0 when
// memory ran out, or when a parse was started while one runs (which is
// refused and left running).
SqlStatement* sqlParse_statement(const char* text, int32_t* error);
// The same for a text that ends after length bytes (or at a NUL before).
SqlStatement* sqlParse_statement(const char* text, size_t length, int32_t* error);

// What the last parse objected to ("syntax error", "Bad precision or scale
// for type.", ...), or "" when it did not object.
const char* sqlParse_message();
