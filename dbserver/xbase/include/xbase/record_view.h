// A read-only view of one record image of a table: the bytes as stored
// (deletion mark first), the record number and the table that lays them out.
// Expressions and index upkeep evaluate keys over such views, so a key can be
// computed for the record as it was before a write as well as after.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xbase {

class Table;

struct RecordView {
  const Table* table = nullptr;
  const uint8_t* data = nullptr;  // record length bytes, data[0] = ' ' or '*'
  size_t length = 0;
  int32_t recno = 0;              // 1-based; 0 = not a stored record
  bool deleted() const { return length > 0 && data[0] == '*'; }
};

}  // namespace xbase
