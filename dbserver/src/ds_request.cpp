// The request entry: the table of the 22 services, the request trace, the
// reset of every request, the requests that need an open database, and the
// answer written into the status word.
#include "ds_services.h"

#include "host_callback.h"
#include "request_error.h"

namespace dbserver {

using namespace dbreq;

namespace {

using ServiceFunction = int32_t (*)(DbModule&, const Request&);

struct Service {
    const char* name;
    ServiceFunction run;  // null: the service does nothing
    bool needsDatabase;
};

// By service code - 1.
const Service kServices[kServiceCount] = {
    {"DS_DatabaseProfile", dsDatabaseProfile, false},
    {"DS_OpenDatabase", dsOpenDatabase, false},
    {"DS_CloseDatabase", dsCloseDatabase, false},
    {"DS_Terminate", dsTerminate, false},
    {"DS_DescribeDatabase", dsDescribeDatabase, true},
    {"DS_DescribeTable", dsDescribeTable, true},
    {"DS_DescribeColumn", dsDescribeColumn, true},
    {"DS_CommitTransaction", dsCommitTransaction, true},
    {"DS_RollbackTransaction", nullptr, false},
    // A CREATE DATABASE statement runs without an open database; the
    // statement work checks the others.
    {"DS_ProcessStatement", dsProcessStatement, false},
    {"DS_OpenCursor", dsOpenCursor, true},
    {"DS_FetchRow", dsFetchRow, true},
    {"DS_CloseCursor", dsCloseCursor, true},
    {"DS_ProcessForm", nullptr, false},
    {"DS_GetErrorInformation", dsGetErrorInformation, false},
    {"DS_AdditionalRequest", dsAdditionalRequest, true},
    {"DS_DebugMode", dsDebugMode, false},
    {"DS_CopyTable", dsCopyTable, true},
    {"DS_LockTable", dsLockTable, true},
    {"DS_SetAE", nullptr, false},
    {"DS_CreateDABuffer", nullptr, false},
    {"DS_SetKvforms", nullptr, false},
};

const Service* findService(int32_t code) {
    return code >= 1 && code <= kServiceCount ? &kServices[code - 1] : nullptr;
}

}  // namespace

const char* dsRequest_serviceName(int32_t service) {
    const Service* s = findService(service);
    return s != nullptr ? s->name : "unknown database service";
}

void dsRequest_process(DbModule& m, uint8_t* record) {
    const Request q{Record(record), Record(record).i32(kService), Record(record).u32(kLength)};
    if ((m.debug & kDebugRequests) != 0 && q.service != DS_Terminate) {
        hostTrace(m, "External Server Processing Request: %s, Length :%lu\n", dsRequest_serviceName(q.service),
                  static_cast<unsigned long>(q.length));
    }
    q.r.setU32(kLength, 0);
    // Each request starts without an error of its own; the last reported
    // error stays for DS_GetErrorInformation.
    m.pendingError = 0;
    m.kit.clearError();
    const Service* s = findService(q.service);
    int32_t result = kStatusOk;
    if (s != nullptr && s->run != nullptr) {
        result = s->needsDatabase ? dbModule_requireDatabase(m) : kStatusOk;
        if (result == kStatusOk) result = s->run(m, q);
    }
    requestError_report(m, q.r, q.service, result);
}

int32_t dsDebugMode(DbModule& m, const Request& q) {
    m.debug = q.r.i32(kNumber);
    return kStatusOk;
}

}  // namespace dbserver
