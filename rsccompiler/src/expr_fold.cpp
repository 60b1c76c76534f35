// Folding of constant expressions: the usual conversions, 32-bit wrapping
// integer arithmetic, double arithmetic, casts and conversions to a type.
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "expr.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/pools.h"
#include "rsccompiler/tokens.h"
#include "toollib/hooks.h"
#include "toollib/mem.h"

static_assert(sizeof(ExprNode) <= RSCPOOL_EXPRESSION_SIZE);

ExprNode* rscExpr_newNode(int32_t code, RscType* type) {
  auto* n = static_cast<ExprNode*>(rscPools_record(rscComp_pools.expressions));
  n->code = code;
  n->type = type;
  return n;
}

ExprNode* rscExpr_integer(uint32_t bits, RscType* type) {
  ExprNode* n = rscExpr_newNode(TOK_NUMBER, type);
  n->bits = bits;
  return n;
}

ExprNode* rscExpr_double(double value) {
  ExprNode* n = rscExpr_newNode(TOK_NUMBER, &rscType_double);
  n->real = value;
  return n;
}

ExprNode* rscExpr_errorNode() { return rscExpr_newNode(TOK_ERROR, &rscType_error); }

bool rscExpr_isError(const ExprNode* n) { return !n || n->type->kind == TYPE_ERROR; }
bool rscExpr_isConstant(const ExprNode* n) { return n && n->code == TOK_NUMBER; }

void rscExpr_free(ExprNode* tree) {
  // Operands are freed as they are folded: a tree is a single node.
  if (tree) fixedmem_free(tree);
}

int64_t rscExpr_doubleToInt64(double value) {
  // 2^63 is exactly representable; anything at or above it, below -2^63, or
  // NaN yields the processor's "integer indefinite" value.
  constexpr double kLimit = 9223372036854775808.0;
  if (std::isnan(value) || value >= kLimit || value < -kLimit) return INT64_MIN;
  return static_cast<int64_t>(value);
}

uint32_t rscExpr_narrow(uint64_t value, const RscType* type) {
  switch (type->kind) {
    case TYPE_CHAR: return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(value & 0xFFu)));
    case TYPE_UCHAR: return static_cast<uint32_t>(value & 0xFFu);
    case TYPE_SHORT: return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(value & 0xFFFFu)));
    case TYPE_USHORT: return static_cast<uint32_t>(value & 0xFFFFu);
    default: return static_cast<uint32_t>(value & 0xFFFFFFFFu);
  }
}

