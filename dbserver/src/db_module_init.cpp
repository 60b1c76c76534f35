// Setting up a module instance (see db_module.h).
#include "db_module.h"

#include "catalog_work.h"
#include "message_file.h"
#include "request_error.h"
#include "statement_work.h"

namespace dbserver {

void dbModule_initialize(DbModule& m, const DbBuild& build, void* moduleHandle) {
    // A module loaded again may find the state of its last load: it starts
    // afresh.
    messageFile_close(m);
    for (CursorSlot& slot : m.cursors) {
        if (slot.state != nullptr) sqlWork_closeCursor(m, slot);
    }
    if (m.databaseOpen) catalogWork_close(m);
    m = DbModule{};
    m.build = &build;
    m.indexDriver = build.makeIndexDriver();
    m.kit.setIndexDriver(m.indexDriver.get());
    m.kit.setTableFlavor(build.flavor);
    messageFile_open(m, moduleHandle);
}

int32_t dbModule_requireDatabase(const DbModule& m) { return m.databaseOpen ? 0 : kErrNoCatalog; }

}  // namespace dbserver
