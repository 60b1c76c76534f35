// The container's file operations on the OLE thread: a new working
// storage, closing (saving a dirty container first), opening the storage
// file of the design and saving into it, over the container's records.
#pragma once

#include <cstdint>

namespace bramhold {

// new_file: closes the container and starts a new, untitled one.
void newFile();
// bramholdConFile_freeList: saves a dirty container, closes and frees every
// object and releases the working storage; 1.
int freeList();
// open_file: 0 loaded, 1 a new empty storage was started instead.
int openFile();
// save_file: writes the storage file (asNew: as a new root).
void saveFile(bool asNew);
// Every object saves itself into its sub-storage, then the working storage
// is committed; 0.
int32_t askAllObjectsToSaveAndCommit();
// The request 0x808 and the autosave's work: saves and commits the
// objects, then the file; 0.
int32_t saveAllObjectsToFile();
// The objects of the list closed and released, their sub-storages left as
// they are (saving nothing).
void discardRecords();
// The storage lock: held while a storage file is opened and while the
// autosave runs.
void lockStorageFile();
void unlockStorageFile();

}  // namespace bramhold
