// The functions of key and filter expressions: their names, the typing of
// their arguments and results, and their evaluation.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "expr_node.h"
#include "xbase/date.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {

namespace {

struct FunctionName {
  const char* name;
  Func func;
};

constexpr FunctionName kFunctions[] = {
    {"DELETED", Func::Deleted}, {"RECNO", Func::Recno},   {"STR", Func::Str},
    {"VAL", Func::Val},         {"CTOD", Func::Ctod},     {"DTOC", Func::Dtoc},
    {"DTOS", Func::Dtos},       {"UPPER", Func::Upper},   {"LOWER", Func::Lower},
    {"SUBSTR", Func::Substr},   {"LEFT", Func::Left},     {"RIGHT", Func::Right},
    {"TRIM", Func::Trim},       {"RTRIM", Func::Trim},    {"LTRIM", Func::Ltrim},
    {"ALLTRIM", Func::Alltrim}, {"IIF", Func::Iif},
};

// A numeric literal argument's value, or fallback.
int literalInt(const ExprNode& n, int fallback) {
  if (n.kind != NodeKind::Literal || n.literal.type != ValueType::Number) return fallback;
  double v = n.literal.number;
  return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v);
}

bool argTypes(const ExprNode& n, std::initializer_list<ValueType> required, size_t optional) {
  size_t need = required.size() - optional;
  if (n.args.size() < need || n.args.size() > required.size()) return false;
  size_t i = 0;
  for (ValueType t : required) {
    if (i >= n.args.size()) break;
    if (n.args[i]->type != t) return false;
    ++i;
  }
  return true;
}

std::string trimRight(const std::string& s) {
  size_t e = s.find_last_not_of(' ');
  return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

std::string trimLeft(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b);
}

int toInt(double v) { return v < -1e9 ? -1000000000 : v > 1e9 ? 1000000000 : static_cast<int>(v); }

}  // namespace

bool lookupFunction(std::string_view name, Func& out) {
  for (const auto& f : kFunctions)
    if (name == f.name) {
      out = f.func;
      return true;
    }
  return false;
}

int typeFunction(ExprNode& n, const Table& table, std::string& why) {
  using V = ValueType;
  auto bad = [&why](const char* text) {
    why = text;
    return kErrExprType;
  };
  int argLen = n.args.empty() ? 0 : n.args[0]->length;
  switch (n.func) {
    case Func::Deleted:
      if (!n.args.empty()) return bad("takes no arguments");
      n.type = V::Logical;
      n.length = 1;
      return kOk;
    case Func::Recno:
      if (!n.args.empty()) return bad("takes no arguments");
      n.type = V::Number;
      n.length = 10;
      return kOk;
    case Func::Str:
      if (!argTypes(n, {V::Number, V::Number, V::Number}, 2)) return bad("needs numbers");
      n.type = V::Text;
      n.length = n.args.size() > 1 ? literalInt(*n.args[1], 10) : 10;
      n.decimals = n.args.size() > 2 ? literalInt(*n.args[2], 0) : 0;
      if (n.length < 1) n.length = 1;
      return kOk;
    case Func::Val:
      if (!argTypes(n, {V::Text}, 0)) return bad("needs a text");
      n.type = V::Number;
      n.length = 20;
      n.decimals = 0;
      return kOk;
    case Func::Ctod:
      if (!argTypes(n, {V::Text}, 0)) return bad("needs a text");
      n.type = V::Date;
      n.length = 8;
      return kOk;
    case Func::Dtoc:
    case Func::Dtos:
      if (!argTypes(n, {V::Date}, 0)) return bad("needs a date");
      n.type = V::Text;
      n.length = n.func == Func::Dtos ? 8 : static_cast<int>(table.kit().datePicture().size());
      return kOk;
    case Func::Upper:
    case Func::Lower:
    case Func::Trim:
    case Func::Ltrim:
    case Func::Alltrim:
      if (!argTypes(n, {V::Text}, 0)) return bad("needs a text");
      n.type = V::Text;
      n.length = argLen;
      return kOk;
    case Func::Substr: {
      if (!argTypes(n, {V::Text, V::Number, V::Number}, 1)) return bad("needs a text and numbers");
      int start = literalInt(*n.args[1], 1);
      int rest = std::max(0, argLen - std::max(start, 1) + 1);
      n.type = V::Text;
      n.length = n.args.size() > 2 ? std::min(literalInt(*n.args[2], rest), rest) : rest;
      return kOk;
    }
    case Func::Left:
    case Func::Right:
      if (!argTypes(n, {V::Text, V::Number}, 0)) return bad("needs a text and a number");
      n.type = V::Text;
      n.length = std::min(literalInt(*n.args[1], argLen), argLen);
      return kOk;
    case Func::Iif:
      if (n.args.size() != 3 || n.args[0]->type != V::Logical || n.args[1]->type != n.args[2]->type)
        return bad("needs a logical and two values of one type");
      n.type = n.args[1]->type;
      n.length = std::max(n.args[1]->length, n.args[2]->length);
      n.decimals = std::max(n.args[1]->decimals, n.args[2]->decimals);
      return kOk;
  }
  return bad("unknown function");
}

