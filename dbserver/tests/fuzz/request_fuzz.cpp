// Fuzz target: request records of any content through the request entry,
// in sequence on one module.  The input is a run of records: each starts
// with a byte choosing whether the pointer slot at 28 holds a host block
// with the rest of the input as text, then the record's bytes.  Afterwards
// every host block is freed and the module keeps no block of its own.
#include "db_module.h"
#include "dbrequest.h"
#include "ds_services.h"

#include "vennadok.h"
#include "vennadok_test.h"

#include <cstdlib>
#include <cstring>

namespace {

using namespace dbreq;

dbserver::DbModule& fuzzModule() {
    static dbserver::DbModule* m = [] {
        auto* module = new dbserver::DbModule;
        dbserver::dbModule_initialize(*module, dbserver::dbBuild_foxPro(), nullptr);
        return module;
    }();
    return *m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dbserver::DbModule& m = fuzzModule();
    const size_t liveAtStart = vennadokTest_liveBlocks();
    size_t at = 0;
    while (at < size) {
        const uint8_t mode = data[at++];
        uint8_t record[kRecordSize] = {};
        const size_t n = std::min(size - at, kRecordSize);
        std::memcpy(record, data + at, n);
        at += n;
        Record r(record);
        char* text = nullptr;
        if ((mode & 1) != 0) {
            const size_t rest = size - at;
            text = static_cast<char*>(dlmSystem_zelMalloc(rest + 1));
            if (text == nullptr) std::abort();
            std::memcpy(text, data + at, rest);
            text[rest] = '\0';
            r.setI32(kOwned, (mode & 2) != 0 ? 1 : 0);
        }
        r.setBlock(text);
        if (r.i32(kService) == DS_DebugMode) r.setI32(kNumber, r.i32(kNumber) & 6);
        dbserver::dsRequest_process(m, record);
        if (r.i32(kOwned) == 1) vennadokTest_freeHostBlock(r.block());
        if (text != nullptr && vennadokTest_isLiveBlock(text)) vennadokTest_freeHostBlock(text);
        vennadokTest_clearCalls();
    }
    // Close down: the module holds no host block between requests.
    uint8_t closing[kRecordSize] = {};
    Record(closing).setI32(kService, DS_CloseDatabase);
    dbserver::dsRequest_process(m, closing);
    if (vennadokTest_liveBlocks() != liveAtStart || vennadokTest_badFrees() != 0) std::abort();
    return 0;
}
