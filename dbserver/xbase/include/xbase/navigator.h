// Filtered navigation: walks a table (in the order of its selected tag, or
// record order) over the records that a routine keeps. The routine answers
// kKeep (45) or kSkip (40) for the table's current record; any other answer
// stops the walk and is passed on.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace xbase {

class Table;

using KeepRoutine = std::function<int(Table&)>;

class FilteredNavigator {
 public:
  FilteredNavigator(Table& table, KeepRoutine keep) : table_(table), keep_(std::move(keep)) {}

  // Goes to the first kept record: 0, or nonzero when there is none (kEof).
  int first();
  // Seeks key on the selected tag, then the first kept record from there.
  int seekFirst(std::string_view key);
  // Moves n kept records (negative = backwards): 0, or kEof / kBof.
  int skip(int32_t n = 1);

 private:
  int settle(int status, int32_t direction);
  Table& table_;
  KeepRoutine keep_;
};

}  // namespace xbase
