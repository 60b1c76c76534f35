// The parsed form of an xBase expression: a tree of typed nodes, and the
// evaluation entry shared by the operators and the functions.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/record_view.h"
#include "xbase/value.h"

namespace xbase {

class Table;

enum class NodeKind { Literal, Field, Operator, Function };

enum class Op { Add, Sub, Mul, Div, Neg, Not, And, Or, Eq, ExactEq, Ne, Lt, Le, Gt, Ge, Contains };

enum class Func {
  Deleted, Recno, Str, Val, Ctod, Dtoc, Dtos, Upper, Lower, Substr, Left, Right, Trim, Ltrim,
  Alltrim, Iif
};

struct ExprNode {
  NodeKind kind = NodeKind::Literal;
  Op op = Op::Add;
  Func func = Func::Deleted;
  ValueType type = ValueType::Text;
  int length = 0;
  int decimals = 0;
  Value literal;            // Literal
  int table = 0;            // Field, Deleted, Recno: index into the expression's tables
  int offset = 0;           // Field: byte offset in the record
  char fieldType = 'C';     // Field: the stored type letter
  std::vector<std::unique_ptr<ExprNode>> args;
};

struct EvalContext {
  const std::vector<const Table*>* tables = nullptr;
  const RecordView* first = nullptr;  // replaces the first table's current record
};

// The record image a node of table t reads.
RecordView recordFor(const EvalContext& ctx, int t);

int evalNode(const ExprNode& n, const EvalContext& ctx, Value& out);

// Functions: name look-up, argument and result typing at parse time, and
// the call at evaluation time.
bool lookupFunction(std::string_view upperName, Func& out);
int typeFunction(ExprNode& n, const Table& table, std::string& why);
int callFunction(const ExprNode& n, const EvalContext& ctx, Value& out);

// A number read from the leading characters of text (blanks first).
double parseNumber(std::string_view text);
// Text of a number in width and decimals; '*' fill when it does not fit.
std::string formatNumber(double v, int width, int decimals);

}  // namespace xbase
