// DS_ProcessStatement: one SQL statement run through the statement work;
// status 4081 when it touched no row.
#include "ds_services.h"

#include "host_callback.h"
#include "request_error.h"
#include "statement_work.h"

#include <cstring>

namespace dbserver {

using namespace dbreq;

bool dsRequest_sqlText(const Request& q, const char*& text, size_t& length) {
    text = static_cast<const char*>(q.r.block());
    if (text == nullptr) return false;
    // A given length is an upper bound: 20 with a NUL at offset 12 yields 12, and no NUL is needed
    // within the 20. With length 0 the block must hold a NUL.
    length = q.length != 0 ? strnlen(text, q.length) : std::strlen(text);
    return true;
}

int32_t dsProcessStatement(DbModule& m, const Request& q) {
    const char* text = nullptr;
    size_t length = 0;
    if (!dsRequest_sqlText(q, text, length)) return kErrNotPossible;
    if ((m.debug & kDebugExtServer) != 0) {
        // The precision keeps the trace inside text that may have no NUL.
        hostTrace(m, "EXTSERVER: processing SQL <%.*s>", static_cast<int>(length < 478 ? length : 478), text);
    }
    int64_t affected = 0;
    // Failures return before the count is looked at, so kStatusNoRow means the statement ran.
    const int32_t result = sqlWork_runStatement(m, text, length, affected);
    if (result != kStatusOk) return result;
    return affected != 0 ? kStatusOk : kStatusNoRow;
}

}  // namespace dbserver
