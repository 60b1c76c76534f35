// Constant expressions: the expression tree, its parser and the folding of
// constants to values of the language's types.
#pragma once
#include <cstdint>

#include "types.h"

// A folded constant carries the code TOK_NUMBER; an error operand the error
// type. Integer values are held in 32 bits, sign- or zero-extended from the
// node type's own width; doubles as 64-bit IEEE values.
struct ExprNode {
  int32_t code;
  RscType* type;
  ExprNode* left;
  ExprNode* right;
  uint32_t bits;
  double real;
  Symbol* symbol;
};

// A full expression, comma operator included.
ExprNode* rscExpr_parse();
// One without the comma operator (initialisers, class values, resource ids).
ExprNode* rscExpr_parseNoComma();
// The folded value as a 32-bit integer ("not an integer constant" and 0 for
// any other kind); the tree is released.
int32_t rscExpr_intValue(ExprNode* tree);
// A folded constant node: a tree that is not constant is the level-2 error
// "not a constant expression" and gives a zero of its type.
ExprNode* rscExpr_toConstant(ExprNode* tree);
// The constant converted to a type, as written into a resource.
ExprNode* rscExpr_convert(ExprNode* tree, RscType* type);
// Returns a tree's nodes to their pool.
void rscExpr_free(ExprNode* tree);

// Folding, for the parser: nodes of constants and of operators on them.
ExprNode* rscExpr_newNode(int32_t code, RscType* type);
ExprNode* rscExpr_integer(uint32_t bits, RscType* type);
ExprNode* rscExpr_double(double value);
ExprNode* rscExpr_errorNode();
bool rscExpr_isConstant(const ExprNode* node);
bool rscExpr_isError(const ExprNode* node);
// The binary operator (a token code) applied to two operands, which it frees.
ExprNode* rscExpr_foldBinary(int32_t op, ExprNode* left, ExprNode* right);
// The conditional operator.
ExprNode* rscExpr_foldConditional(ExprNode* test, ExprNode* yes, ExprNode* no);
// The unary operators '-', '!' and '~'.
ExprNode* rscExpr_foldUnary(int32_t op, ExprNode* operand);

// Conversion of plain values: a double to an integer through 64 bits
// (NaN and values outside the 64-bit range give 0x8000000000000000, as the
// processor's conversion does); the low bits of an integer kept for a type.
int64_t rscExpr_doubleToInt64(double value);
uint32_t rscExpr_narrow(uint64_t value, const RscType* type);
