// The catalog work before the SQL catalog is part of the module: every
// database is an empty catalog, so the table list is empty and every table
// is unknown (2001).
#include "catalog_work.h"
#include "request_error.h"

namespace dbserver {

int32_t catalogWork_open(DbModule&) { return 0; }

void catalogWork_close(DbModule&) {}

int32_t catalogWork_tableList(DbModule&, std::string& bytes) {
    bytes.assign(1, '\0');
    return 0;
}

int32_t catalogWork_describeTable(DbModule&, const char*, RowBlockWriter&) { return kErrUnknownTable; }

int32_t catalogWork_copyTable(DbModule&, const char*, const char*) { return kErrUnknownTable; }

int32_t catalogWork_lockTable(DbModule&, const char*) { return kErrUnknownTable; }

int32_t catalogWork_commit(DbModule&) { return 0; }

}  // namespace dbserver
