// olelite: the in-process class registry, OleCreate and links to files.
#include "olelite_create.h"
#include "olelite_static_object.h"

#include <mutex>
#include <vector>

namespace {

// Maps class identifiers to factories and funnels object creation through createObject. OleCreate
// and OleCreateLinkToFile differ in how they find the class and fill the request, then both go
// there. The table is static and guarded by a mutex that is not held while a factory runs.
struct ClassEntry {
    CLSID clsid;
    std::u16string userType;
    olelite::ClassFactory factory;
};

struct Registry {
    std::mutex lock;
    std::vector<ClassEntry> classes;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

namespace olelite {

// Registering a class again replaces its name and factory in place, which keeps one entry per
// class; the lookups below rely on this when they stop at the first match.
void registerClass(REFCLSID clsid, const std::u16string& userType, ClassFactory factory) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    for (ClassEntry& e : r.classes)
        if (e.clsid == clsid) {
            e.userType = userType;
            e.factory = std::move(factory);
            return;
        }
    r.classes.push_back(ClassEntry{clsid, userType, std::move(factory)});
}

void unregisterClass(REFCLSID clsid) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    std::erase_if(r.classes, [&](const ClassEntry& e) { return e.clsid == clsid; });
}

// This looks at the table alone, so CLSID_StaticMetafile gives false unless registered, although
// createObject can make it.
bool classRegistered(REFCLSID clsid) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    for (const ClassEntry& e : r.classes)
        if (e.clsid == clsid) return true;
    return false;
}

std::u16string classUserType(REFCLSID clsid) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    for (const ClassEntry& e : r.classes)
        if (e.clsid == clsid) return e.userType;
    return {};
}

HRESULT createObject(REFCLSID clsid, const CreateRequest& request, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    ClassFactory factory;
    // The built-in factory is a default: an entry in the table for the same class overrides it
    // below.
    if (clsid == CLSID_StaticMetafile) factory = detail::makeStaticObject;
    {
        Registry& r = registry();
        std::lock_guard guard(r.lock);
        // The factory is copied out so that it can be called after the lock ends. A factory that
        // registers a class or creates a nested object would otherwise deadlock on the mutex.
        for (const ClassEntry& e : r.classes)
            if (e.clsid == clsid) factory = e.factory;
    }
    if (!factory) return REGDB_E_CLASSNOTREG;
    IUnknown* made = nullptr;
    HRESULT hr = factory(request, &made);
    if (FAILED(hr)) return hr;
    if (made == nullptr) return E_UNEXPECTED;
    hr = made->QueryInterface(iid, object);
    // QueryInterface has given the caller its own reference, so the factory's is dropped. If the
    // interface was refused, this release is what lets the object go.
    made->Release();
    if (FAILED(hr)) return hr;
    if (request.site != nullptr) {
        IOleObject* ole = nullptr;
        // Setting the site is optional: an object without IOleObject is still returned as a
        // success.
        if (SUCCEEDED(static_cast<IUnknown*>(*object)->QueryInterface(IID_IOleObject,
                                                                      reinterpret_cast<void**>(&ole)))) {
            ole->SetClientSite(request.site);
            ole->Release();
        }
    }
    return S_OK;
}

}  // namespace olelite

HRESULT OleCreate(REFCLSID clsid, REFIID iid, DWORD, FORMATETC*, IOleClientSite* site, IStorage* storage,
                  void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (storage == nullptr) return E_INVALIDARG;
    // The class is stamped on the storage before creation, and the stamp stays if the factory then
    // fails. For CLSID_StaticMetafile the built-in factory does refuse, as it accepts load
    // requests alone.
    HRESULT hr = WriteClassStg(storage, clsid);
    if (FAILED(hr)) return hr;
    const olelite::CreateRequest request{olelite::CreateRequest::fresh, storage, site, nullptr, nullptr};
    return olelite::createObject(clsid, request, iid, object);
}

HRESULT OleCreateLinkToFile(LPCOLESTR file, REFIID iid, DWORD, FORMATETC*, IOleClientSite* site,
                            IStorage* storage, void** object) {
    // The file's class comes first in the storage's class, set by the
    // caller (the insert dialog knows which server it chose).
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (storage == nullptr || file == nullptr) return E_INVALIDARG;
    CLSID clsid{};
    HRESULT hr = ReadClassStg(storage, &clsid);
    if (FAILED(hr)) return hr;
    IMoniker* moniker = nullptr;
    if (FAILED(hr = CreateFileMoniker(file, &moniker))) return hr;
    const olelite::CreateRequest request{olelite::CreateRequest::link, storage, site, moniker, file};
    hr = olelite::createObject(clsid, request, iid, object);
    // The moniker is released whatever the outcome, so a factory that keeps it must add its own
    // reference.
    moniker->Release();
    return hr;
}
