// The container's file operations over its records: new, close, open and
// save of the working storage and the storage file (the storage layer
// does the files; the records load, save and reopen their sub-storages
// here).
#include "bramhold_con_file.h"

#include "bramhold.h"
#include "bramhold_container_object.h"
#include "bramhold_ole_thread.h"
#include "bramhold_settings.h"
#include "bramhold_storage_file.h"

#include <algorithm>
#include <mutex>
#include <string>

namespace bramhold {

namespace {

// A sub-storage can be opened through its parent only with exclusive sharing, so that flag cannot
// be relaxed.
constexpr DWORD kOpen = STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr const char* kAskAll = "bramholdConObject_askAllObjectsToSaveAndCommit";

// The storage file's side of the container state: the storage lock, the
// stored header, the file that would not open and the counter of the
// untitled documents' monikers.
struct FileState {
    // Held by openFile from after its freeList call to its end, and by callers of lockStorageFile.
    // The mutex is not recursive, so a thread that holds it must not call openFile.
    std::mutex lock;
    // Replaced when a file opens and reset for an untitled container. saveFile works on a copy.
    ContainHeader header;
    // Travels to the storage layer inside WorkingStorage; openFile and saveFile copy it back
    // afterwards.
    std::string unopenedFile;
    int untitledCounter = 0;
};

FileState& fileState() {
    static FileState f;
    return f;
}

bool useLockBytes() { return setting(settings().useILockBytes) != 0; }

std::string storageFileName() {
    char name[ZEL_MAXPATH];
    bramhold_getOleStorageFilenameFromDgnName(name);
    return name;
}

// The pointer is nulled after the release, so a second call does nothing and CreateFileMoniker can
// write a new moniker without losing a reference.
void releaseMoniker(ContainerState& s) {
    if (s.documentMoniker != nullptr) s.documentMoniker->Release();
    s.documentMoniker = nullptr;
}

// The list lock covers the number too, because takeNextNumber and the exported getter use it under
// that lock from other threads.
void setNextNumber(int32_t next) {
    ContainerState& s = containerState();
    std::lock_guard guard(s.listLock);
    s.nextNumber = next;
}

// The container after a new working storage: untitled, clean, nothing
// selected, numbers from 1.
void startUntitled() {
    ContainerState& s = containerState();
    FileState& f = fileState();
    releaseMoniker(s);
    // The counter goes up before use, so the first untitled container is CONTAIN1 and the next
    // CONTAIN2; a name is not reused while the process runs.
    const std::u16string temporary = olelite::wide("CONTAIN" + std::to_string(++f.untitledCounter));
    CreateFileMoniker(temporary.c_str(), &s.documentMoniker);
    windowState().moving = windowState().sizing = false;
    s.dirty = false;
    s.selected = nullptr;
    s.documentName.clear();
    // A fresh header keeps the fields of the file opened before out of the next save.
    f.header = ContainHeader{};
    setNextNumber(1);
    bramholdWindow_setTitle("Untitled");
    repaint(nullptr);
}

// Every object saves itself into its sub-storage (OleSave, SaveCompleted).
void saveEachObject() {
    // The loop walks a copy of the list, so the list lock is free while the objects run their own
    // code and call back into the container.
    for (ConObject* o : listedRecords()) {
        log_printf(kTraceStorage, "%s: Object %d\n", kAskAll, o->number);
        // A record without an object or a sub-storage has nothing to save; it is passed over and
        // the others still get their turn.
        if (o->ole == nullptr || o->storage == nullptr) continue;
        IPersistStorage* persist = nullptr;
        HRESULT hr = o->ole->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist));
        if (FAILED(hr)) {
            log_printf(kTraceStorage, "%s: object %d failed return IID_IPersistStorage %#x\n", kAskAll, o->number,
                       unsigned(hr));
            continue;
        }
        // TRUE tells the object that this is the storage it already lives in, so it may write just
        // its changes. After the save it must leave the storage alone until SaveCompleted, which
        // therefore follows at once.
        if (FAILED(hr = OleSave(persist, o->storage, TRUE))) {
            log_printf(kTraceStorage, "%s: OleSave failed %#x %d\n", kAskAll, unsigned(hr), o->number);
            if (setting(settings().debugBreak) != 0) DebugBreak();
        } else if (FAILED(hr = persist->SaveCompleted(o->storage))) {
            log_printf(kTraceStorage, "%s: SaveComplete failed %#x %d\n", kAskAll, unsigned(hr), o->number);
        } else {
            log_printf(kTraceStorage, " Success!\n");
        }
        // Balances the QueryInterface whichever of the three branches ran.
        persist->Release();
    }
}

