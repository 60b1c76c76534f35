// Container object records: the record's own interfaces (site, sink, data
// object) and reference count, the container state, the object list under
// its lock, sub-storages, finding and freeing records.
#include "bramhold.h"
#include "bramhold_container_object.h"
#include "bramhold_ole_thread.h"

#include <cstdio>

namespace bramhold {

ContainerState& containerState() {
    static ContainerState s;
    return s;
}

std::u16string subStorageName(int32_t number) {
    char text[12];
    std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(uint32_t(number)));
    return olelite::wide(text);
}

// ---- the record's interfaces ----------------------------------------------

ConObject::~ConObject() {
    if (ole != nullptr) ole->Release();
    if (storage != nullptr) storage->Release();
}

HRESULT ConObject::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IOleClientSite) *object = static_cast<IOleClientSite*>(this);
    else if (iid == IID_IAdviseSink) *object = static_cast<IAdviseSink*>(this);
    else if (iid == IID_IDataObject) *object = static_cast<IDataObject*>(this);
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG ConObject::Release() {
    const ULONG n = --references;
    if (n == 0) delete this;
    return n;
}

HRESULT ConObject::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
    if (moniker == nullptr) return E_POINTER;
    *moniker = containerState().documentMoniker;
    if (*moniker == nullptr) return E_FAIL;
    (*moniker)->AddRef();
    return S_OK;
}

HRESULT ConObject::GetContainer(IOleContainer** container) {
    if (container != nullptr) *container = nullptr;
    return E_NOINTERFACE;
}

HRESULT ConObject::OnShowWindow(BOOL show) {
    if (show) flags |= kObjectOpen;
    else flags &= ~kObjectOpen;
    repaint(this);
    return S_OK;
}

void ConObject::OnViewChange(DWORD, LONG) { changeViewCount(true); }

void ConObject::changeViewCount(bool increment) {
    std::lock_guard guard(counterLock);
    viewChanged = increment ? viewChanged + 1 : 0;
}

int32_t ConObject::viewCount() {
    std::lock_guard guard(counterLock);
    return viewChanged;
}

HRESULT ConObject::QueryGetData(FORMATETC* format) {
    if (format == nullptr) return E_INVALIDARG;
    if (format->cfFormat == olelite::embeddedObjectFormat() && (format->tymed & TYMED_ISTORAGE) != 0 &&
        storage != nullptr && (flags & kObjectStatic) == 0)
        return S_OK;
    if (format->cfFormat == CF_METAFILEPICT && (format->tymed & TYMED_MFPICT) != 0 && ole != nullptr) return S_OK;
    return DV_E_FORMATETC;
}

HRESULT ConObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
    if (medium == nullptr) return E_INVALIDARG;
    *medium = STGMEDIUM{};
    const HRESULT query = QueryGetData(format);
    if (query != S_OK) return query;
    if (format->cfFormat == CF_METAFILEPICT) {
        IDataObject* data = nullptr;
        HRESULT hr = ole->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data));
        if (FAILED(hr)) return hr;
        hr = data->GetData(format, medium);
        data->Release();
        return hr;
    }
    IStorage* copy = nullptr;
    HRESULT hr = StgCreateDocfile(nullptr, STGM_DELETEONRELEASE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &copy);
    if (FAILED(hr)) return hr;
    if (FAILED(hr = storage->CopyTo(0, nullptr, nullptr, copy))) {
        copy->Release();
        return hr;
    }
    medium->tymed = TYMED_ISTORAGE;
    medium->pstg = copy;
    return S_OK;
}

// ---- records and the list ---------------------------------------------------

ConObject* newRecord(const RECT& rect, int32_t number) { return new (std::nothrow) ConObject(rect, number); }

bool createSubStorage(ConObject& record) {
    IStorage* working = containerState().storage;
    const std::u16string name = subStorageName(record.number);
    const HRESULT hr = working == nullptr ? E_UNEXPECTED
                                          : working->CreateStorage(name.c_str(),
                                                                   STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                                                                   0, 0, &record.storage);
    if (FAILED(hr)) {
        record.storage = nullptr;
        reportFailure(7, hr);
        return false;
    }
    return true;
}

