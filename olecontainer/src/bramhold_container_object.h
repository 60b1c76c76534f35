// The container's object records and its container-wide state.  A record is
// one embedded, linked or static object; its client site, advise sink and
// data object are the record itself and share its reference count: the
// record goes when the count reaches 0 (the list, the clipboard after a
// cut, a copy and a polling snapshot each hold a reference).  While a record
// is in the list its OLE object holds it too (as its site and sink); taking
// it out of the list ends those references, so the count can reach 0.
#pragma once

#include "bramhold_container_ops.h"
#include "gdilite.h"
#include "olelite.h"

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace bramhold {

inline constexpr uint32_t kObjectOpen = 0x1, kObjectStatic = 0x2, kObjectLinked = 0x4, kObjectEmbedded = 0x8;
inline constexpr LONG kVerbOpenObject = -2;
// Trace class of the object operations' traces.
inline constexpr uint32_t kTraceObjects = 1;

struct ConObject final : IOleClientSite, IAdviseSink, IDataObject {
    ConObject(const RECT& r, int32_t n) : number(n), rect(r) {}
    ~ConObject();

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return ++references; }
    ULONG Release() override;

    // IOleClientSite (bramhold_site_client.cpp)
    HRESULT SaveObject() override;
    HRESULT GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
    HRESULT GetContainer(IOleContainer** container) override;
    HRESULT ShowObject() override { return S_OK; }
    HRESULT OnShowWindow(BOOL show) override;
    HRESULT RequestNewObjectLayout() override { return S_OK; }
    // IAdviseSink (bramhold_site_sink.cpp): a changed view counts for the
    // host's next poll.
    void OnDataChange(FORMATETC*, STGMEDIUM*) override {}
    void OnViewChange(DWORD aspect, LONG index) override;
    void OnRename(IMoniker*) override {}
    void OnSave() override {}
    void OnClose() override;
    // IDataObject (bramhold_site_data.cpp): the object's own data first,
    // then the container's rendering of the format table.
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT QueryGetData(FORMATETC* format) override;
    HRESULT GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* out) override;
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_FAIL; }
    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override;
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_FAIL; }
    HRESULT DUnadvise(DWORD) override { return E_FAIL; }
    HRESULT EnumDAdvise(void** advises) override;

    // The view-changed counter under the record's lock (increment or clear).
    void changeViewCount(bool increment);
    int32_t viewCount();

    int32_t number;
    int32_t aspect = DVASPECT_CONTENT;
    std::atomic<ULONG> references{1};
    RECT rect;
    ConObject* previous = nullptr;
    ConObject* next = nullptr;
    IOleObject* ole = nullptr;
    IStorage* storage = nullptr;
    std::atomic<uint32_t> flags{0};
    std::mutex counterLock;
    int32_t viewChanged = 0;
    // The last picture drawn for the host: a name only, the translator
    // consumes the metafile itself.
    HMETAFILE metafile = nullptr;
    // The OLE object's advise connection to this record (0: none).
    DWORD adviseConnection = 0;
    bool attached = false;  // the OLE object has this record as its site
};

struct ContainerState {
    // Guards the list links, the head and the next number.
    std::mutex listLock;
    ConObject* head = nullptr;
    ConObject* selected = nullptr;
    int32_t nextNumber = 1;
    bool dirty = false;
    IStorage* storage = nullptr;  // the working storage
    std::string documentName;     // the storage file's name, "" when none
    IMoniker* documentMoniker = nullptr;
};
ContainerState& containerState();

// The sub-storage name of an object number ("%08lx").
std::u16string subStorageName(int32_t number);

// ---- records and the list (OLE thread; links change under the list lock)
ConObject* newRecord(const RECT& rect, int32_t number);
// The record's sub-storage in the working storage; false (reported, code 7)
// when it cannot be made.
bool createSubStorage(ConObject& record);
// Takes the next number (and counts it).
int32_t takeNextNumber();
void giveNumberBack();
void appendToList(ConObject* record);
// Takes the record out of the list and ends its OLE object's references to
// it; the record that followed it.
ConObject* removeFromList(ConObject* record);
// Moves a listed record to the front (drawn and found first) or the end.
void moveInList(ConObject* record, bool toFront);
// First record with that number in list order, or null.
ConObject* findRecord(int32_t number);
// The listed record p is, or null (the caller holds the list lock).
ConObject* listedLocked(ContainerState& s, const void* p);
// True when p is a record in the list (under the list lock).
bool inList(const void* p);
// The records in list order (OLE thread).
std::vector<ConObject*> listedRecords();
// Frees a listed record: out of the list, its sub-storage destroyed, the
// list's reference released; the record that followed it.
ConObject* freeRecord(ConObject* record);
// Frees every record of the list.
void freeAllRecords();
// The OLE object's references to the record as its site and sink.
void attachSite(ConObject& record);
void detachSite(ConObject& record);

// HIMETRIC (0.01 mm) to pixels at 96 pixels an inch, rounded.
LONG himetricToPixels(LONG himetric);

// Reports a failing OLE call (not fatal) with its result.
void reportFailure(int code, HRESULT result);
// Frees a dialog's metafile picture (null: nothing).
void freePicture(HGLOBAL picture);
// Repaints the container window (the record's rectangle; null: all).
void repaint(const ConObject* record);

// ---- operations (OLE thread)
ConObject* insertThroughDialog(const RECT& rect);
void insertObjectIntoDgn(BramholdInsertBlock& block);
void setupObject(ConObject& record);
// The record's OLE object made from data (or a failure: code 7 reported,
// record freed); appended and set up on success.
enum class Creation { embed, link, staticPicture };
bool createFromData(ConObject* record, IDataObject* data, Creation how, DWORD render, FORMATETC* format);
int32_t addFromClipboard(int32_t number, bool link);
int activateRecord(ConObject& record, LONG verb);
void fillVerbs(BramholdVerbsBlock& block);
std::vector<std::pair<LONG, std::string>> menuVerbsOf(ConObject& record);
HMETAFILE drawIntoMetafile(ConObject& record);
void paintRecord(ConObject& record, HDC dc, bool onWindow);
void cutSelected();
void copySelected();
void pasteFromClipboard();
void pasteSpecial();
bool clipboardCanCreate();

// The container's own operations (the module's default ContainerOps).
ContainerOps& objectOps();

}  // namespace bramhold
