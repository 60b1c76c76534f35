// The module's link container (IOleUILinkContainer), which the edit-links
// dialog calls: walking the linked objects of the list, their sources and
// update options, opening, updating and cancelling links.  A link handle
// is the address of a listed linked record; any other handle is refused.
#include "bramhold.h"
#include "bramhold_ole_thread.h"
#include "bramhold_site.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace bramhold {

namespace {

// A wide text in a block of the task allocator as multi-byte text (length
// + 2 bytes); the wide text is freed.
LPSTR taskText(LPOLESTR wideText) {
    const std::string text =
        wideText != nullptr ? olelite::narrow(std::u16string(wideText, olelite::wideLength(wideText))) : "";
    CoTaskMemFree(wideText);
    auto* out = static_cast<char*>(CoTaskMemAlloc(text.size() + 2));
    if (out != nullptr) {
        std::memcpy(out, text.c_str(), text.size() + 1);
        out[text.size() + 1] = '\0';
    }
    return out;
}

IOleLink* oleLinkOf(ConObject& record) {
    IOleLink* link = nullptr;
    if (record.ole == nullptr || FAILED(record.ole->QueryInterface(IID_IOleLink, reinterpret_cast<void**>(&link))))
        return nullptr;
    return link;
}

// The length of the file part of a source moniker's display name.
ULONG filePartLength(IMoniker* moniker) {
    IMoniker* file = olelite::compositeLeft(moniker);
    IMoniker* named = file != nullptr ? file : moniker;
    DWORD kind = MKSYS_NONE;
    ULONG length = 0;
    LPOLESTR name = nullptr;
    if (named != nullptr && named->IsSystemMoniker(&kind) == S_OK && kind == MKSYS_FILEMONIKER &&
        SUCCEEDED(named->GetDisplayName(nullptr, nullptr, &name)) && name != nullptr) {
        length = ULONG(olelite::wideLength(name));
        CoTaskMemFree(name);
    }
    if (file != nullptr) file->Release();
    return length;
}

// A record and its IOleLink for the length of one call.
struct Link {
    Link(LINKHANDLE handle, const char* caller) : record(linkedRecord(handle, caller)) {
        if (record != nullptr) link = oleLinkOf(*record);
    }
    ~Link() {
        if (link != nullptr) link->Release();
        if (record != nullptr) record->Release();
    }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;
    ConObject* record;
    IOleLink* link = nullptr;
};

// The moniker of a new source name: parsed and bound (validate), or made
// of its file part and item; available tells whether the source answered.
HRESULT sourceMoniker(const std::u16string& name, ULONG fileLength, ULONG* eaten, bool validate, IMoniker** moniker,
                      CLSID* clsid, bool* available) {
    *available = false;
    if (validate) {
        IBindCtx* context = nullptr;
        if (FAILED(CreateBindCtx(0, &context))) return E_FAIL;
        const HRESULT parsed = MkParseDisplayName(context, name.c_str(), eaten, moniker);
        context->Release();
        if (FAILED(parsed)) return E_FAIL;
        IOleObject* source = nullptr;
        if (SUCCEEDED(BindMoniker(*moniker, 0, IID_IOleObject, reinterpret_cast<void**>(&source)))) {
            source->GetUserClassID(clsid);
            source->Release();
            *available = !(*clsid == CLSID_NULL);
        }
        return S_OK;
    }
    const size_t fileChars = std::min<size_t>(fileLength, name.size());
    IMoniker* file = nullptr;
    if (FAILED(CreateFileMoniker(name.substr(0, fileChars).c_str(), &file))) return E_FAIL;
    if (fileChars + 1 >= name.size()) {
        *moniker = file;
        return S_OK;
    }
    IMoniker* item = nullptr;
    HRESULT hr = CreateItemMoniker(u"\\", name.substr(fileChars + 1).c_str(), &item);
    if (SUCCEEDED(hr)) hr = CreateGenericComposite(file, item, moniker);
    if (item != nullptr) item->Release();
    file->Release();
    return FAILED(hr) ? E_FAIL : S_OK;
}

class LinkContainer final : public IOleUILinkContainer {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (!(iid == IID_IUnknown)) return E_NOINTERFACE;
        *object = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    // Counted only: the container is the module's for its whole life.
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override { return --references_; }

