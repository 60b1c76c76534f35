// The parse step of the statement services (see statement_parse.h).
#include "statement_parse.h"

#include "request_error.h"
#include "sql_debug.h"
#include "sql_parse.h"
#include "sql_parse_debug.h"

namespace dbserver {

namespace {

// Parses a statement text with the module's debug check installed as the parser's print switch,
// and passes a parse error on to the module as its pending error.
bool sqlDebugOn(void* module) { return sqlDebug_enabled(*static_cast<DbModule*>(module)); }

}  // namespace

SqlStatement* statementParse(DbModule& m, const char* text, size_t length) {
    sqlParseDebug_setSwitch(sqlDebugOn, &m);
    int32_t error = 0;
    SqlStatement* statement = sqlParse_statement(text, length, &error);
    // The switch holds the address of m, so it is cleared on success and failure alike.
    sqlParseDebug_setSwitch(nullptr, nullptr);
    if (statement == nullptr && error != 0) requestError_setPending(m, error);
    return statement;
}

}  // namespace dbserver
