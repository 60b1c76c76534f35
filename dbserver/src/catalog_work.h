// The catalog work behind the database services: the SQL catalog tables,
// table access and table locks.  The services of the module frame call
// these; each answers 0 or a failure as request_error.h describes.
#pragma once

#include "db_module.h"
#include "row_block.h"

#include <cstdint>
#include <string>

namespace dbserver {

struct TableState;
// The module's table state (made on first use) over the open database.
TableState& catalogWork_tables(DbModule& m);

// DS_OpenDatabase: opens the catalog of m.databaseDirectory (a failure is
// answered as 2011).
int32_t catalogWork_open(DbModule& m);
// DS_CloseDatabase and DS_Terminate: closes the catalog tables.
void catalogWork_close(DbModule& m);
// DS_DescribeDatabase: the bytes of the table list (the reply block holds
// exactly them).
int32_t catalogWork_tableList(DbModule& m, std::string& bytes);
// DS_DescribeTable: the description of table (already folded) into out
// (started as a description).
int32_t catalogWork_describeTable(DbModule& m, const char* table, RowBlockWriter& out);
// DS_CopyTable: a new table named to with the columns of table from.
int32_t catalogWork_copyTable(DbModule& m, const char* from, const char* to);
// DS_LockTable: locks table (already folded).
int32_t catalogWork_lockTable(DbModule& m, const char* table);
// DS_CommitTransaction: releases the tables DS_LockTable locked.
int32_t catalogWork_commit(DbModule& m);

}  // namespace dbserver
