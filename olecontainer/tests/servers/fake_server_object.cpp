// Test servers: the FakeShapes and FakeLink objects and their registration.
#include "fake_servers.h"

#include "w32lite_fault.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace fakeserver {

namespace {

// Asked for by serverOf: the object itself.
constexpr IID IID_FakeServer = {0xF5A0E0FF, 0x4B1D, 0x4E55, {0x9A, 0x01, 0, 0, 0, 0, 0, 0xFF}};
// Streams in an object's storage: Save writes the extent for both kinds, then the script for
// FakeShapes or the source for a link.
constexpr char16_t scriptStream[] = u"Shapes";
constexpr char16_t extentStream[] = u"Extent";
constexpr char16_t sourceStream[] = u"Source";

// Guards the behaviour that new objects start from. Each object copies it when constructed, so a
// later change does not reach objects that already exist.
std::mutex configLock;
Behaviour& config() {
    static Behaviour b;
    return b;
}
std::atomic<size_t> live{0};
// The live objects (for finding one by its site).
std::mutex liveLock;
// Plain pointers without references: the constructor adds an object and the destructor removes it,
// both under liveLock, so the list does not keep anything alive.
std::vector<Server*>& liveObjects() {
    static std::vector<Server*> objects;
    return objects;
}

// A null storage, a missing stream and an empty one all give the empty string, and load() treats
// each of them as nothing stored. Longer streams are gathered in pieces of up to 4096 bytes until
// a read fails or returns nothing.
std::string readStream(IStorage* storage, const char16_t* name) {
    IStream* stream = nullptr;
    if (storage == nullptr || FAILED(storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream)))
        return {};
    std::string text;
    char buffer[4096];
    ULONG n = 0;
    while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &n)) && n != 0) text.append(buffer, n);
    stream->Release();
    return text;
}

std::string readScript(IStorage* storage) { return readStream(storage, scriptStream); }

// STGM_CREATE replaces a stream of the same name, so a shorter text leaves no tail of the previous
// one.
HRESULT writeStream(IStorage* storage, const char16_t* name, const std::string& bytes) {
    IStream* stream = nullptr;
    HRESULT hr = storage->CreateStream(name, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &stream);
    if (FAILED(hr)) return hr;
    hr = stream->Write(bytes.data(), ULONG(bytes.size()), nullptr);
    stream->Release();
    return hr;
}

HRESULT writeScript(IStorage* storage, const std::string& script) { return writeStream(storage, scriptStream, script); }

// Eight bytes, cx then cy, each with its low byte first whatever the machine's byte order. A cx of
// 1000 (0x3E8) becomes E8 03 00 00.
std::string wordsOf(SIZEL size) {
    std::string out;
    for (const LONG v : {size.cx, size.cy})
        for (int k = 0; k < 4; ++k) out.push_back(char(uint32_t(v) >> (8 * k) & 0xFF));
    return out;
}

// Reverses wordsOf. Any length other than 8 leaves size untouched, which lets load() keep the
// configured extent when the stream is absent.
bool extentOf(const std::string& bytes, SIZEL& size) {
    if (bytes.size() != 8) return false;
    auto word = [&](size_t at) {
        uint32_t w = 0;
        // The step through uint8_t matters: where char is signed, a byte such as 0xE8 would
        // otherwise be extended with ones and spoil the higher bytes.
        for (int k = 0; k < 4; ++k) w |= uint32_t(uint8_t(bytes[at + k])) << (8 * k);
        return LONG(int32_t(w));
    };
    size = SIZEL{word(0), word(4)};
    return true;
}

// Writes two bytes for each UTF-16 unit, low byte first: u"A" becomes 41 00.
std::string sourceBytes(const std::u16string& source) {
    std::string out;
    for (char16_t c : source) out += {char(c & 0xFF), char(c >> 8)};
    return out;
}

std::u16string sourceOf(const std::string& bytes) {
    std::u16string out;
    // The test on k + 1 drops an odd last byte, so 5 bytes give 2 units, and it also holds for an
    // empty string, where size() - 1 would wrap around.
    for (size_t k = 0; k + 1 < bytes.size(); k += 2) out.push_back(char16_t(uint8_t(bytes[k]) | uint8_t(bytes[k + 1]) << 8));
    return out;
}

