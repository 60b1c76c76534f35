// olelite: objects that keep themselves in a storage (IPersistStorage) and
// OleSave.
#pragma once

#include "olelite_storage.h"

struct IPersistStorage : IUnknown {
    virtual HRESULT GetClassID(CLSID* clsid) = 0;
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT InitNew(IStorage* storage) = 0;
    virtual HRESULT Load(IStorage* storage) = 0;
    virtual HRESULT Save(IStorage* storage, BOOL sameAsLoad) = 0;
    virtual HRESULT SaveCompleted(IStorage* storage) = 0;
    virtual HRESULT HandsOffStorage() = 0;

protected:
    ~IPersistStorage() = default;
};

// Writes the object's class into storage, then has the object save itself
// there; the first failure.
HRESULT OleSave(IPersistStorage* object, IStorage* storage, BOOL sameAsLoad);
