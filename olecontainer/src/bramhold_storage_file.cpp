// The working storage: new, save as the storage file (anew or in place),
// and open with the records of "Contain" loaded object by object.
#include "bramhold_storage_file.h"

#include "bramhold.h"
#include "bramhold_container_object.h"
#include "bramhold_ole_thread.h"
#include "bramhold_settings.h"
#include "bramhold_storage_lockbytes.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <optional>

namespace bramhold {

namespace {

// Keeps one working storage, the root its objects live in, and moves it to and from a named file.
// A save either copies that root into a fresh docfile and adopts the copy, or writes in place;
// both ways then have the objects save, rewrite the record stream and commit. An open swaps in the
// file's root and loads an object for each usable record, or falls back to a new empty storage. An
// empty documentName is what marks a storage that has no file yet.
constexpr DWORD kCreate = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kOpen = STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

// Takes the pointer by reference and nulls it, so a second call does nothing.
void release(IStorage*& s) {
    if (s != nullptr) s->Release();
    s = nullptr;
}

// An empty result means the name has no local path; saveStorageFile then skips the file checks and
// creates the docfile.
std::string localName(const std::string& name) {
    const std::optional<std::string> path = w32lite::localPath(name.c_str());
    return path ? *path : std::string();
}

// Whether the file must be made anew (it is missing, cannot be opened or
// is too small to be a storage file); such a file is deleted.
bool mustCreate(const std::string& name, const std::string& path) {
    bool create = false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        log_printf(kTraceStorage, "save_file: Creating new file.\n");
        // Returns before the deletion below, since stat found nothing to delete.
        return true;
    }
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        // A compound file starts with a 512-byte header, so 511 bytes cannot be one, while 512
        // passes this test.
        if (st.st_size < 512) {
            log_printf(kTraceStorage, "save_file: File is too small %d\n", int(st.st_size));
            create = true;
        } else {
            log_printf(kTraceStorage, "save_file: Using file with size %d\n", int(st.st_size));
        }
    } else {
        log_printf(kTraceStorage, "save_file: Can't copen file %d\n", errno);
        create = true;
    }
    if (create) {
        // A failed deletion is only traced: the answer stays true, and the caller creates the
        // docfile with STGM_CREATE.
        if (std::remove(path.c_str()) == 0) {
            log_printf(kTraceStorage, "save_file: Deleted file '%s'\n", name.c_str());
        } else {
            log_printf(kTraceStorage, "save_file: Failed to delete %d file '%s'\n", errno, name.c_str());
        }
    }
    return create;
}

}  // namespace

int newWorkingStorage(WorkingStorage& w, bool useLockBytes) {
    release(w.storage);
    // Without a name the next save takes the copying branch. unopenedFile is left alone, because
    // the open sets it just before calling here.
    w.documentName.clear();
    HRESULT hr;
    if (useLockBytes) {
        log_printf(kTraceStorage, "con_File: new_file: Using ILockBytes\n");
        hr = StgCreateDocfileOnILockBytes(&moduleByteArray(), kCreate, 0, &w.storage);
    } else {
        // A null name makes a temporary docfile, which STGM_DELETEONRELEASE removes at the last
        // release.
        hr = StgCreateDocfile(nullptr, STGM_DELETEONRELEASE | kCreate, 0, &w.storage);
    }
    if (FAILED(hr)) {
        w.storage = nullptr;
        bramholdThread_reportError(1, 0);
        return 1;
    }
    return 0;
}