class VerbList final : public olelite::Unknown<IEnumOLEVERB, IID_IEnumOLEVERB> {
public:
    // Holds its own copy of the verbs, so changing the object's behaviour does not disturb an
    // enumeration under way.
    explicit VerbList(std::vector<Verb> verbs) : verbs_(std::move(verbs)) {}
    // Returns S_FALSE when fewer verbs remain than were asked for. With 3 verbs and a count of 2,
    // the first call gives 2 and S_OK, the second gives 1 and S_FALSE. By COM convention the
    // caller frees each name with the task allocator.
    HRESULT Next(ULONG count, OLEVERB* verbs, ULONG* fetched) override {
        ULONG n = 0;
        for (; n < count && next_ < verbs_.size(); ++n, ++next_) {
            const Verb& v = verbs_[next_];
            verbs[n] = OLEVERB{v.number, olelite::taskCopy(olelite::wide(v.name)), v.menuFlags, v.attributes};
        }
        if (fetched != nullptr) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        // Stops at the end of the list, so next_ does not pass verbs_.size().
        next_ = std::min(verbs_.size(), next_ + count);
        return S_OK;
    }
    HRESULT Reset() override {
        next_ = 0;
        return S_OK;
    }

private:
    std::vector<Verb> verbs_;
    size_t next_ = 0;
};