int callFunction(const ExprNode& n, const EvalContext& ctx, Value& out) {
  if (n.func == Func::Deleted || n.func == Func::Recno) {
    RecordView r = recordFor(ctx, 0);
    if (n.func == Func::Deleted) {
      out.type = ValueType::Logical;
      out.logical = r.deleted();
    } else {
      out.type = ValueType::Number;
      out.number = r.recno;
    }
    out.length = n.length;
    return kOk;
  }
  if (n.func == Func::Iif) {
    Value c;
    int rc = evalNode(*n.args[0], ctx, c);
    if (rc != kOk) return rc;
    rc = evalNode(*n.args[c.logical ? 1 : 2], ctx, out);
    out.length = n.length;
    return rc;
  }
  Value a[3];
  for (size_t i = 0; i < n.args.size() && i < 3; ++i) {
    int rc = evalNode(*n.args[i], ctx, a[i]);
    if (rc != kOk) return rc;
  }
  out = Value{};
  out.type = n.type;
  out.length = n.length;
  out.decimals = n.decimals;
  const std::string& s = a[0].text;
  switch (n.func) {
    case Func::Str: {
      int width = n.args.size() > 1 ? std::clamp(toInt(a[1].number), 1, 255) : 10;
      int dec = n.args.size() > 2 ? std::clamp(toInt(a[2].number), 0, 15) : 0;
      out.text = formatNumber(a[0].number, width, dec);
      return kOk;
    }
    case Func::Val:
      out.number = parseNumber(s);
      return kOk;
    case Func::Ctod: {
      const Table& t = *(*ctx.tables)[0];
      std::string d;
      if (dateFromPicture(s, t.kit().datePicture(), d) != kOk) d.assign(8, ' ');
      int64_t days = 0;
      dateToDays(d, days);
      out.text = d;
      out.number = static_cast<double>(days);
      return kOk;
    }
    case Func::Dtoc: {
      const Table& t = *(*ctx.tables)[0];
      if (dateToPicture(s, t.kit().datePicture(), out.text) != kOk)
        out.text.assign(t.kit().datePicture().size(), ' ');
      return kOk;
    }
    case Func::Dtos:
      out.text = s.size() >= 8 ? s.substr(0, 8) : std::string(8, ' ');
      return kOk;
    case Func::Upper:
    case Func::Lower:
      out.text = s;
      for (char& c : out.text)
        c = static_cast<char>(n.func == Func::Upper ? std::toupper(static_cast<unsigned char>(c))
                                                     : std::tolower(static_cast<unsigned char>(c)));
      return kOk;
    case Func::Trim: out.text = trimRight(s); return kOk;
    case Func::Ltrim: out.text = trimLeft(s); return kOk;
    case Func::Alltrim: out.text = trimLeft(trimRight(s)); return kOk;
    case Func::Substr: {
      int start = std::max(toInt(a[1].number), 1);
      if (static_cast<size_t>(start) > s.size()) return kOk;
      size_t from = static_cast<size_t>(start - 1);
      size_t count = n.args.size() > 2 ? static_cast<size_t>(std::max(toInt(a[2].number), 0)) : s.size();
      out.text = s.substr(from, count);
      return kOk;
    }
    case Func::Left:
    case Func::Right: {
      size_t count = static_cast<size_t>(std::max(toInt(a[1].number), 0));
      if (count > s.size()) count = s.size();
      out.text = n.func == Func::Left ? s.substr(0, count) : s.substr(s.size() - count);
      return kOk;
    }
    default:
      return kErrExprEval;
  }
}

}  // namespace xbase
