// The database server module's state: the build (index kind and loader
// name), the kit instance, the call-back handles, the debug word, the
// pending and the last reported error, the message file, the open database
// and the ten cursor slots.  One instance per loaded module; tests make their
// own.
#pragma once

#include "table_state.h"
#include "xbase/index.h"
#include "xbase/kit.h"

#include <cstdint>
#include <memory>
#include <string>

namespace dbserver {

// What tells the three builds apart.
struct DbBuild {
    const char* moduleName;  // "nelvarod", "nelvaris", "nelvatum"
    const char* loaderName;  // the profile's loader name
    xbase::TableFlavor flavor;
    std::unique_ptr<xbase::IndexDriver> (*makeIndexDriver)();
};

const DbBuild& dbBuild_foxPro();   // nelvarod: FoxPro compound indexes (.cdx)
const DbBuild& dbBuild_dBase4();   // nelvaris: dBase IV production indexes (.mdx)
const DbBuild& dbBuild_dBase3();   // nelvatum: dBase III indexes, one file per tag (.ndx)

// The statement and scan of an open cursor; built by statement execution.
struct SqlCursorState;
// The simple query of DS_AdditionalRequest that runs (simple_query.h).
struct SimpleQueryState;

struct CursorSlot {
    bool opened = false;
    bool endReached = false;
    bool fetchedOnce = false;
    SqlCursorState* state = nullptr;  // owned; released through sqlWork_closeCursor
};

constexpr int kCursorSlots = 10;

// Debug word bits.
constexpr int32_t kDebugExtServer = 2;  // "EXTSERVER: ..." traces
constexpr int32_t kDebugRequests = 4;   // the request trace

constexpr size_t kErrorTextSize = 512;

struct DbModule {
    const DbBuild* build = nullptr;
    std::unique_ptr<xbase::IndexDriver> indexDriver;
    xbase::Kit kit;

    // The call-back handles extmain_initializeDLM handed over.
    intptr_t callbackWords[2] = {0, 0};

    int32_t debug = 0;
    // The error a service set for this request (negative, -2999 to -2000;
    // 0 = none), and the last error reported with its text.
    int32_t pendingError = 0;
    int32_t lastError = 0;
    char lastErrorText[kErrorTextSize] = {};

    int32_t messageFile = 0;  // "xbsql.rsc", 0 = not open

    bool databaseOpen = false;
    std::string databaseDirectory;  // without a trailing separator
    bool pathMode = false;          // KV_XBDDPATH set

    CursorSlot cursors[kCursorSlots];

    // SQL debug printing: -1 until KV_SQLDEBUG has been asked, then 0 or 1.
    int sqlDebug = -1;

    // Later parts of the module keep their state below, each in a block of
    // its own.

    // Tables and the SQL catalog: the catalog tables, the open user tables
    // and the locked-table list (made with the first database opened).
    std::unique_ptr<TableState> tables;

    // The one simple query of DS_AdditionalRequest that may run; null = none.
    std::shared_ptr<SimpleQueryState> query;
};

// Sets up a module of a build: the kit with the build's index kind, the
// cursor slots, and the message file "xbsql.rsc" in the module's own
// directory (found through the module handle; none when it cannot be
// opened).
void dbModule_initialize(DbModule& m, const DbBuild& build, void* moduleHandle);

// 0 when a database is open, else the error of a request that needs one.
int32_t dbModule_requireDatabase(const DbModule& m);

}  // namespace dbserver
