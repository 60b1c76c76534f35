// Committing the working storage: once more with STGC_OVERWRITE when the
// medium is full, and a warning box when that fails too.
#include "bramhold.h"
#include "bramhold_ole_thread.h"
#include "bramhold_storage_contain.h"

namespace bramhold {

HRESULT commitWorkingStorage(IStorage* storage) {
    if (storage == nullptr) return E_POINTER;
    HRESULT hr = storage->Commit(STGC_DEFAULT);
    if (hr == STG_E_MEDIUMFULL) {
        log_printf(kTraceStorage, "commit: medium full, trying again with STGC_OVERWRITE\n");
        hr = storage->Commit(STGC_OVERWRITE);
    }
    if (FAILED(hr)) {
        log_printf(kTraceStorage, "commit: failed %#lx\n", static_cast<unsigned long>(uint32_t(hr)));
        MessageBoxA(containerWindow(), "Could not save the changes to the storage.", "Warning",
                    MB_ICONEXCLAMATION | MB_OK);
    }
    return hr;
}

}  // namespace bramhold
