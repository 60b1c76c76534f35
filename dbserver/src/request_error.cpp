// The error answer of every service and the last reported error (see
// request_error.h).
#include "request_error.h"

#include "host_callback.h"
#include "message_file.h"

#include "vennadok.h"

#include <cstring>

namespace dbserver {

using namespace dbreq;

namespace {

bool freesOwnedBlock(int32_t service) {
    return service == DS_DescribeTable || service == DS_ProcessStatement || service == DS_OpenCursor ||
           service == DS_FetchRow || service == DS_AdditionalRequest;
}

void copyText(char* to, const char* from) {
    const size_t n = strnlen(from, kErrorTextSize - 1);
    std::memcpy(to, from, n);
    to[n] = '\0';
}

// The number and text of a -100 answer become the last reported error: the
// pending error, else the kit's last error, else 2007 (never the error of an
// earlier request again).
void takeError(DbModule& m) {
    if (m.pendingError == 0 && m.kit.errorCode() != 0) {
        m.lastError = m.kit.errorCode();
        copyText(m.lastErrorText, m.kit.errorText().c_str());
        return;
    }
    m.lastError = m.pendingError != 0 ? m.pendingError : kErrNotPossible;
    messageFile_text(m, m.lastError, m.lastErrorText, sizeof m.lastErrorText);
}

}  // namespace

void requestError_setPending(DbModule& m, int32_t number) { m.pendingError = number > 0 ? -number : number; }

void requestError_report(DbModule& m, Record r, int32_t service, int32_t result) {
    if (result == kAnswered) return;
    if (result == kStatusOk) {
        r.setI32(kStatus, kStatusOk);
        return;
    }
    if (r.i32(kOwned) == 1 && freesOwnedBlock(service)) {
        dlmSystem_zelFree(r.block());
        r.setBlock(nullptr);
    }
    r.setI32(kOwned, 0);
    r.setI32(kCapacity, 0);
    std::memset(r.bytes() + kErrorArea, 0, kErrorAreaSize);
    if (isErrorNumber(result)) requestError_setPending(m, result);
    if (!isErrorNumber(result) && result != kFailed) {
        r.setI32(kStatus, result);
        r.setU32(kLength, 0);
        return;
    }
    takeError(m);
    r.setI32(kNumber, m.lastError);
    r.setText(kErrorText, kErrorTextSize, m.lastErrorText);
    r.setI32(kStatus, kStatusError);
    r.setU32(kLength, kReplyError);
    if ((m.debug & kDebugExtServer) != 0) hostTrace(m, "EXTSERVER: status = (%d), %s", m.lastError, m.lastErrorText);
}

}  // namespace dbserver
