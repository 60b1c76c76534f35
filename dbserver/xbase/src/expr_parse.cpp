// Parsing xBase expressions: the scanner, the precedence parser, field and
// alias resolution against the tables, and the typing of every operator.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "expr_node.h"
#include "xbase/expr.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {

namespace {

enum class Tok { End, Name, Number, String, True, False, And, Or, Not, Op, LParen, RParen, Comma, Arrow };

struct Token {
  Tok kind = Tok::End;
  std::string text;  // Name upper case, String contents, Op characters
  double number = 0;
  int decimals = 0;
  size_t pos = 0;
};

constexpr size_t kMaxDepth = 200;
constexpr size_t kMaxLength = 4096;

std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

class Parser {
 public:
  Parser(std::string_view text, const std::vector<const Table*>& tables)
      : text_(text), tables_(tables) {}

  int parse(std::unique_ptr<ExprNode>& out, std::string& why) {
    if (text_.size() > kMaxLength) return fail(kErrExprSyntax, "expression too long", why);
    int rc = next();
    if (rc == kOk) rc = parseOr(out);
    if (rc == kOk && tok_.kind != Tok::End) rc = setError(kErrExprSyntax, "unexpected text");
    if (rc != kOk) why = why_;
    return rc;
  }

 private:
  int fail(int code, const char* text, std::string& why) {
    why = text;
    return code;
  }
  int setError(int code, std::string text) {
    if (why_.empty()) why_ = std::move(text) + " at position " + std::to_string(tok_.pos + 1);
    return code;
  }

