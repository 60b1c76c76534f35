// olelite: the static picture object (a metafile picture with no server)
// and OleCreateStaticFromData.  Its storage holds the stream "\3PICT":
// width and height (HIMETRIC, 32-bit little-endian), then the metafile.
#include "olelite_static_object.h"

#include "gdilite_dc.h"

#include <vector>

namespace {

// Turns a metafile picture into a storable, read-only OLE object and back. OleCreateStaticFromData
// fetches a picture, writes it with savePicture and then has createObject load it again through
// makeStaticObject, so a new object and a reloaded one are built the same way. StaticObject serves
// that picture through four interfaces for display, data transfer and saving. The stream layout is
// shared by savePicture and makeStaticObject and must be changed in both together.
constexpr char16_t pictureStream[] = u"\3PICT";

// The lowest byte goes first whatever the machine's byte order: 0x01020304 is stored as 04 03 02
// 01.
void putWord(std::vector<uint8_t>& b, uint32_t w) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(w >> (8 * k)));
}
// The caller must make sure that at + 3 is inside the vector. The bytes are widened to unsigned
// before shifting, so a top byte of 0x80 or more does not run into a sign bit.
uint32_t wordAt(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Declared ahead because StaticObject::Save calls it.
HRESULT savePicture(IStorage* storage, HMETAFILE metafile, SIZEL extent);

// The object takes over the metafile given to its constructor and deletes it at the end. The
// picture and its extent are not changed afterwards, which is why the setters refuse or do nothing
// and IsDirty reports no change.
class StaticObject final : public IOleObject, public IViewObject2, public IDataObject, public IPersistStorage {
public:
    StaticObject(HMETAFILE picture, SIZEL extent) : picture_(picture), extent_(extent) {}
    ~StaticObject() {
        DeleteMetaFile(picture_);
        if (site_ != nullptr) site_->Release();
        if (viewSink_ != nullptr) viewSink_->Release();
    }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        // IUnknown is always answered with the IOleObject base, because COM identity needs one
        // fixed pointer per object. Each base has its own address, so every interface needs its
        // own cast.
        if (iid == IID_IUnknown || iid == IID_IOleObject) *object = static_cast<IOleObject*>(this);
        else if (iid == IID_IViewObject || iid == IID_IViewObject2) *object = static_cast<IViewObject2*>(this);
        else if (iid == IID_IDataObject) *object = static_cast<IDataObject*>(this);
        else if (iid == IID_IPersistStorage) *object = static_cast<IPersistStorage*>(this);
        else return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return refs_.addRef(); }
    ULONG Release() override {
        const ULONG n = refs_.release();
        if (n == 0) delete this;
        // The count is returned from the local copy, as the members are gone after the delete.
        return n;
    }

    // IOleObject: no verbs, nothing to run.
    HRESULT SetClientSite(IOleClientSite* site) override {
        // The new site is referenced before the old one is released, so setting the same site
        // again cannot destroy it in between. A null site just drops the old one.
        if (site != nullptr) site->AddRef();
        if (site_ != nullptr) site_->Release();
        site_ = site;
        return S_OK;
    }
    HRESULT GetClientSite(IOleClientSite** site) override {
        if (site == nullptr) return E_POINTER;
        *site = site_;
        if (site_ != nullptr) site_->AddRef();
        return S_OK;
    }
    HRESULT SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    HRESULT Close(DWORD) override { return S_OK; }
    HRESULT SetMoniker(DWORD, IMoniker*) override { return S_OK; }
    // A static picture has no server to activate, so every verb is refused.
    HRESULT DoVerb(LONG, const void*, IOleClientSite*, LONG, HWND, const RECT*) override { return OLE_E_STATIC; }
    HRESULT EnumVerbs(IEnumOLEVERB** verbs) override {
        if (verbs != nullptr) *verbs = nullptr;
        return OLEOBJ_E_NOVERBS;
    }
    HRESULT Update() override { return S_OK; }
    HRESULT GetUserClassID(CLSID* clsid) override {
        if (clsid == nullptr) return E_POINTER;
        *clsid = CLSID_StaticMetafile;
        return S_OK;
    }
    HRESULT GetUserType(DWORD, LPOLESTR* name) override {
        if (name == nullptr) return E_POINTER;
        *name = olelite::taskCopy(u"Picture (Metafile)");
        return *name == nullptr ? E_OUTOFMEMORY : S_OK;
    }
    HRESULT SetExtent(DWORD, SIZEL*) override { return OLE_E_STATIC; }
    HRESULT GetExtent(DWORD, SIZEL* size) override { return extent(size); }
    // The sink is not kept: the caller gets a fresh connection number, 1 for the first, and no
    // notices follow. Unadvise accepts any number for the same reason.
    HRESULT Advise(IAdviseSink* sink, DWORD* connection) override {
        if (sink == nullptr || connection == nullptr) return E_INVALIDARG;
        *connection = ++connections_;
        return S_OK;
    }
    HRESULT Unadvise(DWORD) override { return S_OK; }
    HRESULT GetMiscStatus(DWORD, DWORD* status) override {
        if (status == nullptr) return E_POINTER;
        *status = OLEMISC_STATIC;
        return S_OK;
    }

    // IPersistStorage: the picture is all there is to keep.
    HRESULT GetClassID(CLSID* clsid) override { return GetUserClassID(clsid); }
    HRESULT IsDirty() override { return S_FALSE; }
    // The picture is supplied at construction, so an existing object can be neither initialised
    // empty nor loaded again; loading goes through makeStaticObject.
    HRESULT InitNew(IStorage*) override { return E_UNEXPECTED; }
    HRESULT Load(IStorage*) override { return E_UNEXPECTED; }
    HRESULT Save(IStorage* storage, BOOL) override {
        if (storage == nullptr) return E_INVALIDARG;
        return savePicture(storage, picture_, extent_);
    }
    HRESULT SaveCompleted(IStorage*) override { return S_OK; }
    HRESULT HandsOffStorage() override { return S_OK; }

    // IViewObject2: the picture played into the drawing context.
    HRESULT Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC drawDc, const RECTL* bounds, const RECTL*,
                 DrawContinue, uintptr_t) override {
        // Content and icon show the same picture; other aspects are refused.
        if (aspect != DVASPECT_CONTENT && aspect != DVASPECT_ICON) return DV_E_DVASPECT;
        if (bounds == nullptr) return E_INVALIDARG;
        return PlayMetaFile(drawDc, picture_) ? S_OK : VIEW_E_DRAW;
    }
    // One sink is held at a time, in the same add-then-release order as SetClientSite; null clears
    // it.
    HRESULT SetAdvise(DWORD, DWORD, IAdviseSink* sink) override {
        if (sink != nullptr) sink->AddRef();
        if (viewSink_ != nullptr) viewSink_->Release();
        viewSink_ = sink;
        return S_OK;
    }
    HRESULT GetAdvise(DWORD*, DWORD*, IAdviseSink** sink) override {
        if (sink != nullptr) {
            *sink = viewSink_;
            if (viewSink_ != nullptr) viewSink_->AddRef();
        }
        return S_OK;
    }
    HRESULT GetExtent(DWORD, LONG, DVTARGETDEVICE*, SIZEL* size) override { return extent(size); }

    // IDataObject: only the picture.
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
        // The medium is emptied once the pointers are checked, so a refused format leaves nothing
        // for the caller to free.
        if (format == nullptr || medium == nullptr) return E_INVALIDARG;
        *medium = STGMEDIUM{};
        if (FAILED(QueryGetData(format))) return DV_E_FORMATETC;
        medium->tymed = TYMED_MFPICT;
        // The receiver gets a copy of the metafile and may release the medium without affecting
        // picture_.
        medium->hMetaFilePict = olelite::newMetafilePict(picture_, extent_.cx, extent_.cy);
        return medium->hMetaFilePict == nullptr ? E_OUTOFMEMORY : S_OK;
    }
    HRESULT QueryGetData(FORMATETC* format) override {
        if (format == nullptr) return E_INVALIDARG;
        // tymed is a set of flags, so a caller offering TYMED_MFPICT among others is accepted. The
        // aspect is not examined.
        return format->cfFormat == CF_METAFILEPICT && (format->tymed & TYMED_MFPICT) != 0 ? S_OK : DV_E_FORMATETC;
    }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    HRESULT extent(SIZEL* size) const {
        if (size == nullptr) return E_POINTER;
        *size = extent_;
        return S_OK;
    }

    olelite::RefCount refs_;
    HMETAFILE picture_;
    SIZEL extent_;
    // This and viewSink_ are counted references, null when unset, and are released in the
    // destructor.
    IOleClientSite* site_ = nullptr;
    IAdviseSink* viewSink_ = nullptr;
    DWORD connections_ = 0;
};

