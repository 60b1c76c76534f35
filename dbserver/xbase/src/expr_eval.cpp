// Evaluating parsed expressions: field values from record images, the
// operators (with the xBase prefix rule for "="), and number text helpers.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "expr_node.h"
#include "xbase/date.h"
#include "xbase/expr.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {

namespace {

int64_t daysOf(const Value& v) { return static_cast<int64_t>(v.number); }

void setDate(Value& out, int64_t days) {
  out.type = ValueType::Date;
  out.text = daysToDate(days);
  out.number = days > 0 && out.text[0] != ' ' ? static_cast<double>(days) : 0.0;
  out.length = 8;
}

// Text comparison as xBase does it without SET EXACT: the left text is
// taken to the length of the right one (cut, or blank padded).
int compareLoose(std::string_view a, std::string_view b) {
  size_t n = b.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// The result of a comparison operator given the order of its operands.
int orderResult(Op op, int c, bool& result) {
  switch (op) {
    case Op::Eq: case Op::ExactEq: result = c == 0; return kOk;
    case Op::Ne: result = c != 0; return kOk;
    case Op::Lt: result = c < 0; return kOk;
    case Op::Le: result = c <= 0; return kOk;
    case Op::Gt: result = c > 0; return kOk;
    case Op::Ge: result = c >= 0; return kOk;
    default: return kErrExprEval;
  }
}

int compareValues(const Value& a, const Value& b, Op op, bool& result) {
  int c = 0;
  switch (a.type) {
    case ValueType::Text:
      if (op == Op::ExactEq) {
        result = a.text == b.text;
        return kOk;
      }
      if (op == Op::Contains) {
        result = b.text.find(a.text) != std::string::npos;
        return kOk;
      }
      c = compareLoose(a.text, b.text);
      break;
    case ValueType::Number:
    case ValueType::Date:
      c = a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
      break;
    case ValueType::Logical:
      c = a.logical == b.logical ? 0 : 1;
      break;
  }
  return orderResult(op, c, result);
}

int readField(const ExprNode& n, const EvalContext& ctx, Value& out) {
  RecordView r = recordFor(ctx, n.table);
  if (!r.data || static_cast<size_t>(n.offset + n.length) > r.length) return kErrExprEval;
  std::string_view raw(reinterpret_cast<const char*>(r.data) + n.offset, static_cast<size_t>(n.length));
  out.type = n.type;
  out.length = n.length;
  out.decimals = n.decimals;
  switch (n.type) {
    case ValueType::Text:
      out.text.assign(raw);
      break;
    case ValueType::Number:
      out.number = parseNumber(raw);
      break;
    case ValueType::Date: {
      out.text.assign(raw);
      int64_t days = 0;
      if (dateToDays(raw, days) != kOk) days = 0;
      out.number = static_cast<double>(days);
      break;
    }
    case ValueType::Logical:
      out.logical = !raw.empty() && (raw[0] == 'T' || raw[0] == 't' || raw[0] == 'Y' || raw[0] == 'y');
      break;
  }
  return kOk;
}

// The value of an operand: a literal is used where it stands, anything
// else is evaluated into scratch.
int operand(const ExprNode& n, const EvalContext& ctx, Value& scratch, const Value*& out) {
  if (n.kind == NodeKind::Literal) {
    out = &n.literal;
    return kOk;
  }
  out = &scratch;
  return evalNode(n, ctx, scratch);
}

bool isComparison(Op op) {
  return op == Op::Eq || op == Op::ExactEq || op == Op::Ne || op == Op::Lt || op == Op::Le || op == Op::Gt ||
         op == Op::Ge;
}

// A numeric field compared with a number, the most common filter: read
// straight from the record without building values.
bool compareFieldWithNumber(const ExprNode& n, const EvalContext& ctx, Value& out, int& rc) {
  const ExprNode& f = *n.args[0];
  const ExprNode& k = *n.args[1];
  if (f.kind != NodeKind::Field || f.type != ValueType::Number || k.kind != NodeKind::Literal) return false;
  RecordView r = recordFor(ctx, f.table);
  if (!r.data || static_cast<size_t>(f.offset + f.length) > r.length) {
    rc = kErrExprEval;
    return true;
  }
  double x = parseNumber(std::string_view(reinterpret_cast<const char*>(r.data) + f.offset,
                                          static_cast<size_t>(f.length)));
  double y = k.literal.number;
  int c = x < y ? -1 : x > y ? 1 : 0;
  out.type = ValueType::Logical;
  out.length = 1;
  rc = orderResult(n.op, c, out.logical);
  return true;
}

int evalOperator(const ExprNode& n, const EvalContext& ctx, Value& out) {
  int fast = kOk;
  if (isComparison(n.op) && compareFieldWithNumber(n, ctx, out, fast)) return fast;
  Value sa;
  const Value* pa = nullptr;
  int rc = operand(*n.args[0], ctx, sa, pa);
  if (rc != kOk) return rc;
  const Value& a = *pa;
  if (n.op == Op::Not) {
    out.type = ValueType::Logical;
    out.logical = !a.logical;
    return kOk;
  }
  if (n.op == Op::Neg) {
    out = a;
    out.number = -a.number;
    return kOk;
  }
  if (n.op == Op::And || n.op == Op::Or) {
    out.type = ValueType::Logical;
    out.length = 1;
    if ((n.op == Op::And && !a.logical) || (n.op == Op::Or && a.logical)) {
      out.logical = a.logical;
      return kOk;
    }
    Value sb;
    const Value* pb = nullptr;
    rc = operand(*n.args[1], ctx, sb, pb);
    if (rc != kOk) return rc;
    out.logical = pb->logical;
    return kOk;
  }
  Value sb;
  const Value* pb = nullptr;
  rc = operand(*n.args[1], ctx, sb, pb);
  if (rc != kOk) return rc;
  const Value& b = *pb;
  switch (n.op) {
    case Op::Add:
    case Op::Sub:
    case Op::Mul:
    case Op::Div:
      break;
    default: {
      bool result = false;
      rc = compareValues(a, b, n.op, result);
      out.type = ValueType::Logical;
      out.length = 1;
      out.logical = result;
      return rc;
    }
  }
  out.length = n.length;
  out.decimals = n.decimals;
  if (n.type == ValueType::Text) {
    out.type = ValueType::Text;
    if (n.op == Op::Add) {
      out.text = a.text + b.text;
    } else {
      size_t keep = a.text.find_last_not_of(' ');
      keep = keep == std::string::npos ? 0 : keep + 1;
      out.text = a.text.substr(0, keep) + b.text + std::string(a.text.size() - keep, ' ');
    }
    return kOk;
  }
  if (n.type == ValueType::Date) {
    const Value& d = a.type == ValueType::Date ? a : b;
    const Value& k = a.type == ValueType::Date ? b : a;
    if (daysOf(d) == 0) {
      setDate(out, 0);
      return kOk;
    }
    setDate(out, n.op == Op::Add ? daysOf(d) + static_cast<int64_t>(k.number)
                                 : daysOf(d) - static_cast<int64_t>(k.number));
    return kOk;
  }
  out.type = ValueType::Number;
  switch (n.op) {
    case Op::Add: out.number = a.number + b.number; break;
    case Op::Sub: out.number = a.number - b.number; break;
    case Op::Mul: out.number = a.number * b.number; break;
    default:
      if (b.number == 0) return kErrExprEval;
      out.number = a.number / b.number;
  }
  return kOk;
}

}  // namespace

RecordView recordFor(const EvalContext& ctx, int t) {
  if (t == 0 && ctx.first) return *ctx.first;
  return (*ctx.tables)[static_cast<size_t>(t)]->currentView();
}

int evalNode(const ExprNode& n, const EvalContext& ctx, Value& out) {
  switch (n.kind) {
    case NodeKind::Literal: out = n.literal; return kOk;
    case NodeKind::Field: return readField(n, ctx, out);
    case NodeKind::Operator: return evalOperator(n, ctx, out);
    case NodeKind::Function: return callFunction(n, ctx, out);
  }
  return kErrExprEval;
}

double parseNumber(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  double v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = v * 10 + (s[i] - '0');
  if (i < s.size() && s[i] == '.') {
    double scale = 0.1;
    for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, scale /= 10) v += (s[i] - '0') * scale;
  }
  return neg ? -v : v;
}