    // The cursor holds a reference on its record, so that the next step
    // can tell in constant time whether the record is still listed (a
    // record out of the list has no neighbours and is not the head).
    LINKHANDLE GetNextLink(LINKHANDLE link) override {
        log_printf(kTraceLinks, "iOleUILinkContainer_getNextLink: dwLink %#lx\n", static_cast<unsigned long>(link));
        ConObject* found = nullptr;
        ConObject* left = nullptr;
        {
            ContainerState& s = containerState();
            std::lock_guard guard(s.listLock);
            ConObject* next = nullptr;
            if (link == 0 || cursor_ == nullptr) next = s.head;
            else if (cursor_ == s.head || cursor_->previous != nullptr) next = cursor_->next;
            while (next != nullptr && (next->flags & kObjectLinked) == 0) next = next->next;
            if (next != nullptr) next->AddRef();
            left = cursor_;
            cursor_ = found = next;
        }
        if (left != nullptr) left->Release();
        if (found == nullptr) log_printf(kTraceLinks, "iOleUILinkContainer_getNextLink: No more objects.\n");
        return reinterpret_cast<LINKHANDLE>(found);
    }

    // Lets go of the cursor's record (the walk starts over).
    void resetCursor() {
        ConObject* left = nullptr;
        {
            std::lock_guard guard(containerState().listLock);
            std::swap(left, cursor_);
        }
        if (left != nullptr) left->Release();
    }

    HRESULT SetLinkUpdateOptions(LINKHANDLE handle, DWORD options) override {
        const Link l(handle, "iOleUILinkContainer_setLinkUpdateOptions");
        return l.link != nullptr ? l.link->SetUpdateOptions(options) : E_FAIL;
    }
    HRESULT GetLinkUpdateOptions(LINKHANDLE handle, DWORD* options) override {
        const Link l(handle, "iOleUILinkContainer_getLinkUpdateOptions");
        if (options == nullptr) return E_POINTER;
        return l.link != nullptr ? l.link->GetUpdateOptions(options) : E_FAIL;
    }

    HRESULT SetLinkSource(LINKHANDLE handle, LPSTR displayName, ULONG fileLength, ULONG* eaten,
                          BOOL validate) override {
        if (eaten != nullptr) *eaten = 0;
        const Link l(handle, "iOleUILinkContainer_setLinkSource");
        if (l.record == nullptr) return E_FAIL;
        if (displayName == nullptr) return E_INVALIDARG;
        // A name the dialog could not have held is refused, not cut.
        const size_t length = strnlen(displayName, kMostDisplayName + 1);
        if (length > kMostDisplayName) return E_INVALIDARG;
        const std::u16string name = olelite::wide(std::string(displayName, length));
        IMoniker* moniker = nullptr;
        CLSID clsid = CLSID_NULL;
        bool available = false;
        HRESULT hr = sourceMoniker(name, fileLength, eaten, validate != 0, &moniker, &clsid, &available);
        if (SUCCEEDED(hr) && l.link == nullptr) hr = E_FAIL;
        if (SUCCEEDED(hr))
            hr = moniker != nullptr ? l.link->SetSourceMoniker(moniker, clsid) : l.link->SetSourceDisplayName(name.c_str());
        if (moniker != nullptr) moniker->Release();
        if (FAILED(hr)) return hr;
        return available ? S_OK : S_FALSE;
    }

