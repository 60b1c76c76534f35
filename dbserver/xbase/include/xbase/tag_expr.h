// The key and FOR expressions of one index tag, parsed against a table and
// evaluated over record images: what every index kind uses to compute the
// key of a record and to decide whether the record belongs to the tag.
#pragma once

#include <memory>
#include <string_view>

#include "xbase/record_view.h"
#include "xbase/value.h"

namespace xbase {

class Table;
class Expression;

class TagExpression {
 public:
  TagExpression();
  ~TagExpression();
  TagExpression(const TagExpression&) = delete;
  TagExpression& operator=(const TagExpression&) = delete;

  // Parses both expressions (filter may be empty). Answers 0 or the parse
  // error; the key expression must give text, a number or a date.
  int parse(const Table& table, std::string_view key, std::string_view filter);

  ValueType keyType() const;
  // Length of the key text: the expression's fixed length for text keys,
  // 8 for dates, the expression's width for numbers.
  int keyLength() const;

  // The key of the record: Text values padded with blanks (or cut) to
  // keyLength; Date values with text "CCYYMMDD" and number the day number;
  // Number values with number set. Answers 0 or an evaluation error.
  int key(const RecordView& record, Value& out) const;
  // 1 when the record belongs to the tag (no filter: always), 0 when not,
  // negative on an evaluation error.
  int included(const RecordView& record) const;

 private:
  std::unique_ptr<Expression> key_;
  std::unique_ptr<Expression> filter_;
};

}  // namespace xbase
