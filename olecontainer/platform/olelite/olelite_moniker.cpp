// olelite: file monikers and the contained-object mark.
#include "olelite_moniker.h"

#include <map>
#include <mutex>

namespace {

// Implements monikers that are a file path and nothing more, and records which objects are marked
// as contained. A moniker's display name is its path, and equality is decided on display names.
// The marks sit in a static map under a mutex, keyed by an object's IUnknown pointer, with
// OleSetContainedObject writing them and isContained reading them.
class FileMoniker final : public olelite::Unknown<IMoniker, IID_IMoniker> {
public:
    explicit FileMoniker(std::u16string path) : path_(std::move(path)) {}
    HRESULT GetDisplayName(void*, IMoniker*, LPOLESTR* name) override {
        if (name == nullptr) return E_POINTER;
        *name = olelite::taskCopy(path_);
        return *name == nullptr ? E_OUTOFMEMORY : S_OK;
    }
    HRESULT IsSystemMoniker(DWORD* kind) override {
        if (kind != nullptr) *kind = MKSYS_FILEMONIKER;
        return S_OK;
    }
    HRESULT IsEqual(IMoniker* other) override {
        if (other == nullptr) return S_FALSE;
        LPOLESTR name = nullptr;
        if (FAILED(other->GetDisplayName(nullptr, nullptr, &name))) return S_FALSE;
        // The comparison is exact, code unit by code unit: paths that differ in letter case are
        // not equal.
        const bool same = path_ == std::u16string(name, olelite::wideLength(name));
        CoTaskMemFree(name);
        return same ? S_OK : S_FALSE;
    }

private:
    std::u16string path_;
};

struct Contained {
    std::mutex lock;
    // The pointers are keys: the map holds no reference and does not call through them.
    std::map<IUnknown*, int> marks;
};

Contained& contained() {
    static Contained c;
    return c;
}

}  // namespace

HRESULT CreateFileMoniker(LPCOLESTR path, IMoniker** moniker) {
    if (moniker == nullptr) return E_POINTER;
    *moniker = nullptr;
    if (path == nullptr || *path == 0) return E_INVALIDARG;
    *moniker = new FileMoniker(std::u16string(path, olelite::wideLength(path)));
    return S_OK;
}

HRESULT OleSetContainedObject(IUnknown* object, BOOL isContained) {
    if (object == nullptr) return E_INVALIDARG;
    IUnknown* identity = nullptr;
    // COM gives an object the same IUnknown pointer whichever interface is asked, so a mark set
    // through one interface is found through another.
    if (FAILED(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)))) return E_INVALIDARG;
    {
        Contained& c = contained();
        std::lock_guard guard(c.lock);
        c.marks[identity] = isContained ? 1 : 0;
    }
    identity->Release();
    return S_OK;
}

namespace olelite {

// Returns 1 for contained, 0 for explicitly cleared, and -1 for an object that is null,
// unidentifiable or was never marked.
int isContained(IUnknown* object) {
    if (object == nullptr) return -1;
    IUnknown* identity = nullptr;
    if (FAILED(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)))) return -1;
    identity->Release();
    Contained& c = contained();
    std::lock_guard guard(c.lock);
    auto it = c.marks.find(identity);
    return it == c.marks.end() ? -1 : it->second;
}

}  // namespace olelite