int32_t takeNextNumber() {
    ContainerState& s = containerState();
    std::lock_guard guard(s.listLock);
    return s.nextNumber++;
}

void giveNumberBack() {
    ContainerState& s = containerState();
    std::lock_guard guard(s.listLock);
    --s.nextNumber;
}

namespace {

// List links, the caller holding the list lock.
void unlinkLocked(ContainerState& s, ConObject* record) {
    if (record->previous != nullptr) record->previous->next = record->next;
    if (record->next != nullptr) record->next->previous = record->previous;
    if (s.head == record) s.head = record->next;
    record->previous = record->next = nullptr;
}

void linkLocked(ContainerState& s, ConObject* record, bool atFront) {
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
    record->previous = record->next = nullptr;
    linkLocked(s, record, false);
}

ConObject* removeFromList(ConObject* record) {
    ContainerState& s = containerState();
    ConObject* following = nullptr;
    {
        std::lock_guard guard(s.listLock);
        following = record->next;
        if (listedLocked(s, record) != nullptr) unlinkLocked(s, record);
    }
    if (s.selected == record) s.selected = nullptr;
    detachSite(*record);
    return following;
}

void moveInList(ConObject* record, bool toFront) {
    ContainerState& s = containerState();
    std::lock_guard guard(s.listLock);
    if (listedLocked(s, record) == nullptr) return;
    unlinkLocked(s, record);
    linkLocked(s, record, toFront);
}

ConObject* findRecord(int32_t number) {
    ContainerState& s = containerState();
    std::lock_guard guard(s.listLock);
    for (ConObject* o = s.head; o != nullptr; o = o->next)
        if (o->number == number) return o;
    return nullptr;
}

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

std::vector<ConObject*> listedRecords() {
    ContainerState& s = containerState();
    std::lock_guard guard(s.listLock);
    std::vector<ConObject*> out;
    for (ConObject* o = s.head; o != nullptr; o = o->next) out.push_back(o);
    return out;
}

ConObject* freeRecord(ConObject* record) {
    ConObject* following = removeFromList(record);
    if (IStorage* working = containerState().storage) working->DestroyElement(subStorageName(record->number).c_str());
    record->Release();
    return following;
}

void freeAllRecords() {
    for (ConObject* o : listedRecords()) freeRecord(o);
}

void attachSite(ConObject& record) {
    if (record.ole == nullptr || record.attached) return;
    record.attached = true;
    record.ole->SetClientSite(&record);
}

void detachSite(ConObject& record) {
    if (record.ole == nullptr) return;
    if (record.adviseConnection != 0) {
        record.ole->Unadvise(record.adviseConnection);
        record.adviseConnection = 0;
    }
    IViewObject* view = nullptr;
    if (SUCCEEDED(record.ole->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view)))) {
        IAdviseSink* sink = nullptr;
        view->GetAdvise(nullptr, nullptr, &sink);
        if (sink == static_cast<IAdviseSink*>(&record)) view->SetAdvise(DVASPECT_CONTENT, 0, nullptr);
        if (sink != nullptr) sink->Release();
        view->Release();
    }
    if (record.attached) {
        record.attached = false;
        record.ole->SetClientSite(nullptr);
    }
}

void reportFailure(int code, HRESULT result) {
    setLastOleResult(result);
    bramholdThread_reportError(code, 0);
}

void freePicture(HGLOBAL picture) {
    if (picture == nullptr) return;
    STGMEDIUM medium{};
    medium.tymed = TYMED_MFPICT;
    medium.hMetaFilePict = picture;
    ReleaseStgMedium(&medium);
}

void repaint(const ConObject* record) {
    if (HWND window = containerWindow()) InvalidateRect(window, record != nullptr ? &record->rect : nullptr, TRUE);
}

}  // namespace bramhold