// One class plays both servers: link_ decides the class id, the saved streams, the picture and
// whether IOleLink is offered. The mutex is not recursive, so a method that holds lock_ must not
// call another that takes it, such as script() or offersText().
class FakeObject final : public IOleObject,
                         public IViewObject2,
                         public IDataObject,
                         public IOleLink,
                         public IPersistStorage,
                         public Server {
public:
    // Takes its own reference on the storage and a private copy of the current behaviour. Joining
    // the live list comes last, once the members that a search through that list reads are ready.
    FakeObject(bool link, IStorage* storage, std::u16string source) : link_(link), source_(std::move(source)) {
        std::lock_guard guard(configLock);
        behaviour_ = config();
        if (storage != nullptr) {
            storage->AddRef();
            storage_ = storage;
        }
        ++live;
        std::lock_guard liveGuard(liveLock);
        liveObjects().push_back(this);
    }
    ~FakeObject() override {
        {
            // Leaves the list before any member is released, so serverWithSite cannot find a
            // half-destroyed object. The inner block ends the lock before the Release calls, which
            // may run code of other classes.
            std::lock_guard liveGuard(liveLock);
            std::erase(liveObjects(), static_cast<Server*>(this));
        }
        for (auto& [c, sink] : sinks_) sink->Release();
        if (viewSink_ != nullptr) viewSink_->Release();
        if (site_ != nullptr) site_->Release();
        if (storage_ != nullptr) storage_->Release();
        if (sourceMoniker_ != nullptr) sourceMoniker_->Release();
        --live;
    }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        bool noViewObject = false, noPersistStorage = false;
        {
            // Read at every query, so a test can withdraw these interfaces from an object that
            // already exists.
            std::lock_guard guard(lock_);
            noViewObject = behaviour_.noViewObject;
            noPersistStorage = behaviour_.noPersistStorage;
        }
        // IUnknown is answered through IOleObject each time, because COM compares objects by their
        // IUnknown pointer and the several bases have different addresses.
        if (iid == IID_IUnknown || iid == IID_IOleObject) *object = static_cast<IOleObject*>(this);
        else if ((iid == IID_IViewObject || iid == IID_IViewObject2) && !noViewObject)
            *object = static_cast<IViewObject2*>(this);
        else if (iid == IID_IDataObject) *object = static_cast<IDataObject*>(this);
        else if (iid == IID_IOleLink && link_) *object = static_cast<IOleLink*>(this);
        else if (iid == IID_IPersistStorage && !noPersistStorage)
            *object = static_cast<IPersistStorage*>(this);
        else if (iid == IID_FakeServer) *object = static_cast<Server*>(this);
        else return E_NOINTERFACE;
        // The test interface is handed out without a reference, so callers of serverOf have
        // nothing to release.
        if (iid != IID_FakeServer) AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return refs_.addRef(); }
    ULONG Release() override {
        const ULONG n = refs_.release();
        if (n == 0) delete this;
        return n;
    }

    // IOleObject
    HRESULT SetClientSite(IOleClientSite* site) override {
        std::lock_guard guard(lock_);
        // The new site is referenced before the old one is released, so setting the same site
        // again cannot drop its last reference. Null just clears it.
        if (site != nullptr) site->AddRef();
        if (site_ != nullptr) site_->Release();
        site_ = site;
        return S_OK;
    }
    HRESULT GetClientSite(IOleClientSite** site) override {
        std::lock_guard guard(lock_);
        *site = site_;
        if (site_ != nullptr) site_->AddRef();
        return S_OK;
    }
    HRESULT SetHostNames(LPCOLESTR app, LPCOLESTR object) override {
        std::lock_guard guard(lock_);
        hostApp_.assign(app ? app : u"", olelite::wideLength(app));
        hostObject_.assign(object ? object : u"", olelite::wideLength(object));
        return S_OK;
    }
    HRESULT Close(DWORD) override {
        std::lock_guard guard(lock_);
        ++closes_;
        return S_OK;
    }
    HRESULT SetMoniker(DWORD, IMoniker* moniker) override {
        std::lock_guard guard(lock_);
        // Records only whether a moniker was given; no reference is kept.
        moniker_ = moniker != nullptr;
        return S_OK;
    }
    HRESULT DoVerb(LONG verb, const void*, IOleClientSite*, LONG, HWND, const RECT*) override {
        std::lock_guard guard(lock_);
        // A configured failure returns before the verb is noted, so verbsDone() lists only the
        // verbs that were accepted.
        if (FAILED(behaviour_.doVerbResult)) return behaviour_.doVerbResult;
        verbsDone_.push_back(verb);
        return S_OK;
    }
    HRESULT EnumVerbs(IEnumOLEVERB** verbs) override {
        std::lock_guard guard(lock_);
        *verbs = nullptr;
        if (FAILED(behaviour_.enumVerbsResult)) return behaviour_.enumVerbsResult;
        *verbs = new VerbList(behaviour_.verbs);
        return S_OK;
    }
    HRESULT Update() override {
        std::lock_guard guard(lock_);
        ++updates_;
        // After an update IsUpToDate answers S_OK, until setBehaviour puts another value in place.
        behaviour_.upToDate = true;
        return S_OK;
    }
    HRESULT IsUpToDate() override {
        std::lock_guard guard(lock_);
        return behaviour_.upToDate ? S_OK : S_FALSE;
    }
    HRESULT GetUserClassID(CLSID* clsid) override {
        *clsid = link_ ? CLSID_FakeLink : CLSID_FakeShapes;
        return S_OK;
    }
    HRESULT GetUserType(DWORD form, LPOLESTR* name) override {
        std::lock_guard guard(lock_);
        *name = nullptr;
        if (FAILED(behaviour_.userTypeResult)) return behaviour_.userTypeResult;
        // The short form is the first word: "FakeShapes Drawing" gives "FakeShapes". Without a
        // space, find returns npos and substr keeps the whole name.
        if (form == USERCLASSTYPE_SHORT) {
            *name = olelite::taskCopy(olelite::wide(behaviour_.userType.substr(0, behaviour_.userType.find(' '))));
            return *name == nullptr ? E_OUTOFMEMORY : S_OK;
        }
        *name = olelite::taskCopy(olelite::wide(behaviour_.userType));
        return *name == nullptr ? E_OUTOFMEMORY : S_OK;
    }
    HRESULT SetExtent(DWORD, SIZEL* size) override {
        std::lock_guard guard(lock_);
        behaviour_.extent = *size;
        return S_OK;
    }
    HRESULT GetExtent(DWORD, SIZEL* size) override {
        std::lock_guard guard(lock_);
        *size = behaviour_.extent;
        return S_OK;
    }
    HRESULT Advise(IAdviseSink* sink, DWORD* connection) override {
        if (sink == nullptr || connection == nullptr) return E_INVALIDARG;
        std::lock_guard guard(lock_);
        // The sink is kept in sinks_ with this reference, until Unadvise or the destructor gives
        // it back. Connection numbers start at 1, so 0 can stand for no connection.
        sink->AddRef();
        *connection = ++connections_;
        sinks_[*connection] = sink;
        return S_OK;
    }
    HRESULT Unadvise(DWORD connection) override {
        IAdviseSink* sink = nullptr;
        {
            // The entry is taken out under the lock, but the sink is released after it: its
            // Release may run code that calls back into this object.
            std::lock_guard guard(lock_);
            auto it = sinks_.find(connection);
            if (it == sinks_.end()) return E_INVALIDARG;
            sink = it->second;
            sinks_.erase(it);
        }
        sink->Release();
        return S_OK;
    }
    HRESULT GetMiscStatus(DWORD, DWORD* status) override {
        if (status == nullptr) return E_POINTER;
        *status = link_ ? OLEMISC_ISLINKOBJECT : 0;
        return S_OK;
    }

    // IPersistStorage
    HRESULT GetClassID(CLSID* clsid) override { return GetUserClassID(clsid); }
    HRESULT IsDirty() override { return S_OK; }
    HRESULT InitNew(IStorage*) override { return S_OK; }
    HRESULT Load(IStorage*) override { return E_UNEXPECTED; }
    HRESULT Save(IStorage* storage, BOOL) override {
        if (storage == nullptr) return E_INVALIDARG;
        std::lock_guard guard(lock_);
        ++saves_;  // tried, whatever the answer
        if (FAILED(behaviour_.saveResult)) return behaviour_.saveResult;
        // The extent goes first, and a failure there skips the second stream. For a link that
        // second stream is the source, since its script is derived from it.
        HRESULT hr = writeStream(storage, extentStream, wordsOf(behaviour_.extent));
        if (SUCCEEDED(hr)) hr = link_ ? writeStream(storage, sourceStream, sourceBytes(source_))
                                      : writeScript(storage, behaviour_.script);
        return hr;
    }
    // A storage given here replaces the held one, with AddRef first in case they are the same.
    // Null means the object carries on with the storage it has.
    HRESULT SaveCompleted(IStorage* storage) override {
        std::lock_guard guard(lock_);
        if (storage != nullptr) {
            storage->AddRef();
            if (storage_ != nullptr) storage_->Release();
            storage_ = storage;
        }
        return behaviour_.saveCompletedResult;
    }
    HRESULT HandsOffStorage() override {
        std::lock_guard guard(lock_);
        if (storage_ != nullptr) storage_->Release();
        // From here on setScript changes only the memory copy, until SaveCompleted supplies a
        // storage again.
        storage_ = nullptr;
        return S_OK;
    }

    // IViewObject2
    HRESULT Draw(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC drawDc, const RECTL* bounds, const RECTL*,
                 DrawContinue, uintptr_t) override {
        if (bounds == nullptr) return E_INVALIDARG;
        Behaviour b;
        {
            std::lock_guard guard(lock_);
            // A snapshot, so that the delay below runs without the lock and other threads can use
            // the object while a slow draw is in progress.
            b = behaviour_;
        }
        if (b.drawDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(b.drawDelayMs));
        {
            std::lock_guard guard(lock_);
            // Noted after the delay and before the configured result is looked at, so failed draws
            // are counted too.
            bounds_.push_back(*bounds);
        }
        if (FAILED(b.drawResult)) return b.drawResult;
        // script() is read now and not taken from the snapshot: a script set during the delay is
        // the one drawn.
        drawScript(drawDc, script());
        return S_OK;
    }
    HRESULT SetAdvise(DWORD, DWORD, IAdviseSink* sink) override {
        std::lock_guard guard(lock_);
        // There is a single view sink, apart from the Advise connections; a new one replaces it
        // and null removes it.
        if (sink != nullptr) sink->AddRef();
        if (viewSink_ != nullptr) viewSink_->Release();
        viewSink_ = sink;
        return S_OK;
    }
    HRESULT GetAdvise(DWORD*, DWORD*, IAdviseSink** sink) override {
        std::lock_guard guard(lock_);
        if (sink != nullptr) {
            *sink = viewSink_;
            if (viewSink_ != nullptr) viewSink_->AddRef();
        }
        return S_OK;
    }
    HRESULT GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, SIZEL* size) override {
        return GetExtent(aspect, size);
    }

    // IDataObject: the object to embed (FakeShapes), the picture.
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
        *medium = STGMEDIUM{};
        {
            std::lock_guard guard(lock_);
            // Counts every request, including those refused below for their format.
            ++dataRequests_;
        }
        // Only three formats pass this check. Once text and metafile are dealt with, what remains
        // is the embedded object, which a link does not offer.
        if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
        if (format->cfFormat == CF_TEXT) return textData(medium);
        if (format->cfFormat == CF_METAFILEPICT) {
            HDC dc = CreateMetaFileA(nullptr);
            drawScript(dc, script());
            HMETAFILE mf = CloseMetaFile(dc);
            SIZEL size{};
            // The metafile's size is the object's current extent, read through the IOleObject
            // method.
            GetExtent(DVASPECT_CONTENT, &size);
            medium->tymed = TYMED_MFPICT;
            medium->hMetaFilePict = olelite::newMetafilePict(mf, size.cx, size.cy);
            DeleteMetaFile(mf);
            return S_OK;
        }
        IStorage* copy = nullptr;
        // A docfile without a name that is deleted on its last release, so the transfer leaves no
        // file behind.
        HRESULT hr = StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE |
                                                   STGM_DELETEONRELEASE, 0, &copy);
        if (SUCCEEDED(hr)) hr = WriteClassStg(copy, CLSID_FakeShapes);
        // The copy carries the class and the script but no extent stream; an object loaded from it
        // keeps the extent configured at that time.
        if (SUCCEEDED(hr)) hr = writeScript(copy, script());
        if (FAILED(hr)) {
            if (copy != nullptr) copy->Release();
            return hr;
        }
        medium->tymed = TYMED_ISTORAGE;
        // The reference from StgCreateDocfile passes to the medium, and whoever releases the
        // medium ends it.
        medium->pstg = copy;
        return S_OK;
    }
    // tymed is a set of bits, so a caller may offer several media; a format is accepted if the one
    // used here is among them.
    HRESULT QueryGetData(FORMATETC* format) override {
        if (format == nullptr) return E_INVALIDARG;
        if (format->cfFormat == CF_METAFILEPICT && (format->tymed & TYMED_MFPICT) != 0) return S_OK;
        if (format->cfFormat == CF_TEXT && (format->tymed & TYMED_HGLOBAL) != 0 && offersText()) return S_OK;
        if (!link_ && format->cfFormat == olelite::embeddedObjectFormat() && (format->tymed & TYMED_ISTORAGE) != 0)
            return S_OK;
        return DV_E_FORMATETC;
    }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }

    // IOleLink (FakeLink)
    HRESULT SetUpdateOptions(DWORD options) override {
        updateOptions_ = options;
        return S_OK;
    }
    HRESULT GetUpdateOptions(DWORD* options) override {
        *options = updateOptions_;
        return S_OK;
    }
    // A null moniker ends the link's source (the picture stays).
    HRESULT SetSourceMoniker(IMoniker* moniker, REFCLSID) override {
        LPOLESTR name = nullptr;
        if (moniker != nullptr && FAILED(moniker->GetDisplayName(nullptr, nullptr, &name))) return E_INVALIDARG;
        // Called before the guard below because it takes lock_ itself. A null moniker therefore
        // empties source_ as well.
        SetSourceDisplayName(name != nullptr ? name : u"");
        CoTaskMemFree(name);
        std::lock_guard guard(lock_);
        if (moniker != nullptr) moniker->AddRef();
        if (sourceMoniker_ != nullptr) sourceMoniker_->Release();
        sourceMoniker_ = moniker;
        return S_OK;
    }
    HRESULT GetSourceMoniker(IMoniker** moniker) override {
        std::lock_guard guard(lock_);
        // A moniker that was set wins. A link that was loaded or created by name has only source_,
        // so one is built from the name; with no name either, the answer is MK_E_NOOBJECT.
        if (sourceMoniker_ != nullptr) {
            sourceMoniker_->AddRef();
            *moniker = sourceMoniker_;
            return S_OK;
        }
        *moniker = nullptr;
        return source_.empty() ? MK_E_NOOBJECT : CreateFileMoniker(source_.c_str(), moniker);
    }
    HRESULT SetSourceDisplayName(LPCOLESTR name) override {
        std::lock_guard guard(lock_);
        source_.assign(name, olelite::wideLength(name));
        return S_OK;
    }
    HRESULT GetSourceDisplayName(LPOLESTR* name) override {
        std::lock_guard guard(lock_);
        *name = olelite::taskCopy(source_);
        return S_OK;
    }
    HRESULT BindToSource(DWORD, void*) override { return S_OK; }
    HRESULT UnbindSource() override { return S_OK; }
    HRESULT Update(void*) override { return Update(); }

    // Server
    void setScript(const std::string& script) override {
        std::vector<IAdviseSink*> sinks;
        {
            std::lock_guard guard(lock_);
            behaviour_.script = script;
            if (storage_ != nullptr) writeScript(storage_, script);
            if (viewSink_ != nullptr) sinks.push_back(viewSink_);
            for (auto& [c, sink] : sinks_) sinks.push_back(sink);
            // Each sink gets a reference while the lock is held and is called after it is dropped.
            // OnViewChange can then draw or unadvise, both of which take lock_, and a sink removed
            // meanwhile stays alive until its turn is over.
            for (IAdviseSink* s : sinks) s->AddRef();
        }
        for (IAdviseSink* s : sinks) {
            s->OnViewChange(DVASPECT_CONTENT, -1);
            s->Release();
        }
    }
    std::string script() const override {
        std::lock_guard guard(lock_);
        // A link shows its source as text and ignores the configured script: source "a.shp" gives
        // "rect 0 0 100 100;text 4 4 a.shp".
        if (link_) return "rect 0 0 100 100;text 4 4 " + olelite::narrow(source_);
        return behaviour_.script;
    }
    void setBehaviour(const Behaviour& b) override {
        std::lock_guard guard(lock_);
        behaviour_ = b;
    }
    std::vector<LONG> verbsDone() const override {
        std::lock_guard guard(lock_);
        return verbsDone_;
    }
    std::u16string hostApp() const override {
        std::lock_guard guard(lock_);
        return hostApp_;
    }
    std::u16string hostObject() const override {
        std::lock_guard guard(lock_);
        return hostObject_;
    }
    bool hasMoniker() const override {
        std::lock_guard guard(lock_);
        return moniker_;
    }
    int advises() const override {
        std::lock_guard guard(lock_);
        // Counts the IOleObject connections only, not the view sink.
        return int(sinks_.size());
    }
    std::u16string linkSource() const override {
        std::lock_guard guard(lock_);
        return source_;
    }
    std::vector<RECTL> drawBounds() const override {
        std::lock_guard guard(lock_);
        return bounds_;
    }
    IOleClientSite* site() const override {
        std::lock_guard guard(lock_);
        // Returned without a reference, for comparing; the object may let go of the site at any
        // later SetClientSite.
        return site_;
    }
    int updates() const override {
        std::lock_guard guard(lock_);
        return updates_;
    }
    int saves() const override {
        std::lock_guard guard(lock_);
        return saves_;
    }
    int dataRequests() const override {
        std::lock_guard guard(lock_);
        return dataRequests_;
    }
    IMoniker* sourceMoniker() const override {
        std::lock_guard guard(lock_);
        // Unlike site(), this adds a reference, which the caller has to release; the result may be
        // null.
        if (sourceMoniker_ != nullptr) sourceMoniker_->AddRef();
        return sourceMoniker_;
    }

    bool offersText() const {
        std::lock_guard guard(lock_);
        return behaviour_.offersText;
    }
    HRESULT textData(STGMEDIUM* medium) {
        std::string name;
        {
            std::lock_guard guard(lock_);
            // At most 511 characters go into a zeroed block of 512 bytes, so a terminating zero
            // always remains.
            name = behaviour_.userType.substr(0, 511);
        }
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 512);
        auto* text = static_cast<char*>(GlobalLock(block));
        if (text == nullptr) return E_OUTOFMEMORY;
        std::copy(name.begin(), name.end(), text);
        GlobalUnlock(block);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        return S_OK;
    }
    int closes() const override {
        std::lock_guard guard(lock_);
        return closes_;
    }

    // Takes what a loaded object's storage holds: the script (or a link's
    // source) and the extent.
    HRESULT load() {
        if (behaviour_.loadFault) throw Win32Fault(EXCEPTION_ACCESS_VIOLATION);
        if (FAILED(behaviour_.loadResult)) return behaviour_.loadResult;
        const std::string s = readScript(storage_);
        if (!s.empty()) behaviour_.script = s;
        extentOf(readStream(storage_, extentStream), behaviour_.extent);
        const std::u16string source = sourceOf(readStream(storage_, sourceStream));
        if (link_ && !source.empty()) source_ = source;
        return S_OK;
    }
    // Gives a newly made FakeShapes object's storage its script at once, without waiting for Save.
    // A link writes nothing here.
    void save() {
        if (storage_ != nullptr && !link_) writeScript(storage_, behaviour_.script);
    }

