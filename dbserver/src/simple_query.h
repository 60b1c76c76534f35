// The simple queries of DS_AdditionalRequest ("select COLUMNS from TABLE
// [where CONDITION]"), run through the kit's filtered queries without the
// SQL parser: the text's parts, the condition turned into an xBase filter,
// and the one query that may run at a time with its prepared row.
#pragma once

#include "db_module.h"
#include "table_state.h"
#include "xbase/query.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dbserver {

inline constexpr size_t kQueryColumnsMax = 32;
inline constexpr size_t kQueryTableMax = 63;
inline constexpr size_t kQueryConditionMax = 1023;

struct SimpleQueryText {
    bool all = false;                  // "*"
    std::vector<std::string> columns;  // folded, qualifiers dropped
    std::string table;                 // folded
    std::string condition;             // as written; empty = none
};

// Splits a query text; 0 or kErrSyntax.  fold folds a name in place.
int32_t simpleQuery_parse(const std::string& text, const std::function<void(std::string&)>& fold,
                          SimpleQueryText& out);

// The xBase filter of a condition (empty: every live record).  width answers
// the width of a field of the query's table (0 when there is none).  0 or
// kErrSyntax.
int32_t simpleQuery_filter(const std::string& condition, const std::function<int(const std::string&)>& width,
                           std::string& out);

// The running query and its prepared row: the texts and int16 arrays a
// QueryRow points at stay here until the query ends.
struct SimpleQueryState {
    SimpleQueryText text;
    OpenTable* table = nullptr;
    std::vector<xbase::Field*> fields;
    std::unique_ptr<xbase::Query> query;
    bool describe = false;
    bool firstRow = true;  // the next sub-code 6 hands over the prepared row
    bool noRow = false;    // the start found no row
    std::vector<std::string> names, values;
    std::vector<const char*> namePointers, valuePointers;
    // int16 arrays, little-endian: types, widths, decimals, widths, nulls.
    std::vector<uint8_t> shorts[5];
};

// Starts the query of text: kStatusFailed while one runs or when its table
// does not open, kErrSyntax, kErrUnknownColumn, kErrNoType for a filter the
// kit refuses; 1 when no row matches (the query stays started), 0 on its
// first row.
int32_t simpleQuery_start(DbModule& m, const std::string& text, bool describe);
// The next row: kStatusFailed without a query; 1 at the end.  The first call
// after a start stays on the first row.
int32_t simpleQuery_next(DbModule& m);
// Ends the running query (none: nothing) and closes its table.
void simpleQuery_end(DbModule& m);

}  // namespace dbserver
