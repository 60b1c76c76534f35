// The record's client site (IOleClientSite): saving the object into its
// sub-storage (then the whole container through the OLE thread), the
// document moniker, the container, and the open-window flag.
#include "bramhold.h"
#include "bramhold_ole_thread.h"
#include "bramhold_site.h"

namespace bramhold {

namespace {

void breakOnFailure(HRESULT hr) {
    if (FAILED(hr) && setting(settings().debugBreak) != 0) DebugBreak();
}

}  // namespace

HRESULT ConObject::SaveObject() {
    IPersistStorage* persist = nullptr;
    if (ole == nullptr || FAILED(ole->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist))) ||
        persist == nullptr) {
        log_printf(kTraceObjects, "clientSite_saveObject: returning hresult %#x\n", unsigned(E_FAIL));
        return E_FAIL;
    }
    const HRESULT saved = OleSave(persist, storage, TRUE);
    breakOnFailure(saved);
    const HRESULT completed = persist->SaveCompleted(storage);
    breakOnFailure(completed);
    persist->Release();
    log_printf(kTraceObjects, "clientSite_saveObject: posting WMPTM_ADVISE_SAVE_ALL_OBJECTS_TO_FILE\n");
    PostThreadMessageA(oleThreadId(), WMPTM_ADVISE_SAVE_ALL_OBJECTS_TO_FILE, 0, 0);
    // A save that did not reach the storage is not reported as done.
    const HRESULT result = FAILED(saved) || FAILED(completed) ? E_FAIL : S_OK;
    log_printf(kTraceObjects, "clientSite_saveObject: returning hresult %#x\n", unsigned(result));
    return result;
}

HRESULT ConObject::GetMoniker(DWORD, DWORD which, IMoniker** moniker) {
    if (moniker == nullptr) return E_POINTER;
    *moniker = nullptr;
    IMoniker* document = containerState().documentMoniker;
    if (which != OLEWHICHMK_CONTAINER || document == nullptr) return E_FAIL;
    document->AddRef();
    *moniker = document;
    return S_OK;
}

HRESULT ConObject::GetContainer(IOleContainer** container) {
    if (container != nullptr) *container = nullptr;
    return E_NOTIMPL;
}

HRESULT ConObject::OnShowWindow(BOOL show) {
    if (show) flags |= kObjectOpen;
    else flags &= ~kObjectOpen;
    repaint(this);
    return S_OK;
}

}  // namespace bramhold