HRESULT savePicture(IStorage* storage, HMETAFILE metafile, SIZEL extent) {
    std::vector<uint8_t> bytes;
    // The two extents fill bytes 0 to 7 and the metafile starts at byte 8. A negative extent
    // survives the trip: -1 is stored as 0xFFFFFFFF and cast back to -1 on loading.
    putWord(bytes, static_cast<uint32_t>(extent.cx));
    putWord(bytes, static_cast<uint32_t>(extent.cy));
    const UINT size = GetMetaFileBitsEx(metafile, 0, nullptr);
    bytes.resize(8 + size);
    GetMetaFileBitsEx(metafile, size, bytes.data() + 8);
    IStream* stream = nullptr;
    // STGM_CREATE replaces a picture stream already in the storage, so saving twice keeps just the
    // newer one.
    HRESULT hr = storage->CreateStream(pictureStream, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0,
                                       &stream);
    if (FAILED(hr)) return hr;
    hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
    stream->Release();
    // The class is written last, so a storage is marked as a static picture only after its stream
    // was written.
    if (SUCCEEDED(hr)) hr = WriteClassStg(storage, CLSID_StaticMetafile);
    return hr;
}

}  // namespace

namespace olelite::detail {

HRESULT makeStaticObject(const CreateRequest& request, IUnknown** object) {
    *object = nullptr;
    // A picture can come just from storage, so fresh and link requests are refused.
    if (request.storage == nullptr || request.kind != CreateRequest::load) return E_INVALIDARG;
    IStream* stream = nullptr;
    HRESULT hr = request.storage->OpenStream(pictureStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream);
    if (FAILED(hr)) return hr;
    STATSTG stat{};
    // STATFLAG_NONAME leaves the name out, so there is no string to free afterwards.
    hr = stream->Stat(&stat, STATFLAG_NONAME);
    std::vector<uint8_t> bytes;
    // At least 26 bytes are needed, so the two extent words and some metafile data are sure to be
    // there; 25 is refused. The upper bound of 2^30 limits the allocation and keeps the later
    // casts to ULONG and UINT from losing bits.
    if (SUCCEEDED(hr) && (stat.cbSize < 8 + 18 || stat.cbSize > (uint64_t(1) << 30))) hr = DV_E_FORMATETC;
    if (SUCCEEDED(hr)) {
        bytes.resize(stat.cbSize);
        ULONG n = 0;
        hr = stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &n);
        // A short read counts as a damaged picture even if the stream reports success.
        if (SUCCEEDED(hr) && n != bytes.size()) hr = DV_E_FORMATETC;
    }
    // Released before hr is checked, so the failures above need no cleanup of their own.
    stream->Release();
    if (FAILED(hr)) return hr;
    HMETAFILE picture = SetMetaFileBitsEx(static_cast<UINT>(bytes.size() - 8), bytes.data() + 8);
    if (picture == nullptr) return E_OUTOFMEMORY;
    const SIZEL extent{static_cast<LONG>(wordAt(bytes, 0)), static_cast<LONG>(wordAt(bytes, 4))};
    *object = static_cast<IOleObject*>(new StaticObject(picture, extent));
    return S_OK;
}

}  // namespace olelite::detail