    HRESULT GetLinkSource(LINKHANDLE handle, LPSTR* displayName, ULONG* fileLength, LPSTR* fullType,
                          LPSTR* shortType, BOOL* available, BOOL* selected) override {
        for (LPSTR* text : {displayName, fullType, shortType})
            if (text != nullptr) *text = nullptr;
        const Link l(handle, "iOleUILinkContainer_getLinkSource");
        if (l.record == nullptr) return E_FAIL;
        if (l.link == nullptr) {
            log_printf(kTraceLinks, "iOleUILinkContainer_getLinkSource: ** bad link dwLink %#lx\n",
                       static_cast<unsigned long>(handle));
            return E_FAIL;
        }
        IOleObject* object = nullptr;
        if (FAILED(l.record->ole->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object)))) {
            log_printf(kTraceLinks, "iOleUILinkContainer_getLinkSource: ** bad DocObject dwLink %#lx\n",
                       static_cast<unsigned long>(handle));
            return E_FAIL;
        }
        LPOLESTR full = nullptr, brief = nullptr, source = nullptr;
        object->GetUserType(USERCLASSTYPE_FULL, &full);
        object->GetUserType(USERCLASSTYPE_SHORT, &brief);
        object->Release();
        l.link->GetSourceDisplayName(&source);
        log_printf(kTraceLinks, "iOleUILinkContainer_getLinkSource: full type '%s', short type '%s', source '%s'\n",
                   full != nullptr ? olelite::narrow(full).c_str() : "",
                   brief != nullptr ? olelite::narrow(brief).c_str() : "",
                   source != nullptr ? olelite::narrow(source).c_str() : "");
        if (fileLength != nullptr) {
            IMoniker* moniker = nullptr;
            *fileLength = SUCCEEDED(l.link->GetSourceMoniker(&moniker)) ? filePartLength(moniker) : 0;
            if (moniker != nullptr) moniker->Release();
        }
        if (available != nullptr) *available = TRUE;
        if (selected != nullptr) *selected = (l.record->flags & kObjectSelectedLink) != 0 ? TRUE : FALSE;
        keepOrFree(displayName, source);
        keepOrFree(fullType, full);
        keepOrFree(shortType, brief);
        return S_OK;
    }

    HRESULT OpenLinkSource(LINKHANDLE handle) override {
        const Link l(handle, "iOleUILinkContainer_openLinkSource");
        if (l.record == nullptr) return E_FAIL;
        const HRESULT hr = l.record->ole->DoVerb(OLEIVERB_SHOW, nullptr, l.record, 0, containerWindow(), &l.record->rect);
        log_printf(kTraceLinks, "iOleUILinkContainer_openLinkSource: DoVerb %#x\n", unsigned(hr));
        return hr;
    }

    HRESULT UpdateLink(LINKHANDLE handle, BOOL, BOOL) override {
        const Link l(handle, "iOleUILinkContainer_updateLink");
        if (l.link == nullptr) return E_FAIL;
        HRESULT hr = l.record->ole->IsUpToDate();
        if (hr != S_OK) hr = l.record->ole->Update();
        return hr;
    }

    HRESULT CancelLink(LINKHANDLE handle) override {
        const Link l(handle, "iOleUILinkContainer_cancelLink");
        if (l.record == nullptr) return E_FAIL;
        if (l.link != nullptr) l.link->SetSourceMoniker(nullptr, CLSID_NULL);
        return S_OK;
    }

private:
    // Hands a text to the caller as multi-byte task memory, or frees it.
    static void keepOrFree(LPSTR* out, LPOLESTR text) {
        if (out != nullptr) *out = taskText(text);
        else CoTaskMemFree(text);
    }

    std::atomic<ULONG> references_{1};
    ConObject* cursor_ = nullptr;  // under the list lock
};

}  // namespace

ConObject* linkedRecord(LINKHANDLE link, const char* caller) {
    log_printf(kTraceLinks, "%s: dwLink %#lx\n", caller, static_cast<unsigned long>(link));
    ContainerState& s = containerState();
    {
        std::lock_guard guard(s.listLock);
        ConObject* record = listedLocked(s, reinterpret_cast<const void*>(link));
        if (record != nullptr && (record->flags & kObjectLinked) != 0 && record->ole != nullptr) {
            record->AddRef();
            return record;
        }
    }
    log_printf(kTraceLinks, "%s: ** bad link dwLink %#lx\n", caller, static_cast<unsigned long>(link));
    return nullptr;
}

namespace {

LinkContainer& theLinkContainer() {
    static LinkContainer container;
    return container;
}

}  // namespace

IOleUILinkContainer& linkContainer() { return theLinkContainer(); }

void resetLinkCursor() { theLinkContainer().resetCursor(); }

}  // namespace bramhold
