// The working storage and the storage file: a new working storage (a
// temporary docfile, or one on the module's byte array), saving it as the
// storage file and opening a storage file, with the objects' own steps
// (saving into, reopening and loading from their sub-storages) asked of
// the container through StorageObjects.  All of it on the OLE thread,
// under the storage lock where the caller holds it.
#pragma once

#include "bramhold_storage_contain.h"

#include <string>
#include <vector>

namespace bramhold {

struct WorkingStorage {
    IStorage* storage = nullptr;  // owned
    std::string documentName;     // the storage file's name; "" for a new container
    // A storage file that would not open: the next save under its name
    // keeps it as NAME.bak before writing a new one.
    std::string unopenedFile;
};

class StorageObjects {
public:
    virtual ~StorageObjects() = default;
    // The objects' records in list order.
    virtual std::vector<ContainRecord> records() = 0;
    // Every object saves itself into its sub-storage.
    virtual void saveObjects() = 0;
    // Each object's sub-storage reopened by name in the new root; false
    // when one cannot be.
    virtual bool reopenSubStorages(IStorage* root) = 0;
    // A record of the file with its opened sub-storage (the object keeps
    // it when loaded); false when the object was not loaded (traced there).
    virtual bool loadObject(const ContainRecord& record, IStorage* subStorage) = 0;
};

// Releases the working storage and starts a new, empty one (useLockBytes:
// on the module's byte array); 0, or 1 after the report of code 1.
int newWorkingStorage(WorkingStorage& w, bool useLockBytes);
// Saves the working storage as the storage file name (see save_file); 0
// saved, 1 not (nothing to save to, or reported).
int saveStorageFile(WorkingStorage& w, StorageObjects& objects, const std::string& name, bool asNew,
                    const ContainHeader& header);
// Opens the storage file name (see open_file): 0 with the stored header,
// 1 when a new working storage was started instead.
int openStorageFile(WorkingStorage& w, StorageObjects& objects, const std::string& name, bool useLockBytes,
                    ContainHeader& header);

}  // namespace bramhold