private:
    olelite::RefCount refs_;
    // Mutable so that the const accessors can lock it too.
    mutable std::mutex lock_;
    bool link_;
    Behaviour behaviour_;
    IStorage* storage_ = nullptr;
    IOleClientSite* site_ = nullptr;
    IAdviseSink* viewSink_ = nullptr;
    std::map<DWORD, IAdviseSink*> sinks_;
    DWORD connections_ = 0;
    std::vector<LONG> verbsDone_;
    std::u16string hostApp_, hostObject_, source_;
    bool moniker_ = false;
    std::vector<RECTL> bounds_;
    DWORD updateOptions_ = OLEUPDATE_ALWAYS;
    IMoniker* sourceMoniker_ = nullptr;
    int updates_ = 0, saves_ = 0, dataRequests_ = 0, closes_ = 0;
};

HRESULT makeFake(bool link, const olelite::CreateRequest& r, IUnknown** object) {
    std::u16string source;
    if (r.sourceName != nullptr) source.assign(r.sourceName, olelite::wideLength(r.sourceName));
    // A source name counts only when a link is being created from it; a loaded link takes its
    // source from the storage in load().
    if (link && r.kind != olelite::CreateRequest::link) {
        source = u"";
    }
    // The object starts with one reference. It passes to the caller on success, and is released
    // here if loading fails or throws.
    auto* o = new FakeObject(link, r.storage, source);
    if (r.kind == olelite::CreateRequest::load) {
        HRESULT hr = S_OK;
        try {
            hr = o->load();
        } catch (...) {
            // A fault thrown by load() goes on to the caller, but the object must go first, or it
            // would stay in the live count.
            o->Release();
            throw;
        }
        if (FAILED(hr)) {
            o->Release();
            return hr;
        }
    } else {
        o->save();
    }
    *object = static_cast<IOleObject*>(o);
    return S_OK;
}

}  // namespace

