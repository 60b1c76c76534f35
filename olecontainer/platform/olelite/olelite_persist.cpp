// olelite: OleSave.
#include "olelite_persist.h"

HRESULT OleSave(IPersistStorage* object, IStorage* storage, BOOL sameAsLoad) {
    if (object == nullptr || storage == nullptr) return E_INVALIDARG;
    CLSID clsid{};
    HRESULT hr = object->GetClassID(&clsid);
    if (SUCCEEDED(hr)) hr = WriteClassStg(storage, clsid);
    if (SUCCEEDED(hr)) hr = object->Save(storage, sameAsLoad);
    return hr;
}