int saveStorageFile(WorkingStorage& w, StorageObjects& objects, const std::string& name, bool asNew,
                    const ContainHeader& header) {
    log_printf(kTraceStorage, "save_file: file name '%s'\n", name.c_str());
    if (name.empty()) {
        log_printf(kTraceStorage, "save_file: No file to save.\n");
        return 1;
    }
    const std::string path = localName(name);
    // A file that would not open is kept, not written over.
    if (!path.empty() && name == w.unopenedFile && ::access(path.c_str(), F_OK) == 0) {
        if (std::rename(path.c_str(), (path + ".bak").c_str()) == 0) {
            log_printf(kTraceStorage, "save_file: Kept the file that did not open as '%s.bak'\n", name.c_str());
        }
    }
    w.unopenedFile.clear();
    // Must follow the rename above: a file moved to .bak is now missing, so mustCreate answers
    // true and a new one is made.
    const bool create = path.empty() || mustCreate(name, path);
    log_printf(kTraceStorage, "save_file: Should create? %d %d %d\n", int(asNew), int(w.documentName.empty()),
               int(create));
    if (asNew || w.documentName.empty() || create || w.storage == nullptr) {
        IStorage* root = nullptr;
        if (FAILED(StgCreateDocfile(olelite::wide(name).c_str(), kCreate, 0, &root))) {
            bramholdThread_reportError(5, 0);
            return 1;
        }
        if (w.storage == nullptr || FAILED(w.storage->CopyTo(0, nullptr, nullptr, root))) {
            bramholdThread_reportError(6, 0);
            root->Release();
            return 1;
        }
        // The objects still hold sub-storages of the old root, so they must switch to the new one
        // before the old root is released.
        if (!objects.reopenSubStorages(root)) {
            bramholdThread_reportError(6, 0);
            root->Release();
            return 1;
        }
        release(w.storage);
        // The reference from StgCreateDocfile passes to w, so root is not released on this path.
        w.storage = root;
        w.documentName = name;
        bramholdWindow_setTitle(name.c_str());
    }
    // Runs after any switch of roots, so the objects write into the storage that is being saved.
    objects.saveObjects();
    commitWorkingStorage(w.storage);
    bool created = false;
    if (FAILED(writeContainStream(w.storage, header, objects.records(), &created))) {
        // created separates the two reports: 5 when the stream could not be made, 6 when writing
        // it failed.
        bramholdThread_reportError(created ? 6 : 5, 0);
        return 1;
    }
    // The file holds what the stream now says.
    if (FAILED(w.storage->Commit(STGC_DEFAULT))) {
        bramholdThread_reportError(6, 0);
        return 1;
    }
    return 0;
}

int openStorageFile(WorkingStorage& w, StorageObjects& objects, const std::string& name, bool useLockBytes,
                    ContainHeader& header) {
    log_printf(kTraceStorage, "open_file: using filename '%s'\n", name.c_str());
    // Comes first because storages are opened with exclusive sharing: reopening the current file
    // would collide with our own hold on it.
    release(w.storage);
    const std::u16string wide = olelite::wide(name);
    const HRESULT kind = StgIsStorageFile(wide.c_str());
    if (kind != S_OK) {
        log_printf(kTraceStorage, "open_file: no storage file found.\n");
        // S_FALSE means the file exists but is no storage file, so the next save must keep it. For
        // a missing file the call fails instead, and there is nothing to keep.
        if (kind == S_FALSE) w.unopenedFile = name;
        newWorkingStorage(w, useLockBytes);
        return 1;
    }
    IStorage* root = nullptr;
    HRESULT hr;
    if (useLockBytes) {
        log_printf(kTraceStorage, "con_File: open_file: Using ILockBytes\n");
        hr = StgOpenStorageOnILockBytes(&moduleByteArray(), nullptr, kOpen, nullptr, 0, &root);
    } else {
        hr = StgOpenStorage(wide.c_str(), nullptr, kOpen, nullptr, 0, &root);
    }
    if (FAILED(hr)) {
        bramhold::setLastOleResult(hr);
        bramholdThread_reportError(2, 0);
        // A sharing violation says only that the file is in use elsewhere, not that it is
        // unreadable, so it is not marked for renaming.
        if (hr != STG_E_SHAREVIOLATION) w.unopenedFile = name;
        newWorkingStorage(w, useLockBytes);
        return 1;
    }
    ContainContents contents = readContainStream(root);
    if (contents.result != 0) {
        root->Release();
        w.unopenedFile = name;
        newWorkingStorage(w, useLockBytes);
        return 1;
    }
    header = contents.header;
    for (const ContainRecord& r : contents.records) {
        IStorage* sub = nullptr;
        hr = root->OpenStorage(subStorageName(r.number).c_str(), nullptr, kOpen, nullptr, 0, &sub);
        if (hr == STG_E_FILENOTFOUND) {
            log_printf(kTraceStorage, "Skipping object %d. NO STORAGE.\n", r.number);
            // One lost sub-storage costs only its own object; the remaining records still load.
            continue;
        }
        if (FAILED(hr)) {
            bramhold::setLastOleResult(hr);
            bramholdThread_reportError(2, 0);
            continue;
        }
        // On true the object owns sub; on false the reference is still ours to drop.
        if (!objects.loadObject(r, sub)) sub->Release();
    }
    w.storage = root;
    w.documentName = name;
    if (setting(settings().showNativeWindow) != 0) bramholdWindow_setTitle(name.c_str());
    return 0;
}

}  // namespace bramhold
