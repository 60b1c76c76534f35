// The key and FOR expressions of an index tag, evaluated over record images.
#include "xbase/tag_expr.h"

#include "xbase/expr.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {

TagExpression::TagExpression() = default;
TagExpression::~TagExpression() = default;

int TagExpression::parse(const Table& table, std::string_view key, std::string_view filter) {
  key_.reset();
  filter_.reset();
  int rc = Expression::parse(table, key, key_);
  if (rc != kOk) return rc;
  if (key_->type() == ValueType::Logical) {
    key_.reset();
    return table.kit().fail(kErrExprType, "a key expression cannot be logical: " + std::string(key));
  }
  bool blankFilter = filter.find_first_not_of(' ') == std::string_view::npos;
  if (blankFilter) return kOk;
  rc = Expression::parse(table, filter, filter_);
  if (rc != kOk) return rc;
  if (filter_->type() != ValueType::Logical) {
    filter_.reset();
    return table.kit().fail(kErrExprType, "a FOR expression must be logical: " + std::string(filter));
  }
  return kOk;
}

ValueType TagExpression::keyType() const { return key_ ? key_->type() : ValueType::Text; }

int TagExpression::keyLength() const {
  if (!key_) return 0;
  if (key_->type() == ValueType::Date) return 8;
  return key_->length() > 0 ? key_->length() : 1;
}

int TagExpression::key(const RecordView& record, Value& out) const {
  if (!key_) return kErrParam;
  int rc = key_->evaluate(record, out);
  if (rc != kOk) return rc;
  out.length = keyLength();
  if (out.type == ValueType::Text) out.text.resize(static_cast<size_t>(out.length), ' ');
  return kOk;
}

int TagExpression::included(const RecordView& record) const {
  if (!filter_) return 1;
  return filter_->logical(record);
}

}  // namespace xbase
