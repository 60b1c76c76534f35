// The services of the request record, one function each: every one answers
// 0 or a failure as request_error.h describes, and writes its reply into the
// record.  The table of codes, names and functions is in ds_request.cpp.
#pragma once

#include "db_module.h"
#include "dbrequest.h"

#include <cstddef>
#include <cstdint>

namespace dbserver {

// One request as a service sees it: the record and what the host sent
// before the reply length was reset.
struct Request {
    dbreq::Record r;
    int32_t service;
    uint32_t length;
};

// Runs one request record: the request trace, the reply length reset, the
// service, and its answer in the status word (request_error.h).
void dsRequest_process(DbModule& m, uint8_t* record);

// The name of a service code in the request trace.
const char* dsRequest_serviceName(int32_t service);

// The SQL text of a request: the block at 28, its length the request's
// length at 8 (or up to its NUL when that is 0).  false without a block.
bool dsRequest_sqlText(const Request& q, const char*& text, size_t& length);

int32_t dsDatabaseProfile(DbModule& m, const Request& q);
int32_t dsOpenDatabase(DbModule& m, const Request& q);
int32_t dsCloseDatabase(DbModule& m, const Request& q);
int32_t dsTerminate(DbModule& m, const Request& q);
int32_t dsDescribeDatabase(DbModule& m, const Request& q);
int32_t dsDescribeTable(DbModule& m, const Request& q);
int32_t dsDescribeColumn(DbModule& m, const Request& q);
int32_t dsCommitTransaction(DbModule& m, const Request& q);
int32_t dsProcessStatement(DbModule& m, const Request& q);
int32_t dsOpenCursor(DbModule& m, const Request& q);
int32_t dsFetchRow(DbModule& m, const Request& q);
int32_t dsCloseCursor(DbModule& m, const Request& q);
int32_t dsGetErrorInformation(DbModule& m, const Request& q);
int32_t dsAdditionalRequest(DbModule& m, const Request& q);
int32_t dsDebugMode(DbModule& m, const Request& q);
int32_t dsCopyTable(DbModule& m, const Request& q);
int32_t dsLockTable(DbModule& m, const Request& q);

}  // namespace dbserver
