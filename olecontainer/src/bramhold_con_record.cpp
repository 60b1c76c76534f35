// Container object records: the record's own interfaces (site, sink, data
// object) and reference count, the container state, the object list under
// its lock, sub-storages, finding and freeing records.
#include "bramhold.h"
#include "bramhold_container_object.h"
#include "bramhold_ole_thread.h"
#include "bramhold_site.h"

#include <cstdio>

namespace bramhold {

ContainerState& containerState() {
    static ContainerState s;
    return s;
}

std::u16string subStorageName(int32_t number) {
    char text[12];
    // Eight hex digits, so 26 gives "0000001a"; with the terminator that is 9 of the 12
    // characters. The cast through uint32_t keeps a negative number at eight digits even where
    // long has 64 bits.
    std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(uint32_t(number)));
    return olelite::wide(text);
}

namespace {
void unlinkLocked(ContainerState& s, ConObject* record);
}  // namespace

// ---- the record's interfaces ----------------------------------------------

ConObject::~ConObject() {
    // The object goes before the storage it may still be using. Both pointers must be null if
    // someone else has already released them.
    if (ole != nullptr) ole->Release();
    if (storage != nullptr) storage->Release();
}

// At 0 the record goes; should a wrong count end it while it is still
// listed, it leaves the list first (never freed under the list's feet).
ULONG ConObject::Release() {
    // The result of the decrement is kept, because the record may not be read again once another
    // holder can delete it.
    const ULONG n = --references;
    if (n != 0) return n;
    ContainerState& s = containerState();
    {
        std::lock_guard guard(s.listLock);
        // Lookup and unlinking share one hold of the lock. It is dropped before the delete, whose
        // destructor calls into the object.
        if (listedLocked(s, this) != nullptr) unlinkLocked(s, this);
    }
    if (s.selected == this) s.selected = nullptr;
    delete this;
    return 0;
}

void ConObject::changeViewCount(bool increment) {
    std::lock_guard guard(counterLock);
    // False does not count down but starts over: two calls with true give 2, one with false gives
    // 0.
    viewChanged = increment ? viewChanged + 1 : 0;
}

int32_t ConObject::viewCount() {
    std::lock_guard guard(counterLock);
    return viewChanged;
}

// ---- records and the list ---------------------------------------------------

ConObject* newRecord(const RECT& rect, int32_t number) { return new (std::nothrow) ConObject(rect, number); }

bool createSubStorage(ConObject& record) {
    IStorage* working = containerState().storage;
    const std::u16string name = subStorageName(record.number);
    // STGM_CREATE replaces an element that already has this name, so the record's number must not
    // belong to another object.
    const HRESULT hr = working == nullptr ? E_UNEXPECTED
                                          : working->CreateStorage(name.c_str(),
                                                                   STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                                                                   0, 0, &record.storage);
    if (FAILED(hr)) {
        // Nulled so that the destructor does not release a storage that was never made.
        record.storage = nullptr;
        reportFailure(7, hr);
        return false;
    }
    return true;
}

int32_t takeNextNumber() {
    ContainerState& s = containerState();
    std::lock_guard guard(s.listLock);
    // Hands out the current value and moves on: at 5 the caller gets 5 and the next one gets 6.
    return s.nextNumber++;
}

void giveNumberBack() {
    ContainerState& s = containerState();
    std::lock_guard guard(s.listLock);
    // Right only for the number taken last. If 5 and 6 are both out, one call makes 6 the next
    // number again, whichever was meant.
    --s.nextNumber;
}

namespace {

// List links, the caller holding the list lock.
void unlinkLocked(ContainerState& s, ConObject* record) {
    if (record->previous != nullptr) record->previous->next = record->next;
    if (record->next != nullptr) record->next->previous = record->previous;
    if (s.head == record) s.head = record->next;
    // linkLocked sets just one of the two links and relies on the other being null, so both are
    // cleared here. In A, B, C, moving B to the front passes through A, C to B, A, C.
    record->previous = record->next = nullptr;
}

void linkLocked(ContainerState& s, ConObject* record, bool atFront) {
    // An empty list has no last record to hang on to, so appending to it also goes through the
    // head.
    if (atFront || s.head == nullptr) {
        record->next = s.head;
        if (s.head != nullptr) s.head->previous = record;
        s.head = record;
        return;
    }
    ConObject* last = s.head;
    while (last->next != nullptr) last = last->next;
    last->next = record;
    record->previous = last;
}

}  // namespace

void appendToList(ConObject* record) {
    ContainerState& s = containerState();
    std::lock_guard guard(s.listLock);
    // A new record gets the null links that linkLocked expects.
    record->previous = record->next = nullptr;
    linkLocked(s, record, false);
}

