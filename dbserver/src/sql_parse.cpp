// One parse: the lexer started on the text, the generated parser driving
// the tree builders, the builders emptied afterwards and the outcome
// turned into a statement object or the pending error.
#include "sql_parse.h"

#include "sql_parse_debug.h"
#include "sql_lex.h"
#include "sql_parse_report.h"
#include "sql_tokens.h"
#include "sql_tree_build.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

struct ParseState {
    bool running = false;
    bool objected = false;
    char message[128] = "";
};

ParseState state;

}  // namespace

void sqlParse_report(const char* message) {
    state.objected = true;
    std::snprintf(state.message, sizeof state.message, "%s", message);
    char line[sizeof state.message + 1];
    std::snprintf(line, sizeof line, "%s\n", state.message);
    sqlParseDebug_print(line);
}

const char* sqlParse_message() { return state.message; }

SqlStatement* sqlParse_statement(const char* text, int32_t* error) {
    return sqlParse_statement(text == nullptr ? "" : text, text == nullptr ? 0 : std::strlen(text), error);
}

SqlStatement* sqlParse_statement(const char* text, size_t length, int32_t* error) {
    *error = 0;
    if (state.running) {
        // The running parse keeps its statement and its builders.
        sqlParseDebug_print("globalStmtObj already has value\n");
        return nullptr;
    }
    state.running = true;
    state.objected = false;
    state.message[0] = '\0';
    int result = 1;
    if (sqlLex_setText(text == nullptr ? "" : text, text == nullptr ? 0 : length)) {
        try {
            result = sqlyyparse();
        } catch (const std::bad_alloc&) {
            result = 2;
        }
        if (sqlLex_problem() != nullptr && !state.objected) sqlParse_report(sqlLex_problem());
    }
    SqlStatement* statement = sqlBuild_takeStatement();
    sqlTree_clearBuilders();
    sqlLex_release();
    if (result != 0 || state.objected || statement == nullptr) {
        sqlParseDebug_print("error(s) in parsing\n");
        sqlTree_destroy(statement);
        statement = nullptr;
        if (state.objected) *error = SQL_ERROR_SYNTAX;
    }
    state.running = false;
    return statement;
}