// The two classes share makeFake and differ only in the link flag that each lambda passes.
void registerServers() {
    olelite::registerClass(CLSID_FakeShapes, u"FakeShapes Drawing",
                           [](const olelite::CreateRequest& r, IUnknown** o) { return makeFake(false, r, o); });
    olelite::registerClass(CLSID_FakeLink, u"FakeLink Link",
                           [](const olelite::CreateRequest& r, IUnknown** o) { return makeFake(true, r, o); });
}

// Sets what objects created from now on will copy. An existing object is changed through its own
// setBehaviour, reached by serverOf.
void setBehaviour(const Behaviour& b) {
    std::lock_guard guard(configLock);
    config() = b;
}

Behaviour behaviour() {
    std::lock_guard guard(configLock);
    return config();
}

// Gives null for a null object or one of another class. The pointer holds no reference, so it is
// good only while the object is kept alive elsewhere.
Server* serverOf(IUnknown* object) {
    void* server = nullptr;
    if (object == nullptr || FAILED(object->QueryInterface(IID_FakeServer, &server))) return nullptr;
    // The cast back from void* is right because QueryInterface stored a Server* there; with
    // several bases, another pointer type would give a wrong address.
    return static_cast<Server*>(server);
}

Server* serverWithSite(const void* site) {
    // liveLock is held while site() takes each object's lock_, so no code may take liveLock while
    // holding an object's lock_. A null site matches nothing, although objects without a site
    // exist.
    std::lock_guard guard(liveLock);
    for (Server* s : liveObjects())
        if (site != nullptr && static_cast<const void*>(s->site()) == site) return s;
    return nullptr;
}

size_t liveServers() { return live; }

}  // namespace fakeserver