HRESULT OleCreateStaticFromData(IDataObject* source, REFIID iid, DWORD, FORMATETC* format, IOleClientSite* site,
                                IStorage* storage, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (source == nullptr || storage == nullptr) return E_INVALIDARG;
    // The caller's format is only checked for its clipboard format and may be null; the request
    // sent to the source is the one built below.
    if (format != nullptr && format->cfFormat != CF_METAFILEPICT) return DV_E_FORMATETC;
    FORMATETC f{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
    STGMEDIUM medium{};
    HRESULT hr = source->GetData(&f, &medium);
    if (FAILED(hr)) return hr;
    const auto* pict = medium.tymed == TYMED_MFPICT ? static_cast<METAFILEPICT*>(GlobalLock(medium.hMetaFilePict))
                                                    : nullptr;
    // The metafile is asked for its size before saving, so an empty or invalid one is refused
    // before the storage is touched.
    if (pict == nullptr || GetMetaFileBitsEx(pict->hMF, 0, nullptr) == 0) hr = DV_E_TYMED;
    else hr = savePicture(storage, pict->hMF, SIZEL{pict->xExt, pict->yExt});
    // pict points into the medium, so the medium is released only after the picture is saved, and
    // also when it was refused.
    ReleaseStgMedium(&medium);
    if (FAILED(hr)) return hr;
    // The object is loaded from what was just saved, and the request's site is set on it by
    // createObject.
    const olelite::CreateRequest request{olelite::CreateRequest::load, storage, site, nullptr, nullptr};
    return olelite::createObject(CLSID_StaticMetafile, request, iid, object);
}
