// Fuzz target: a storage's "Contain" stream read (with the repair of a
// damaged one) over arbitrary bytes.  The first byte chooses the
// sub-storages beside the stream (object numbers 1 to 8 by its bits).
#include "bramhold.h"
#include "bramhold_storage_contain.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IStorage* root = nullptr;
    if (FAILED(StgCreateDocfile(nullptr, STGM_CREATE | STGM_DELETEONRELEASE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0,
                                &root))) {
        return 0;
    }
    const DWORD mode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
    const uint8_t which = size > 0 ? data[0] : 0;
    for (int i = 0; i < 8; ++i) {
        if ((which & (1u << i)) == 0) continue;
        char name[12];
        std::snprintf(name, sizeof name, "%08x", unsigned(i + 1));
        IStorage* sub = nullptr;
        if (SUCCEEDED(root->CreateStorage(olelite::wide(name).c_str(), mode, 0, 0, &sub))) sub->Release();
    }
    IStream* stream = nullptr;
    if (SUCCEEDED(root->CreateStream(olelite::wide("Contain").c_str(), mode, 0, 0, &stream))) {
        ULONG written = 0;
        if (size > 1) stream->Write(data + 1, ULONG(size - 1), &written);
        stream->Release();
    }
    bramhold::readContainStream(root);
    if (size > 1) bramhold::decodeContainRecords(data + 1, size - 1);
    root->Release();
    w32lite::clearDebugRecords();
    return 0;
}