std::string formatNumber(double v, int width, int decimals) {
  if (width < 1) width = 1;
  if (width > 255) width = 255;
  if (decimals < 0) decimals = 0;
  if (decimals > 15) decimals = 15;
  char buf[400];
  int n = std::isfinite(v) ? std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, v) : -1;
  if (n < 0 || n > width) return std::string(static_cast<size_t>(width), '*');
  return std::string(buf, static_cast<size_t>(n));
}

int Expression::evaluate(Value& out) const {
  EvalContext ctx{&tables_, nullptr};
  int rc = evalNode(*root_, ctx, out);
  return rc == kOk ? kOk : tables_[0]->kit().fail(rc, "cannot evaluate \"" + source_ + "\"");
}

int Expression::evaluate(const RecordView& record, Value& out) const {
  EvalContext ctx{&tables_, &record};
  int rc = evalNode(*root_, ctx, out);
  return rc == kOk ? kOk : tables_[0]->kit().fail(rc, "cannot evaluate \"" + source_ + "\"");
}

int Expression::logical() const {
  if (root_->type != ValueType::Logical)
    return tables_[0]->kit().fail(kErrExprType, "not a logical expression: \"" + source_ + "\"");
  Value v;
  int rc = evaluate(v);
  return rc != kOk ? rc : v.logical ? 1 : 0;
}

int Expression::logical(const RecordView& record) const {
  if (root_->type != ValueType::Logical)
    return tables_[0]->kit().fail(kErrExprType, "not a logical expression: \"" + source_ + "\"");
  Value v;
  int rc = evaluate(record, v);
  return rc != kOk ? rc : v.logical ? 1 : 0;
}

}  // namespace xbase
