// The database server module's exports: initialize, extmain_initializeDLM
// and extmain_processRequest, over the one module instance.
#include "dbrequest.h"
#include "ds_services.h"
#include "module_build.h"

#include "vennadok.h"

namespace {

dbserver::DbModule& theModule() {
    static dbserver::DbModule module;
    return module;
}

}  // namespace

extern "C" {

DLM_EXPORT int initialize(intptr_t /*a1*/, intptr_t /*a2*/, void* moduleHandle, int32_t /*hostVersion*/) {
    dbserver::dbModule_initialize(theModule(), dbserver::dbModule_build(), moduleHandle);
    return 0;
}

DLM_EXPORT int extmain_initializeDLM(intptr_t word1, intptr_t word2) {
    theModule().callbackWords[0] = word1;
    theModule().callbackWords[1] = word2;
    return 0;
}

DLM_EXPORT int extmain_processRequest(void* record) {
    if (record != nullptr) dbserver::dsRequest_process(theModule(), static_cast<uint8_t*>(record));
    return 0;
}

}  // extern "C"