// Closes the object of a listed record and frees the record (its
// sub-storage stays in the working storage).
void disconnectRecord(ConObject* record, bool close) {
    // This comes first because removeFromList also detaches the site and the advise connections,
    // which needs record->ole still set. From here on, lookups through the list no longer find the
    // record.
    removeFromList(record);
    if (close) {
        log_printf(kTraceStorage, "conFile_disconnectObject: object %d.\n", record->number);
        if (record->ole == nullptr) {
            log_printf(kTraceStorage, "conFile_disconnectObject: object is NULL.\n");
        } else {
            log_printf(kTraceStorage, "conFile_disconnectObject: close object.\n");
            // A failed close is logged and the release goes on, so one stubborn object does not
            // stop the container from closing.
            if (FAILED(record->ole->Close(OLECLOSE_SAVEIFDIRTY))) {
                log_printf(kTraceStorage, "conFile_disconnectObject: couldn't close object %d.\n", record->number);
                if (setting(settings().debugBreak) != 0) DebugBreak();
            }
        }
    }
    if (record->ole != nullptr) {
        const ULONG left = record->ole->Release();
        // The record's destructor releases a non-null ole, so leaving the pointer set would
        // release the object twice.
        record->ole = nullptr;
        if (close) {
            log_printf(kTraceStorage, "conFile_disconnectObject: release in %d returned %d.\n", record->number,
                       int(left));
        }
    }
    // At a count of zero the record deletes itself and its destructor releases the sub-storage.
    // Unlike freeRecord, nothing here destroys the element in the working storage.
    record->Release();
}

// The container's records as the storage layer asks for them.
class RecordObjects final : public StorageObjects {
public:
    explicit RecordObjects(std::string name) : name_(std::move(name)) {}