namespace {

bool isDouble(const ExprNode* n) { return n->type->kind == TYPE_DOUBLE; }

// The value of an integer node as a signed 64-bit number, per its kind.
int64_t wideValue(const ExprNode* n) {
  if (rscType_isUnsigned(n->type)) return n->bits;
  return static_cast<int32_t>(n->bits);
}

double realValue(const ExprNode* n) {
  if (isDouble(n)) return n->real;
  return static_cast<double>(wideValue(n));
}

// Result type of the usual conversions of two operands.
RscType* commonType(const ExprNode* a, const ExprNode* b) {
  if (isDouble(a) || isDouble(b)) return &rscType_double;
  if (a->type->kind == TYPE_ULONG || b->type->kind == TYPE_ULONG) return &rscType_ulong;
  return &rscType_long;
}

ExprNode* replace(ExprNode* result, ExprNode* a, ExprNode* b) {
  if (a) fixedmem_free(a);
  if (b) fixedmem_free(b);
  return result;
}

bool isStructLike(const ExprNode* n) { return n->type->kind == TYPE_STRUCT || n->type->kind == TYPE_UNION; }

bool integralOnly(int32_t op) {
  switch (op) {
    case TOK_AMPERSAND: case TOK_BAR: case TOK_CARET: case TOK_PERCENT: case TOK_SHIFTLEFT:
    case TOK_SHIFTRIGHT: return true;
    default: return false;
  }
}

// The operand rules checked before folding; false after an error.
bool operandsFit(int32_t op, const ExprNode* a, const ExprNode* b) {
  if (isStructLike(a) || isStructLike(b)) {
    switch (op) {
      case TOK_PLUS: case TOK_MINUS: rscComp_errorMajor("Operation invalid for structures and unions."); break;
      case TOK_STAR: case TOK_SLASH: case TOK_PERCENT: case TOK_SHIFTLEFT: case TOK_SHIFTRIGHT:
      case TOK_AMPERSAND: case TOK_BAR: case TOK_CARET:
        rscComp_errorMajor((isStructLike(a) ? a : b)->type->kind == TYPE_UNION ? "operation illegal with union"
                                                                              : "operation illegal with structure");
        break;
      default: rscComp_errorMajor("Invalid structure/union operation"); break;
    }
    return false;
  }
  for (const ExprNode* n : {a, b}) {
    if (n->type->kind == TYPE_FUNCTION) {
      rscComp_errorMajor("operation illegal with function");
      return false;
    }
    if (n->type->kind == TYPE_ARRAY) {
      // A string takes part in no arithmetic.
      rscComp_errorMajor("Only constant expressions are allowed.");
      return false;
    }
  }
  if (integralOnly(op) && (isDouble(a) || isDouble(b))) {
    rscComp_errorMajor("operand must be integral");
    return false;
  }
  return true;
}

ExprNode* foldDouble(int32_t op, double x, double y) {
  switch (op) {
    case TOK_STAR: return rscExpr_double(x * y);
    case TOK_PLUS: return rscExpr_double(x + y);
    case TOK_MINUS: return rscExpr_double(x - y);
    case TOK_SLASH:
      if (y == 0.0) {
        toolHook_reportError("division by zero");
        return rscExpr_errorNode();
      }
      return rscExpr_double(x / y);
    default:
      toolHook_reportError("not a constant expression");
      return rscExpr_errorNode();
  }
}

ExprNode* truth(bool v) { return rscExpr_integer(v ? 1u : 0u, &rscType_long); }

ExprNode* foldInteger(int32_t op, uint32_t x, uint32_t y, RscType* type) {
  const bool u = type->kind == TYPE_ULONG;
  const int32_t sx = static_cast<int32_t>(x), sy = static_cast<int32_t>(y);
  switch (op) {
    case TOK_STAR: return rscExpr_integer(x * y, type);
    case TOK_PLUS: return rscExpr_integer(x + y, type);
    case TOK_MINUS: return rscExpr_integer(x - y, type);
    case TOK_AMPERSAND: return rscExpr_integer(x & y, type);
    case TOK_BAR: return rscExpr_integer(x | y, type);
    case TOK_CARET: return rscExpr_integer(x ^ y, type);
    case TOK_ANDAND: return truth(x && y);
    case TOK_OROR: return truth(x || y);
    case TOK_SHIFTLEFT: return rscExpr_integer(x << (y & 31u), type);
    case TOK_SHIFTRIGHT:
      return rscExpr_integer(u ? x >> (y & 31u) : static_cast<uint32_t>(sx >> (y & 31u)), type);
    case TOK_LESS: return truth(u ? x < y : sx < sy);
    case TOK_GREATER: return truth(u ? x > y : sx > sy);
    case TOK_LESSEQUAL: return truth(u ? x <= y : sx <= sy);
    case TOK_GREATEREQUAL: return truth(u ? x >= y : sx >= sy);
    case TOK_EQUAL: return truth(x == y);
    case TOK_NOTEQUAL: return truth(x != y);
    case TOK_SLASH:
    case TOK_PERCENT: {
      if (y == 0) {
        toolHook_reportError("division by zero");
        return rscExpr_errorNode();
      }
      const bool quotient = op == TOK_SLASH;
      if (u) return rscExpr_integer(quotient ? x / y : x % y, type);
      // INT_MIN / -1 traps on the processor: the wrapped result instead.
      if (sx == INT32_MIN && sy == -1) return rscExpr_integer(quotient ? x : 0u, type);
      return rscExpr_integer(static_cast<uint32_t>(quotient ? sx / sy : sx % sy), type);
    }
    default:
      rscComp_errorMajor("Only constant expressions are allowed.");
      return rscExpr_errorNode();
  }
}

}  // namespace

ExprNode* rscExpr_foldBinary(int32_t op, ExprNode* a, ExprNode* b) {
  if (rscExpr_isError(a) || rscExpr_isError(b)) return replace(rscExpr_errorNode(), a, b);
  if (!operandsFit(op, a, b)) return replace(rscExpr_errorNode(), a, b);
  if (!rscExpr_isConstant(a) || !rscExpr_isConstant(b)) {
    rscComp_errorMajor("Only constant expressions are allowed.");
    return replace(rscExpr_errorNode(), a, b);
  }
  RscType* type = commonType(a, b);
  ExprNode* result = type->kind == TYPE_DOUBLE
                         ? foldDouble(op, realValue(a), realValue(b))
                         : foldInteger(op, static_cast<uint32_t>(wideValue(a)), static_cast<uint32_t>(wideValue(b)), type);
  return replace(result, a, b);
}

