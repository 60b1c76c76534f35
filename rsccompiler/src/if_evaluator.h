// The evaluator of #if expressions: reads a full expression (comma operator
// included) from the scanner, which is in condition mode, and folds it to a
// 32-bit integer; names go to rscPre_nameValue, `defined(name)` to
// rscPre_isDefined.
#pragma once
#include <cstdint>

// The current token starts the expression.
int32_t rscIf_evaluate();
