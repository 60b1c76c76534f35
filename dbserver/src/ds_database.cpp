// DS_OpenDatabase, DS_CloseDatabase and DS_Terminate: the database
// directory the host resolves, the catalog, the configuration variables
// KV_XBDDPATH, KV_DBMODE and KV_XBBUF, and closing down.
#include "ds_services.h"

#include "catalog_work.h"
#include "host_callback.h"
#include "message_file.h"
#include "request_error.h"
#include "simple_query.h"
#include "statement_work.h"

#include "vennadok.h"

#include <cstdio>
#include <cstring>

namespace dbserver {

using namespace dbreq;

namespace {

// Each configuration value is read into a field of this size.
constexpr size_t kConfigField = 32;

void closeDatabase(DbModule& m) {
    for (CursorSlot& slot : m.cursors) {
        if (slot.opened || slot.state != nullptr) sqlWork_closeCursor(m, slot);
        slot = CursorSlot{};
    }
    simpleQuery_end(m);
    if (m.databaseOpen) catalogWork_close(m);
    m.databaseOpen = false;
    m.databaseDirectory.clear();
}

void readSettings(DbModule& m) {
    char value[kConfigField];
    m.pathMode = hostConfig(m, "KV_XBDDPATH", value, sizeof value);
    m.kit.setExclusive(hostConfig(m, "KV_DBMODE", value, sizeof value) && strcmpi(value, "NONSHARED") == 0);
    unsigned long bytes = 0;
    if (hostConfig(m, "KV_XBBUF", value, sizeof value) && std::sscanf(value, "%lx", &bytes) == 1 && bytes != 0) {
        m.kit.setMemorySize(bytes);
    }
}

}  // namespace

int32_t dsOpenDatabase(DbModule& m, const Request& q) {
    const char* name = q.r.text(kName, kRecordSize - kName);
    if (name == nullptr) return kErrNotPossible;
    char directory[kCbDbNameSize];
    if (!hostDatabaseName(m, name, directory, sizeof directory)) return kStatusFailed;
    // The host answers with a trailing separator; only a separator is
    // dropped, and an empty answer names no directory.
    size_t n = std::strlen(directory);
    if (n == 0) return kStatusFailed;
    if (n > 1 && (directory[n - 1] == '/' || directory[n - 1] == '\\')) directory[--n] = '\0';
    closeDatabase(m);
    m.databaseDirectory = directory;
    if ((m.debug & kDebugExtServer) != 0) hostTrace(m, "EXTSERVER: Opened Database: %s\n", directory);
    if (catalogWork_open(m) != 0) {
        m.databaseDirectory.clear();
        return kErrNoCatalog;
    }
    m.databaseOpen = true;
    readSettings(m);
    return kStatusOk;
}

int32_t dsCloseDatabase(DbModule& m, const Request&) {
    closeDatabase(m);
    return kStatusOk;
}

int32_t dsTerminate(DbModule& m, const Request&) {
    messageFile_close(m);
    closeDatabase(m);
    return kStatusOk;
}

}  // namespace dbserver
