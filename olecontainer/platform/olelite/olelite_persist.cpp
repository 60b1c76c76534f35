// olelite: OleSave and OleLoad over the class registry.
#include "olelite_persist.h"

#include "olelite_create.h"

// Saves an object together with its class and later recreates it from that class. OleSave writes
// the class to the storage before the object's own data, and OleLoad reads it back to choose the
// factory in createObject. Each step runs just if the one before succeeded.
HRESULT OleSave(IPersistStorage* object, IStorage* storage, BOOL sameAsLoad) {
    if (object == nullptr || storage == nullptr) return E_INVALIDARG;
    CLSID clsid{};
    HRESULT hr = object->GetClassID(&clsid);
    if (SUCCEEDED(hr)) hr = WriteClassStg(storage, clsid);
    if (SUCCEEDED(hr)) hr = object->Save(storage, sameAsLoad);
    return hr;
}

// The object's data is read by the factory, which gets the storage in a load request; createObject
// then sets the client site if there is one.
HRESULT OleLoad(IStorage* storage, REFIID iid, IOleClientSite* site, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (storage == nullptr) return E_INVALIDARG;
    CLSID clsid{};
    const HRESULT hr = ReadClassStg(storage, &clsid);
    if (FAILED(hr)) return hr;
    const olelite::CreateRequest request{olelite::CreateRequest::load, storage, site, nullptr, nullptr};
    return olelite::createObject(clsid, request, iid, object);
}
