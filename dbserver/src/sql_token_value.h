// The value a token (or a reduced grammar symbol) carries on the parser's
// value stack.
#pragma once

#include "sql_tree.h"

#include <cstdint>

// Longest token text; a longer token is a syntax error.
constexpr int SQL_TOKEN_MAX_BYTES = 1023;

struct SqlTokenValue {
    int64_t integer;   // integer literals; the small numbers of grammar symbols
    const char* text;  // identifiers, decimal and string literals (NUL-terminated)
    const char* qualifier;  // the owner or qualifier of a dotted name, or null
    SqlTypeDesc type;  // type descriptors
};
