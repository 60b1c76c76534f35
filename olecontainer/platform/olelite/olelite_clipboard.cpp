// olelite: the process clipboard.
#include "olelite_clipboard.h"

#include <mutex>

namespace {

// What an empty clipboard answers.
class EmptyData final : public olelite::Unknown<IDataObject, IID_IDataObject> {
public:
    HRESULT GetData(FORMATETC*, STGMEDIUM* medium) override {
        // Clears the medium even though the call fails, so a caller that looks at it or releases
        // it anyway finds nothing in it.
        if (medium != nullptr) *medium = STGMEDIUM{};
        return DV_E_FORMATETC;
    }
    HRESULT QueryGetData(FORMATETC*) override { return DV_E_FORMATETC; }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
};

struct Clipboard {
    // Guards the three fields below; the functions take it themselves, so none of them may be
    // called with it held.
    std::mutex lock;
    IDataObject* data = nullptr;
    // A failing value makes OleGetClipboard fail; OleSetClipboard does not look at it.
    HRESULT result = S_OK;
    size_t sets = 0;
};

Clipboard& clipboard() {
    static Clipboard c;
    return c;
}

}  // namespace

HRESULT OleSetClipboard(IDataObject* source) {
    Clipboard& c = clipboard();
    IDataObject* old = nullptr;
    {
        std::lock_guard guard(c.lock);
        // The new reference is taken before the old one is dropped, so setting the object that is
        // already held cannot destroy it in between.
        if (source != nullptr) source->AddRef();
        old = c.data;
        c.data = source;
        ++c.sets;
    }
    if (old != nullptr) old->Release();  // outside the lock: it may call back
    return S_OK;
}

HRESULT OleGetClipboard(IDataObject** data) {
    if (data == nullptr) return E_INVALIDARG;
    *data = nullptr;
    Clipboard& c = clipboard();
    std::lock_guard guard(c.lock);
    if (FAILED(c.result)) return c.result;
    if (c.data != nullptr) {
        // The caller gets a reference of its own, taken under the lock so that a concurrent
        // OleSetClipboard cannot release the object first.
        c.data->AddRef();
        *data = c.data;
    } else {
        *data = new EmptyData;
    }
    return S_OK;
}

namespace olelite {

void setClipboardResult(HRESULT result) {
    Clipboard& c = clipboard();
    std::lock_guard guard(c.lock);
    c.result = result;
}

size_t clipboardSetCount() {
    Clipboard& c = clipboard();
    std::lock_guard guard(c.lock);
    return c.sets;
}

void resetClipboard() {
    // This must come before the guard, because OleSetClipboard takes the same non-recursive lock,
    // and before sets is cleared, because it counts as a set.
    OleSetClipboard(nullptr);
    Clipboard& c = clipboard();
    std::lock_guard guard(c.lock);
    c.result = S_OK;
    c.sets = 0;
}

}  // namespace olelite
