// olelite: objects kept in storages: IPersistStorage, and OleSave and
// OleLoad, which write and read an object with the class of its storage.
#pragma once

#include "olelite_object.h"

struct IPersistStorage : IUnknown {
    // IPersist
    virtual HRESULT GetClassID(CLSID* clsid) = 0;
    // S_OK when the object changed since it was last saved, else S_FALSE.
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT InitNew(IStorage* storage) = 0;
    virtual HRESULT Load(IStorage* storage) = 0;
    // Writes the object into storage (its own when sameAsLoad).
    virtual HRESULT Save(IStorage* storage, BOOL sameAsLoad) = 0;
    // The save is over; storage (when not null) is the object's storage from
    // now on.
    virtual HRESULT SaveCompleted(IStorage* storage) = 0;
    virtual HRESULT HandsOffStorage() = 0;

protected:
    ~IPersistStorage() = default;
};

// Writes the object's class into storage, then the object itself
// (IPersistStorage::Save); the caller ends it with SaveCompleted.
HRESULT OleSave(IPersistStorage* object, IStorage* storage, BOOL sameAsLoad);
// Makes the object of the storage's class from what the storage holds,
// with site as its client site, and asks it for iid.
HRESULT OleLoad(IStorage* storage, REFIID iid, IOleClientSite* site, void** object);
