// The services over the catalog: DS_DescribeDatabase, DS_DescribeTable,
// DS_CopyTable, DS_LockTable and DS_CommitTransaction (the names they read,
// folding, reply blocks and reply lengths; the work is the catalog's).
#include "ds_services.h"

#include "catalog_work.h"
#include "request_error.h"
#include "row_block.h"

#include "vennadok.h"

#include <cstring>
#include <string>

namespace dbserver {

using namespace dbreq;

namespace {

// An inline table name of at most size bytes (its NUL among them), folded
// with the host's name routine; false when it has no NUL there.
bool foldedName(const Request& q, size_t at, size_t size, std::string& name) {
    const char* text = q.r.text(at, size);
    if (text == nullptr) return false;
    name = text;
    mbStrFuncsP->foldName(name.data());
    return true;
}

}  // namespace

int32_t dsDescribeDatabase(DbModule& m, const Request& q) {
    std::string bytes;
    const int32_t result = catalogWork_tableList(m, bytes);
    if (result != kStatusOk) return result;
    void* block = dlmSystem_zelMalloc(bytes.size());
    if (block == nullptr) return kStatusNoMemory;
    std::memcpy(block, bytes.data(), bytes.size());
    q.r.setI32(kNumber, static_cast<int32_t>(bytes.size()));
    q.r.setI32(kOwned, 1);
    q.r.setI32(kCapacity, static_cast<int32_t>(bytes.size()));
    q.r.setBlock(block);
    return kStatusOk;
}

int32_t dsDescribeTable(DbModule& m, const Request& q) {
    std::string table;
    if (!foldedName(q, kTableName, kTableNameSize, table)) return kErrNotPossible;
    RowBlockWriter description;
    if (!description.start(kRbDescription, 0)) return kStatusNoMemory;
    const int32_t result = catalogWork_describeTable(m, table.c_str(), description);
    if (result != kStatusOk) return result;
    description.place(q.r);
    q.r.setU32(kLength, kReplyDescribeTable);
    return kStatusOk;
}

int32_t dsCopyTable(DbModule& m, const Request& q) {
    const char* from = q.r.text(kName, kNameSize);
    const char* to = q.r.text(kColumnName, kColumnNameSize);
    if (from == nullptr || to == nullptr) return kErrNotPossible;
    return catalogWork_copyTable(m, from, to);
}

int32_t dsLockTable(DbModule& m, const Request& q) {
    std::string table;
    if (!foldedName(q, kName, kRecordSize - kName, table)) return kErrNotPossible;
    return catalogWork_lockTable(m, table.c_str());
}

int32_t dsCommitTransaction(DbModule& m, const Request&) { return catalogWork_commit(m); }

}  // namespace dbserver