    std::vector<ContainRecord> records() override {
        std::vector<ContainRecord> out;
        for (ConObject* o : listedRecords()) out.push_back(ContainRecord{o->number, o->rect});
        return out;
    }
    void saveObjects() override { saveEachObject(); }
    // Save as: the objects move into the new root under the new name.
    bool reopenSubStorages(IStorage* root) override {
        ContainerState& s = containerState();
        // The moniker goes with the former name, and the new name is in place before setupObject
        // runs for the first record.
        releaseMoniker(s);
        s.documentName = name_;
        for (ConObject* o : listedRecords()) {
            // The old sub-storage is let go before the new one is opened, and the pointer is
            // nulled in between so that no released storage stays in the record.
            if (o->storage != nullptr) o->storage->Release();
            o->storage = nullptr;
            // The number alone finds the sub-storage: object 26 opens "0000001a" in the new root.
            const HRESULT hr = root->OpenStorage(subStorageName(o->number).c_str(), nullptr, kOpen, nullptr, 0,
                                                 &o->storage);
            if (FAILED(hr)) {
                o->storage = nullptr;
                setLastOleResult(hr);
                // The walk ends at the first failure. This record is left without a storage, which
                // saveEachObject skips, and the records after it have not been touched.
                return false;
            }
            setupObject(*o);
        }
        return true;
    }
    bool loadObject(const ContainRecord& r, IStorage* sub) override {
        // The number comes from the file, not from takeNextNumber, because the sub-storage name is
        // built from it.
        ConObject* record = newRecord(r.rect, r.number);
        if (record == nullptr) {
            bramholdThread_reportError(4, 1);
            return false;
        }
        // OleLoad receives the record as client site, so the record is listed before the object
        // can call back into it.
        appendToList(record);
        // Starts as a failure, so a load cut short by a fault does not leave a success code
        // behind.
        HRESULT hr = E_UNEXPECTED;
        const DWORD fault = w32lite::guardedCall([&] {
            hr = OleLoad(sub, IID_IOleObject, record, reinterpret_cast<void**>(&record->ole));
        });
        // Three ways to fail: a fault is logged and the object passed over, a failed result is
        // reported as it is, and a success that yields no object is reported as E_UNEXPECTED.
        if (fault != 0 || FAILED(hr) || record->ole == nullptr) {
            if (fault != 0) {
                log_printf(0x4000000,
                           "bramholdConFile_openOleFile:  object %d failed to load %#x, ignoring damaged object.\n",
                           r.number, unsigned(fault));
            } else {
                reportFailure(2, FAILED(hr) ? hr : E_UNEXPECTED);
            }
            // record->storage is not set yet, so freeing the record does not release sub; on a
            // false return it is still the caller's.
            disconnectRecord(record, false);
            return false;
        }
        // OleLoad was already given the record as client site. Setting the flag by hand keeps
        // attachSite from setting it again and makes detachSite clear it later.
        record->attached = true;
        // From here the record holds sub, and its destructor releases it.
        record->storage = sub;
        highest_ = std::max(highest_, r.number);
        setupObject(*record);
        // Zero means neither link nor static, so an object that reports no status counts as
        // embedded.
        DWORD status = 0;
        record->ole->GetMiscStatus(DVASPECT_CONTENT, &status);
        log_printf(kTraceStorage, "open_file: status %#x\n", unsigned(status));
        uint32_t flags = (status & OLEMISC_ISLINKOBJECT) != 0 ? kObjectLinked : kObjectEmbedded;
        log_printf(kTraceStorage, flags == kObjectLinked ? "open_file: Linked object, Flags %#x\n"
                                                         : "open_file: Embedded object, Flags %#x\n",
                   flags);
        // Static is added to linked or embedded and does not replace it. activateRecord and the
        // verb functions test this bit.
        if ((status & OLEMISC_STATIC) != 0) {
            flags |= kObjectStatic;
            log_printf(kTraceStorage, "open_file: Static object, Flags %#x\n", flags);
        }
        record->flags = flags;
        return true;
    }
    int32_t highest() const { return highest_; }

private:
    std::string name_;
    // Zero for a file without objects, which makes openFile's lower bound for the next number 1.
    int32_t highest_ = 0;
};

}  // namespace

// Must be paired with unlockStorageFile on the same thread, as std::mutex demands.
void lockStorageFile() { fileState().lock.lock(); }
void unlockStorageFile() { fileState().lock.unlock(); }

void newFile() {
    // The old working storage has to be closed first, because s.storage is overwritten below.
    freeList();
    ContainerState& s = containerState();
    WorkingStorage w;
    w.unopenedFile = fileState().unopenedFile;
    // On failure s.storage stays null, and createSubStorage then reports E_UNEXPECTED for new
    // objects.
    if (newWorkingStorage(w, useLockBytes()) != 0) return;
    s.storage = w.storage;
    startUntitled();
}

int freeList() {
    ContainerState& s = containerState();
    // Without a working storage there is nothing to close, so newFile and openFile can call this
    // unconditionally.
    if (s.storage == nullptr) return 1;
    if (s.dirty) {
        log_printf(kTraceStorage, "Auto Saving file.\n");
        // The save needs the records and the working storage, so it runs before either is taken
        // apart.
        saveFile(false);
    }
    // Walks a copy, since disconnectRecord unlinks the record and may delete it.
    for (ConObject* o : listedRecords()) disconnectRecord(o, true);
    s.dirty = false;
    s.selected = nullptr;
    s.documentName.clear();
    releaseMoniker(s);
    // The working storage goes last, after the objects whose sub-storages lie inside it.
    s.storage->Release();
    s.storage = nullptr;
    return 1;
}

