// DS_GetErrorInformation: the last reported error's number at offset 24 and
// its text at 28.
#include "ds_services.h"

#include <cstring>

namespace dbserver {

using namespace dbreq;

int32_t dsGetErrorInformation(DbModule& m, const Request& q) {
    q.r.setI32(kNumber, m.lastError);
    q.r.setText(kErrorText, kErrorTextSize, m.lastErrorText);
    q.r.setU32(kLength, static_cast<uint32_t>(strnlen(m.lastErrorText, kErrorTextSize - 1)) + kReplyErrorInfoExtra);
    return kStatusOk;
}

}  // namespace dbserver
