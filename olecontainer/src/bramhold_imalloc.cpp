// bramholdUtil_freeUsingIMalloc: frees a block of the OLE task allocator
// through the holder that points at it.  A block the allocator says it does
// not own is traced and left alone (freeing it would corrupt the heap).
#include "bramhold.h"
#include "bramhold_settings.h"

#include "olelite.h"
#include "w32lite.h"

#include <cinttypes>

extern "C" void bramholdUtil_freeUsingIMalloc(void* holder) {
    if (holder == nullptr) return;
    void*& field = *static_cast<void**>(holder);
    if (field == nullptr) return;
    IMalloc* allocator = nullptr;
    const HRESULT hr = CoGetMalloc(MEMCTX_TASK, &allocator);
    if (FAILED(hr)) {
        log_printf(2, "bramholdUtil_freeUsingIMalloc: CoGetMalloc returned %#x\n", static_cast<unsigned>(hr));
        field = nullptr;
        return;
    }
    const int owned = allocator->DidAlloc(field);
    if (owned == 0) {
        log_printf(2, "bramholdUtil_freeUsingIMalloc: tried to free a suspicious pointer %08" PRIxPTR " %08" PRIxPTR
                      " %d\n",
                   reinterpret_cast<uintptr_t>(holder), reinterpret_cast<uintptr_t>(field), owned);
        if (bramhold::setting(bramhold::settings().debugBreak) != 0) DebugBreak();
    } else {
        allocator->Free(field);
    }
    allocator->Release();
    field = nullptr;
}