int openFile() {
    freeList();
    ContainerState& s = containerState();
    FileState& f = fileState();
    std::lock_guard guard(f.lock);
    const std::string name = storageFileName();
    WorkingStorage w;
    w.unopenedFile = f.unopenedFile;
    // Objects loaded get the document's name and moniker.
    s.documentName = name;
    // The storage layer calls back into this object, and its loadObject appends each loaded record
    // to the list.
    RecordObjects objects(name);
    ContainHeader header;
    const int result = openStorageFile(w, objects, name, useLockBytes(), header);
    s.storage = w.storage;
    // Copied back before the result is looked at, so that a failed open keeps it as well.
    f.unopenedFile = w.unopenedFile;
    if (result != 0) {
        // After a failure the storage layer may still have supplied a working storage, which
        // becomes an untitled container. Otherwise just the name set before the load is taken
        // back.
        if (s.storage != nullptr) startUntitled();
        else s.documentName.clear();
        return 1;
    }
    s.documentName = w.documentName;
    f.header = header;
    // A number below one in use would give a new object a sub-storage name
    // that is already taken.
    setNextNumber(int32_t(std::max<int64_t>(header.nextNumber & 0x7FFFFFFF, int64_t(objects.highest()) + 1)));
    windowState().moving = windowState().sizing = false;
    s.selected = nullptr;
    s.dirty = false;
    if (setting(settings().showNativeWindow) != 0) {
        if (HWND window = containerWindow()) {
            const RECT& r = header.window;
            // Restoring first takes the window out of a minimized or maximized state, so the
            // stored rectangle applies to its normal size.
            ShowWindow(window, SW_RESTORE);
            SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
        }
        repaint(nullptr);
    }
    return 0;
}

void saveFile(bool asNew) {
    ContainerState& s = containerState();
    FileState& f = fileState();
    const std::string name = storageFileName();
    WorkingStorage w;
    w.storage = s.storage;
    w.documentName = s.documentName;
    w.unopenedFile = f.unopenedFile;
    // Works on a copy of the stored header: window and next number are refreshed below, the other
    // fields go back as they were read. Without a container window the stored rectangle is kept.
    ContainHeader header = f.header;
    if (HWND window = containerWindow()) GetWindowRect(window, &header.window);
    // The getter takes the list lock itself, so saveFile must not be called with that lock held.
    header.nextNumber = uint32_t(bramholdConObject_getNextObjectNumber());
    RecordObjects objects(name);
    const int result = saveStorageFile(w, objects, name, asNew, header);
    // The storage layer may have exchanged the working storage, so the container takes over what
    // it hands back whatever the result.
    s.storage = w.storage;
    s.documentName = w.documentName;
    f.unopenedFile = w.unopenedFile;
    // After a failed save the container stays dirty, so a later freeList tries again.
    if (result == 0) s.dirty = false;
}

int32_t askAllObjectsToSaveAndCommit() {
    log_printf(kTraceStorage, "%s\n", kAskAll);
    saveEachObject();
    // The commit comes after the objects have written, so that it takes in their changes; without
    // a working storage it is left out.
    if (IStorage* working = containerState().storage) commitWorkingStorage(working);
    return 0;
}

int32_t saveAllObjectsToFile() {
    log_printf(kTraceStorage, "bramholdConFile_saveAllObjectsToFile: askAllObjectsToSaveAndCommit\n");
    askAllObjectsToSaveAndCommit();
    log_printf(kTraceStorage, "bramholdConFile_saveAllObjectsToFile: save_file\n");
    saveFile(false);
    return 0;
}

void discardRecords() {
    // With false the objects are released without a Close call, and the working storage stays
    // open.
    for (ConObject* o : listedRecords()) disconnectRecord(o, false);
}

}  // namespace bramhold

extern "C" int32_t bramholdConFile_saveAllObjectsToFile(void) { return bramhold::saveAllObjectsToFile(); }
