// The value of a #if expression: the language's constant-expression parser,
// with names and `defined` answered by the preprocessor.
#include "if_evaluator.h"

#include "expr.h"

int32_t rscIf_evaluate() { return rscExpr_intValue(rscExpr_parse()); }
