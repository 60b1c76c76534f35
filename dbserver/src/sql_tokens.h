// Token codes of the SQL dialect (SQL_SELECT, SQL_IDENTIFIER, SQL_PLUS ...),
// as the grammar declares them: keywords from 257, identifier 342, integer
// 343, decimal 344, string 345, operators 322-336; other characters are
// tokens of their own code; end of text 0.
#pragma once

#include "sql_grammar.hpp"