ExprNode* rscExpr_foldConditional(ExprNode* test, ExprNode* yes, ExprNode* no) {
  if (rscExpr_isError(test) || rscExpr_isError(yes) || rscExpr_isError(no)) {
    fixedmem_free(test);
    return replace(rscExpr_errorNode(), yes, no);
  }
  if (isStructLike(test) || isStructLike(yes) != isStructLike(no) ||
      (isStructLike(yes) && yes->type != no->type)) {
    rscComp_errorMajor(isStructLike(test) ? "Invalid structure/union operation" : "Structures/unions are incompatible");
    fixedmem_free(test);
    return replace(rscExpr_errorNode(), yes, no);
  }
  if (!rscExpr_isConstant(test) || !rscExpr_isConstant(yes) || !rscExpr_isConstant(no)) {
    rscComp_errorMajor("Only constant expressions are allowed.");
    fixedmem_free(test);
    return replace(rscExpr_errorNode(), yes, no);
  }
  if (isDouble(test)) {
    toolHook_reportError("not a constant expression");
    fixedmem_free(test);
    return replace(rscExpr_errorNode(), yes, no);
  }
  const bool take = test->bits != 0;
  fixedmem_free(test);
  RscType* type = commonType(yes, no);
  const ExprNode* chosen = take ? yes : no;
  ExprNode* result = type->kind == TYPE_DOUBLE ? rscExpr_double(realValue(chosen))
                                               : rscExpr_integer(static_cast<uint32_t>(wideValue(chosen)), type);
  return replace(result, yes, no);
}

ExprNode* rscExpr_foldUnary(int32_t op, ExprNode* n) {
  if (rscExpr_isError(n)) return n;
  if (!rscExpr_isConstant(n)) return n;  // not folded
  ExprNode* result = nullptr;
  if (isDouble(n)) {
    if (op == TOK_MINUS) {
      result = rscExpr_double(-n->real);
    } else {
      toolHook_reportError("not an integer constant");
      result = rscExpr_errorNode();
    }
  } else if (n->type->kind == TYPE_ARRAY || isStructLike(n)) {
    rscComp_errorMajor("operand must be integral");
    result = rscExpr_errorNode();
  } else {
    RscType* type = n->type->kind == TYPE_ULONG ? &rscType_ulong : &rscType_long;
    const uint32_t x = static_cast<uint32_t>(wideValue(n));
    if (op == TOK_MINUS) result = rscExpr_integer(0u - x, type);
    else if (op == TOK_TILDE) result = rscExpr_integer(~x, type);
    else result = truth(x == 0);
  }
  fixedmem_free(n);
  return result;
}

ExprNode* rscExpr_convert(ExprNode* n, RscType* type) {
  if (rscExpr_isError(n) || type->kind == TYPE_ERROR) {
    rscExpr_free(n);
    return rscExpr_errorNode();
  }
  if (type->kind == TYPE_STRUCT || type->kind == TYPE_UNION || isStructLike(n) || n->type->kind == TYPE_ARRAY ||
      type->kind == TYPE_ARRAY || type->kind == TYPE_FUNCTION || type->kind == TYPE_VOID) {
    if (n->type != type) {
      rscComp_errorMajor("invalid type conversion.");
      rscExpr_free(n);
      return rscExpr_errorNode();
    }
    return n;
  }
  n = rscExpr_toConstant(n);
  ExprNode* result;
  if (type->kind == TYPE_DOUBLE) {
    result = rscExpr_double(realValue(n));
  } else {
    const uint64_t wide = isDouble(n) ? static_cast<uint64_t>(rscExpr_doubleToInt64(n->real))
                                      : static_cast<uint64_t>(wideValue(n));
    result = rscExpr_integer(rscExpr_narrow(wide, type), type);
  }
  fixedmem_free(n);
  return result;
}

ExprNode* rscExpr_toConstant(ExprNode* n) {
  if (rscExpr_isConstant(n) || rscExpr_isError(n)) return n;
  rscComp_errorMajor("not a constant expression");
  RscType* type = n->type;
  rscExpr_free(n);
  if (type->kind == TYPE_DOUBLE) return rscExpr_double(0.0);
  return rscExpr_integer(0, rscType_isInteger(type) ? type : &rscType_long);
}

int32_t rscExpr_intValue(ExprNode* n) {
  int32_t value = 0;
  if (rscExpr_isConstant(n) && rscType_isInteger(n->type)) {
    value = static_cast<int32_t>(n->bits);
  } else if (!rscExpr_isError(n)) {
    toolHook_reportError("not an integer constant");
  }
  rscExpr_free(n);
  return value;
}
