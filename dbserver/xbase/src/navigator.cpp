// Filtered navigation over the records a keep routine accepts.
#include "xbase/navigator.h"

#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {

// From a position reached with status, steps in direction until the routine
// keeps the current record or an end is reached.
int FilteredNavigator::settle(int status, int32_t direction) {
  for (;;) {
    if (status != kOk && status != kAfter) return status == kBof ? kBof : status;
    if (table_.eof()) return kEof;
    int answer = keep_(table_);
    if (answer == kKeep) return kOk;
    if (answer != kSkip) return answer;
    status = table_.skip(direction);
    if (status == kBof) return kBof;
  }
}

int FilteredNavigator::first() { return settle(table_.top(), 1); }

int FilteredNavigator::seekFirst(std::string_view key) { return settle(table_.seek(key), 1); }

int FilteredNavigator::skip(int32_t n) {
  int32_t direction = n < 0 ? -1 : 1;
  int64_t left = n < 0 ? -static_cast<int64_t>(n) : n;
  while (left-- > 0) {
    int rc = table_.skip(direction);
    if (rc == kBof) return kBof;
    rc = settle(rc, direction);
    if (rc != kOk) return rc;
  }
  return kOk;
}

}  // namespace xbase