  // Scanner.
  int next() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    tok_ = Token{};
    tok_.pos = pos_;
    if (pos_ >= text_.size()) return kOk;
    char c = text_[pos_];
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t s = pos_;
      while (pos_ < text_.size() &&
             (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
        ++pos_;
      tok_.kind = Tok::Name;
      tok_.text = upper(text_.substr(s, pos_ - s));
      return kOk;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) ||
        (c == '.' && pos_ + 1 < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_ + 1])))) {
      size_t s = pos_;
      while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
      if (pos_ < text_.size() && text_[pos_] == '.') {
        size_t d = ++pos_;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        tok_.decimals = static_cast<int>(pos_ - d);
      }
      tok_.kind = Tok::Number;
      tok_.text = std::string(text_.substr(s, pos_ - s));
      tok_.number = std::strtod(tok_.text.c_str(), nullptr);
      return kOk;
    }
    if (c == '"' || c == '\'' || c == '[') {
      char close = c == '[' ? ']' : c;
      size_t end = text_.find(close, pos_ + 1);
      if (end == std::string_view::npos) return setError(kErrExprSyntax, "text without its closing quote");
      tok_.kind = Tok::String;
      tok_.text = std::string(text_.substr(pos_ + 1, end - pos_ - 1));
      pos_ = end + 1;
      return kOk;
    }
    if (c == '.') {
      size_t end = text_.find('.', pos_ + 1);
      if (end != std::string_view::npos) {
        std::string word = upper(text_.substr(pos_ + 1, end - pos_ - 1));
        Tok k = word == "T" || word == "Y" ? Tok::True
                : word == "F" || word == "N" ? Tok::False
                : word == "AND"              ? Tok::And
                : word == "OR"               ? Tok::Or
                : word == "NOT"              ? Tok::Not
                                             : Tok::End;
        if (k != Tok::End) {
          tok_.kind = k;
          pos_ = end + 1;
          return kOk;
        }
      }
      return setError(kErrExprSyntax, "unknown word after '.'");
    }
    ++pos_;
    switch (c) {
      case '(': tok_.kind = Tok::LParen; return kOk;
      case ')': tok_.kind = Tok::RParen; return kOk;
      case ',': tok_.kind = Tok::Comma; return kOk;
      case '+': case '*': case '/': case '#': case '$':
        tok_.kind = Tok::Op;
        tok_.text = std::string(1, c);
        return kOk;
      case '-':
        if (pos_ < text_.size() && text_[pos_] == '>') {
          ++pos_;
          tok_.kind = Tok::Arrow;
          return kOk;
        }
        tok_.kind = Tok::Op;
        tok_.text = "-";
        return kOk;
      case '=': case '<': case '>': case '!': {
        tok_.kind = Tok::Op;
        tok_.text = std::string(1, c);
        if (pos_ < text_.size()) {
          char d = text_[pos_];
          if ((c == '=' && d == '=') || (c == '<' && (d == '=' || d == '>')) || (c == '>' && d == '=') ||
              (c == '!' && d == '=')) {
            tok_.text.push_back(d);
            ++pos_;
          }
        }
        if (tok_.text == "!") tok_.kind = Tok::Not;
        return kOk;
      }
      default:
        return setError(kErrExprSyntax, std::string("unexpected character '") + c + "'");
    }
  }

  bool isOp(const char* s) const { return tok_.kind == Tok::Op && tok_.text == s; }

  std::unique_ptr<ExprNode> makeOp(Op op, std::unique_ptr<ExprNode> a, std::unique_ptr<ExprNode> b) {
    auto n = std::make_unique<ExprNode>();
    n->kind = NodeKind::Operator;
    n->op = op;
    n->args.push_back(std::move(a));
    if (b) n->args.push_back(std::move(b));
    return n;
  }

  int parseOr(std::unique_ptr<ExprNode>& out) {
    if (++depth_ > kMaxDepth) return setError(kErrExprSyntax, "expression nested too deeply");
    int rc = parseAnd(out);
    while (rc == kOk && tok_.kind == Tok::Or) {
      std::unique_ptr<ExprNode> rhs;
      rc = next();
      if (rc == kOk) rc = parseAnd(rhs);
      if (rc == kOk) {
        out = makeOp(Op::Or, std::move(out), std::move(rhs));
        rc = typeLogic(*out);
      }
    }
    --depth_;
    return rc;
  }

  int parseAnd(std::unique_ptr<ExprNode>& out) {
    int rc = parseNot(out);
    while (rc == kOk && tok_.kind == Tok::And) {
      std::unique_ptr<ExprNode> rhs;
      rc = next();
      if (rc == kOk) rc = parseNot(rhs);
      if (rc == kOk) {
        out = makeOp(Op::And, std::move(out), std::move(rhs));
        rc = typeLogic(*out);
      }
    }
    return rc;
  }

  int parseNot(std::unique_ptr<ExprNode>& out) {
    if (tok_.kind == Tok::Not) {
      if (++depth_ > kMaxDepth) return setError(kErrExprSyntax, "expression nested too deeply");
      std::unique_ptr<ExprNode> inner;
      int rc = next();
      if (rc == kOk) rc = parseNot(inner);
      --depth_;
      if (rc != kOk) return rc;
      out = makeOp(Op::Not, std::move(inner), nullptr);
      return typeLogic(*out);
    }
    return parseRelation(out);
  }

  int parseRelation(std::unique_ptr<ExprNode>& out) {
    int rc = parseSum(out);
    if (rc != kOk || tok_.kind != Tok::Op) return rc;
    const std::string& t = tok_.text;
    Op op;
    if (t == "=") op = Op::Eq;
    else if (t == "==") op = Op::ExactEq;
    else if (t == "<>" || t == "#" || t == "!=") op = Op::Ne;
    else if (t == "<") op = Op::Lt;
    else if (t == "<=") op = Op::Le;
    else if (t == ">") op = Op::Gt;
    else if (t == ">=") op = Op::Ge;
    else if (t == "$") op = Op::Contains;
    else return kOk;
    std::unique_ptr<ExprNode> rhs;
    rc = next();
    if (rc == kOk) rc = parseSum(rhs);
    if (rc != kOk) return rc;
    out = makeOp(op, std::move(out), std::move(rhs));
    return typeCompare(*out);
  }

  int parseSum(std::unique_ptr<ExprNode>& out) {
    int rc = parseProduct(out);
    while (rc == kOk && (isOp("+") || isOp("-"))) {
      Op op = isOp("+") ? Op::Add : Op::Sub;
      std::unique_ptr<ExprNode> rhs;
      rc = next();
      if (rc == kOk) rc = parseProduct(rhs);
      if (rc == kOk) {
        out = makeOp(op, std::move(out), std::move(rhs));
        rc = typeArithmetic(*out);
      }
    }
    return rc;
  }

  int parseProduct(std::unique_ptr<ExprNode>& out) {
    int rc = parseUnary(out);
    while (rc == kOk && (isOp("*") || isOp("/"))) {
      Op op = isOp("*") ? Op::Mul : Op::Div;
      std::unique_ptr<ExprNode> rhs;
      rc = next();
      if (rc == kOk) rc = parseUnary(rhs);
      if (rc == kOk) {
        out = makeOp(op, std::move(out), std::move(rhs));
        rc = typeArithmetic(*out);
      }
    }
    return rc;
  }

  int parseUnary(std::unique_ptr<ExprNode>& out) {
    if (isOp("-") || isOp("+")) {
      bool neg = isOp("-");
      if (++depth_ > kMaxDepth) return setError(kErrExprSyntax, "expression nested too deeply");
      int rc = next();
      if (rc == kOk) rc = parseUnary(out);
      --depth_;
      if (rc != kOk) return rc;
      if (out->type != ValueType::Number) return setError(kErrExprType, "sign before a value that is not a number");
      if (neg) {
        auto n = makeOp(Op::Neg, std::move(out), nullptr);
        n->type = ValueType::Number;
        n->length = n->args[0]->length;
        n->decimals = n->args[0]->decimals;
        out = std::move(n);
      }
      return kOk;
    }
    return parsePrimary(out);
  }

  int parsePrimary(std::unique_ptr<ExprNode>& out) {
    auto n = std::make_unique<ExprNode>();
    switch (tok_.kind) {
      case Tok::Number:
        n->literal.type = n->type = ValueType::Number;
        n->literal.number = tok_.number;
        n->length = n->literal.length = static_cast<int>(tok_.text.size());
        n->decimals = n->literal.decimals = tok_.decimals;
        out = std::move(n);
        return next();
      case Tok::String:
        n->literal.type = n->type = ValueType::Text;
        n->literal.text = tok_.text;
        n->length = n->literal.length = static_cast<int>(tok_.text.size());
        out = std::move(n);
        return next();
      case Tok::True:
      case Tok::False:
        n->literal.type = n->type = ValueType::Logical;
        n->literal.logical = tok_.kind == Tok::True;
        n->length = n->literal.length = 1;
        out = std::move(n);
        return next();
      case Tok::LParen: {
        int rc = next();
        if (rc == kOk) rc = parseOr(out);
        if (rc != kOk) return rc;
        if (tok_.kind != Tok::RParen) return setError(kErrExprSyntax, "missing ')'");
        return next();
      }
      case Tok::Name:
        return parseName(out);
      default:
        return setError(kErrExprSyntax, tok_.kind == Tok::End ? "expression ends too early" : "value expected");
    }
  }

  int parseName(std::unique_ptr<ExprNode>& out) {
    std::string name = tok_.text;
    int rc = next();
    if (rc != kOk) return rc;
    if (tok_.kind == Tok::LParen) return parseCall(name, out);
    int table = -1;
    if (tok_.kind == Tok::Arrow) {
      for (size_t i = 0; i < tables_.size(); ++i)
        if (tables_[i]->alias() == name) {
          table = static_cast<int>(i);
          break;
        }
      if (table < 0) return setError(kErrExprName, "unknown alias " + name);
      rc = next();
      if (rc != kOk) return rc;
      if (tok_.kind != Tok::Name) return setError(kErrExprSyntax, "field name expected after '->'");
      name = tok_.text;
      rc = next();
      if (rc != kOk) return rc;
      return bindField(table, name, out);
    }
    for (size_t i = 0; i < tables_.size(); ++i)
      if (tables_[i]->fieldIndex(name) >= 0) return bindField(static_cast<int>(i), name, out);
    return setError(kErrExprName, "unknown field " + name);
  }

  int bindField(int table, const std::string& name, std::unique_ptr<ExprNode>& out) {
    const Field* f = tables_[static_cast<size_t>(table)]->field(std::string_view(name));
    if (!f) return setError(kErrExprName, "unknown field " + name);
    auto n = std::make_unique<ExprNode>();
    n->kind = NodeKind::Field;
    n->table = table;
    n->offset = f->offset();
    n->fieldType = f->type();
    n->length = f->length();
    switch (f->type()) {
      case 'C': case 'M': n->type = ValueType::Text; break;
      case 'D': n->type = ValueType::Date; break;
      case 'N': case 'F': n->type = ValueType::Number; n->decimals = f->decimals(); break;
      case 'L': n->type = ValueType::Logical; break;
      default: return setError(kErrExprType, "field " + name + " of a type expressions cannot read");
    }
    out = std::move(n);
    return kOk;
  }

  int parseCall(const std::string& name, std::unique_ptr<ExprNode>& out) {
    auto n = std::make_unique<ExprNode>();
    n->kind = NodeKind::Function;
    if (!lookupFunction(name, n->func)) return setError(kErrExprName, "unknown function " + name);
    if (++depth_ > kMaxDepth) return setError(kErrExprSyntax, "expression nested too deeply");
    int rc = next();
    if (rc == kOk && tok_.kind != Tok::RParen) {
      for (;;) {
        std::unique_ptr<ExprNode> arg;
        rc = parseOr(arg);
        if (rc != kOk) break;
        n->args.push_back(std::move(arg));
        if (tok_.kind != Tok::Comma) break;
        rc = next();
        if (rc != kOk) break;
      }
    }
    --depth_;
    if (rc != kOk) return rc;
    if (tok_.kind != Tok::RParen) return setError(kErrExprSyntax, "missing ')' after the arguments of " + name);
    rc = next();
    if (rc != kOk) return rc;
    std::string why;
    rc = typeFunction(*n, *tables_[0], why);
    if (rc != kOk) return setError(rc, name + ": " + why);
    out = std::move(n);
    return kOk;
  }

  // Typing.
  int typeLogic(ExprNode& n) {
    for (auto& a : n.args)
      if (a->type != ValueType::Logical) return setError(kErrExprType, "logical value expected");
    n.type = ValueType::Logical;
    n.length = 1;
    return kOk;
  }

  int typeCompare(ExprNode& n) {
    ValueType a = n.args[0]->type, b = n.args[1]->type;
    if (a != b) return setError(kErrExprType, "compared values of different types");
    if (n.op == Op::Contains && a != ValueType::Text) return setError(kErrExprType, "'$' needs texts");
    if (a == ValueType::Logical && n.op != Op::Eq && n.op != Op::ExactEq && n.op != Op::Ne)
      return setError(kErrExprType, "logical values compare only for equality");
    n.type = ValueType::Logical;
    n.length = 1;
    return kOk;
  }

  int typeArithmetic(ExprNode& n) {
    ValueType a = n.args[0]->type, b = n.args[1]->type;
    const ExprNode& l = *n.args[0];
    const ExprNode& r = *n.args[1];
    if (a == ValueType::Number && b == ValueType::Number) {
      n.type = ValueType::Number;
      n.decimals = std::max(l.decimals, r.decimals);
      n.length = std::max(l.length, r.length) + 1;
      return kOk;
    }
    if ((n.op == Op::Add || n.op == Op::Sub) && a == ValueType::Text && b == ValueType::Text) {
      n.type = ValueType::Text;
      n.length = l.length + r.length;
      return kOk;
    }
    if (n.op == Op::Add && ((a == ValueType::Date && b == ValueType::Number) ||
                            (a == ValueType::Number && b == ValueType::Date))) {
      n.type = ValueType::Date;
      n.length = 8;
      return kOk;
    }
    if (n.op == Op::Sub && a == ValueType::Date && (b == ValueType::Number || b == ValueType::Date)) {
      n.type = b == ValueType::Date ? ValueType::Number : ValueType::Date;
      n.length = 8;
      return kOk;
    }
    return setError(kErrExprType, "operands do not fit the operator");
  }

  std::string_view text_;
  const std::vector<const Table*>& tables_;
  size_t pos_ = 0;
  size_t depth_ = 0;
  Token tok_;
  std::string why_;
};

}  // namespace

Expression::~Expression() = default;

int Expression::parse(const Table& table, std::string_view text, std::unique_ptr<Expression>& out) {
  return parse(table, {}, text, out);
}

int Expression::parse(const Table& table, const std::vector<const Table*>& related,
                      std::string_view text, std::unique_ptr<Expression>& out) {
  out.reset();
  std::unique_ptr<Expression> e(new Expression());
  e->source_ = std::string(text);
  e->tables_.push_back(&table);
  for (const Table* t : related)
    if (t) e->tables_.push_back(t);
  Parser p(text, e->tables_);
  std::string why;
  int rc = p.parse(e->root_, why);
  if (rc != kOk) return table.kit().fail(rc, "expression \"" + std::string(text) + "\": " + why);
  out = std::move(e);
  return kOk;
}

ValueType Expression::type() const { return root_->type; }
int Expression::length() const { return root_->length; }
int Expression::decimals() const { return root_->decimals; }

}  // namespace xbase
