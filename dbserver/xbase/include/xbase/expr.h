// xBase expressions: parsed against a table (and the tables related to it)
// and evaluated on their current records, or on a given record image of the
// first table. Syntax: fields in any letter case, alias->field, "text",
// 'text' and [text] literals, numbers, .T./.F., + - * / on numbers, + on
// texts, = (prefix rule, as with SET EXACT OFF), ==, <>, #, !=, <, <=, >, >=,
// .AND., .OR., .NOT. (also !), parentheses and the functions DELETED, RECNO,
// STR, VAL, CTOD, DTOC, DTOS, UPPER, LOWER, SUBSTR, LEFT, RIGHT, TRIM,
// RTRIM, LTRIM, ALLTRIM, IIF. No macro substitution, nothing with side
// effects.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/record_view.h"
#include "xbase/value.h"

namespace xbase {

class Table;
struct ExprNode;

class Expression {
 public:
  ~Expression();
  Expression(const Expression&) = delete;
  Expression& operator=(const Expression&) = delete;

  // Parses text. Unqualified fields are looked up in table, then in the
  // related tables; "alias->field" names any of them by alias. Answers 0 or
  // kErrExprSyntax / kErrExprName / kErrExprType (also left in the kit).
  static int parse(const Table& table, std::string_view text, std::unique_ptr<Expression>& out);
  static int parse(const Table& table, const std::vector<const Table*>& related,
                   std::string_view text, std::unique_ptr<Expression>& out);

  const std::string& source() const { return source_; }
  ValueType type() const;
  int length() const;    // fixed length of the value as key text
  int decimals() const;

  // Evaluates on the tables' current records.
  int evaluate(Value& out) const;
  // Evaluates with the first table's fields read from record.
  int evaluate(const RecordView& record, Value& out) const;
  // Logical result: 1 true, 0 false, negative error (not a logical
  // expression: kErrExprType).
  int logical() const;
  int logical(const RecordView& record) const;

 private:
  Expression() = default;
  std::string source_;
  std::unique_ptr<ExprNode> root_;
  std::vector<const Table*> tables_;  // 0 = the table parsed against
};

}  // namespace xbase
