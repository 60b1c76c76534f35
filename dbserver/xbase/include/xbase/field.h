// One field of an open table: its descriptor and its value in the table's
// record buffer, read as text, integer or logical and assigned from them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "xbase/dbf_header.h"

namespace xbase {

class Table;

class Field {
 public:
  Field(Table& table, const FieldDesc& desc, int position)
      : table_(&table), desc_(desc), position_(position) {}

  const std::string& name() const { return desc_.name; }
  char type() const { return desc_.type; }
  int length() const { return desc_.length; }
  int decimals() const { return desc_.decimals; }
  int offset() const { return desc_.offset; }
  int position() const { return position_; }  // from 1
  Table& table() const { return *table_; }

  // The stored characters, blank padded (for memo fields the block pointer
  // as stored; Table::memoText reads the memo itself).
  std::string text() const;
  std::string_view raw() const;
  // The value as an integer: numbers cut toward zero, other text 0.
  int32_t asInt() const;
  int64_t asLong() const;
  // Logical fields: true for T, t, Y, y.
  bool asLogical() const;

  // Assignments change the record buffer only. Text: character, date and
  // logical fields take it left-aligned and blank padded, numeric fields
  // right-aligned; longer text is cut. Numbers too wide for a numeric field
  // fill it with '*' and answer kErrField. Fields of other types (and memo
  // fields) are never assigned: kErrField.
  int assign(std::string_view text);
  int assignInt(int32_t v) { return assignLong(v); }
  int assignLong(int64_t v);
  // A logical letter: T/t/Y/y store 'T', F/f/N/n store 'F', '?' or ' ' blank.
  int assignLogical(char letter);

 private:
  Table* table_;
  FieldDesc desc_;
  int position_;
};

}  // namespace xbase
