// The module's error numbers and the error answer every service shares: a
// failing service answers an error number (below), kFailed, or a status
// word, and requestError_report writes what the host reads.
#pragma once

#include "db_module.h"
#include "dbrequest.h"

#include <cstdint>

namespace dbserver {

// The module's own error numbers (texts in list 1 of "xbsql.rsc"), in the
// negative form services answer and the host reads at offset 24.
constexpr int32_t kErrUnknownTable = -2001;
constexpr int32_t kErrUnknownColumn = -2002;
constexpr int32_t kErrSyntax = -2003;
constexpr int32_t kErrNoType = -2004;
constexpr int32_t kErrAssignment = -2005;
constexpr int32_t kErrFieldType = -2006;
constexpr int32_t kErrNotPossible = -2007;
constexpr int32_t kErrDescription = -2008;
constexpr int32_t kErrTableExists = -2009;
constexpr int32_t kErrValueCount = -2010;
constexpr int32_t kErrNoCatalog = -2011;
constexpr int32_t kErrBadDate = -2012;
constexpr int32_t kErrReadOnly = -2013;

// A failure reported with the pending error, else the kit's last error,
// else 2007.
constexpr int32_t kFailed = dbreq::kStatusError;

// A service that wrote its status word itself answers this; the report
// leaves the record as it is.
constexpr int32_t kAnswered = INT32_MIN;

// True for the numbers -2999 to -2000.
constexpr bool isErrorNumber(int32_t n) { return n <= -2000 && n >= -2999; }

// Sets the pending error of this request (either sign accepted).
void requestError_setPending(DbModule& m, int32_t number);

// Answers a service's result in the record: 0 is status 0 and leaves the
// reply as the service wrote it; otherwise an owned reply block of services
// 6, 10, 11, 12 and 16 is freed, offsets 12 and 16 and the 516 bytes from 24
// are cleared, and the status is -100 with number and text (for an error
// number or kFailed) or the result itself with reply length 0.
void requestError_report(DbModule& m, dbreq::Record r, int32_t service, int32_t result);

}  // namespace dbserver
