// A printer of statement trees for the tests: one line of text a test can
// compare, with every operation in parentheses and every condition as
// AND(...), OR(...), NOT(...).
#pragma once

#include "sql_tree.h"

#include <string>

std::string printStatement(const SqlStatement* statement);
std::string printExpression(const SqlExpression* e);
std::string printCondition(const SqlCondition* c);