ConObject* removeFromList(ConObject* record) {
    ContainerState& s = containerState();
    ConObject* following = nullptr;
    {
        std::lock_guard guard(s.listLock);
        // Read before the unlinking, which clears it. The record must still be alive, listed or
        // not.
        following = record->next;
        if (listedLocked(s, record) != nullptr) unlinkLocked(s, record);
    }
    if (s.selected == record) s.selected = nullptr;
    // Runs after the lock is dropped, because detaching calls into the object, which may release
    // the record, and ConObject::Release can take the list lock.
    detachSite(*record);
    return following;
}

void moveInList(ConObject* record, bool toFront) {
    ContainerState& s = containerState();
    // One hold of the lock spans both steps, so no reader sees the list with the record missing.
    std::lock_guard guard(s.listLock);
    if (listedLocked(s, record) == nullptr) return;
    unlinkLocked(s, record);
    linkLocked(s, record, toFront);
}

// The pointer comes back without an added reference, so it is good only as long as nothing frees
// the record.
ConObject* findRecord(int32_t number) {
    ContainerState& s = containerState();
    std::lock_guard guard(s.listLock);
    for (ConObject* o = s.head; o != nullptr; o = o->next)
        if (o->number == number) return o;
    return nullptr;
}

// The caller holds the list lock. Only addresses are compared and p is not dereferenced, so any
// pointer may be asked about, even that of a freed record; null is not found.
ConObject* listedLocked(ContainerState& s, const void* p) {
    for (ConObject* o = s.head; o != nullptr && p != nullptr; o = o->next)
        if (o == p) return o;
    return nullptr;
}

bool inList(const void* p) {
    ContainerState& s = containerState();
    std::lock_guard guard(s.listLock);
    return listedLocked(s, p) != nullptr;
}

// A snapshot for loops that call into objects or remove records while walking. It adds no
// references, so a loop may free the record it is at but must not touch it afterwards.
std::vector<ConObject*> listedRecords() {
    ContainerState& s = containerState();
    std::lock_guard guard(s.listLock);
    std::vector<ConObject*> out;
    for (ConObject* o = s.head; o != nullptr; o = o->next) out.push_back(o);
    return out;
}

ConObject* freeRecord(ConObject* record) {
    ConObject* following = removeFromList(record);
    // The element name needs the record's number, so this stands before the Release that may
    // delete the record.
    if (IStorage* working = containerState().storage) working->DestroyElement(subStorageName(record->number).c_str());
    record->Release();
    return following;
}

void freeAllRecords() {
    resetLinkCursor();
    for (ConObject* o : listedRecords()) freeRecord(o);
}

void attachSite(ConObject& record) {
    if (record.ole == nullptr || record.attached) return;
    // Set before the call, so that an attachSite made from within SetClientSite returns at once.
    record.attached = true;
    record.ole->SetClientSite(&record);
}

void detachSite(ConObject& record) {
    if (record.ole == nullptr) return;
    // Zero stands for no connection; resetting it keeps a second detach from calling Unadvise
    // again.
    if (record.adviseConnection != 0) {
        record.ole->Unadvise(record.adviseConnection);
        record.adviseConnection = 0;
    }
    IViewObject* view = nullptr;
    if (SUCCEEDED(record.ole->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view)))) {
        IAdviseSink* sink = nullptr;
        view->GetAdvise(nullptr, nullptr, &sink);
        // A view keeps a single advise sink, so it is cleared only if it is this record's. The
        // cast picks the record's IAdviseSink base, whose address can differ from that of the
        // record.
        if (sink == static_cast<IAdviseSink*>(&record)) view->SetAdvise(DVASPECT_CONTENT, 0, nullptr);
        // GetAdvise returned the sink with a reference of its own.
        if (sink != nullptr) sink->Release();
        view->Release();
    }
    if (record.attached) {
        record.attached = false;
        // Makes the object drop its reference to the record as client site.
        record.ole->SetClientSite(nullptr);
    }
}

void reportFailure(int code, HRESULT result) {
    // Stored first, so that the result is already in place when the error is reported.
    setLastOleResult(result);
    bramholdThread_reportError(code, 0);
}

void freePicture(HGLOBAL picture) {
    if (picture == nullptr) return;
    STGMEDIUM medium{};
    medium.tymed = TYMED_MFPICT;
    medium.hMetaFilePict = picture;
    // Frees the metafile inside the METAFILEPICT as well as the global block; GlobalFree alone
    // would leak the metafile.
    ReleaseStgMedium(&medium);
}

void repaint(const ConObject* record) {
    // A null record marks the whole client area. The painting itself comes later, with the
    // window's paint message.
    if (HWND window = containerWindow()) InvalidateRect(window, record != nullptr ? &record->rect : nullptr, TRUE);
}

}  // namespace bramhold
