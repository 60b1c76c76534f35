// The record's data object (IDataObject), put on the clipboard for cut and
// copy: the object's own data first, then the container's rendering of the
// container format table (the object to embed as a copy of its
// sub-storage, its descriptor, its type name as text).
#include "bramhold.h"
#include "bramhold_site.h"

#include <algorithm>
#include <cstring>

namespace bramhold {

namespace {

// Answers data requests for a record in two stages: GetData and GetDataHere pass the request to
// the object's IDataObject, and when that is absent or fails, renderData builds the format from
// the record itself. The here flag runs through the render functions and settles ownership: when
// set they fill the block or storage the caller supplied, otherwise they create one and hand it
// over in the medium. The two registered format numbers are fetched once and feed the table that
// containerFormats shares with QueryGetData and EnumFormatEtc.
UINT embeddedFormat() {
    static const UINT format = RegisterClipboardFormatA("Embedded Object");
    return format;
}
UINT descriptorFormat() {
    static const UINT format = RegisterClipboardFormatA("Object Descriptor");
    return format;
}

bool inTable(CLIPFORMAT format) {
    const FORMATETC* table = containerFormats();
    return std::any_of(table, table + kContainerFormats, [&](const FORMATETC& f) { return f.cfFormat == format; });
}

// The object's own data object, or null.
IDataObject* ownData(IOleObject* ole) {
    IDataObject* data = nullptr;
    if (ole == nullptr || FAILED(ole->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data)))) return nullptr;
    return data;
}

bool renderText(ConObject& record, STGMEDIUM& medium, bool here) {
    std::string name = userTypeOf(record.ole, USERCLASSTYPE_FULL);
    if (name.empty()) name = "Unknown OLE object";
    HGLOBAL block = here ? medium.hGlobal : GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, kTextBlockSize);
    // GlobalSize gives 0 for a null block, which covers both a failed allocation and a caller's
    // medium without one; the lock is then skipped. A size above 0 also keeps the size - 1 below
    // from wrapping: a 16-byte block takes 15 characters and the terminator, a full one 511.
    const SIZE_T size = std::min<SIZE_T>(GlobalSize(block), kTextBlockSize);
    auto* text = static_cast<char*>(size != 0 ? GlobalLock(block) : nullptr);
    if (text == nullptr) {
        // Frees only a block allocated above; one supplied by the caller stays the caller's.
        if (!here && block != nullptr) GlobalFree(block);
        return false;
    }
    const size_t n = std::min(name.size(), size_t(size) - 1);
    std::memcpy(text, name.data(), n);
    text[n] = '\0';
    GlobalUnlock(block);
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = block;
    return true;
}

bool renderEmbedded(ConObject& record, STGMEDIUM& medium, bool here) {
    if (record.storage == nullptr) return false;
    IStorage* target = here ? medium.pstg : nullptr;
    if (!here) {
        log_printf(kTraceObjects, "dataObjectSupport_getDataEtc: Creating temp storage\n");
        if (FAILED(StgCreateDocfile(nullptr, STGM_DELETEONRELEASE | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                                    0, &target)))
            return false;
    }
    if (target == nullptr) return false;
    const HRESULT hr = record.storage->CopyTo(0, nullptr, nullptr, target);
    // Releasing the temporary storage also deletes its file, through STGM_DELETEONRELEASE; a
    // storage the caller supplied is left alone.
    if (!here && FAILED(hr)) target->Release();
    if (FAILED(hr)) return false;
    medium.tymed = TYMED_ISTORAGE;
    medium.pstg = target;
    return true;
}

}  // namespace

const FORMATETC* containerFormats() {
    static const FORMATETC table[kContainerFormats] = {
        {CLIPFORMAT(embeddedFormat()), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE},
        {CLIPFORMAT(descriptorFormat()), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL},
        {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT},
        {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL},
    };
    return table;
}

std::string userTypeOf(IOleObject* object, DWORD form) {
    LPOLESTR name = nullptr;
    if (object == nullptr || FAILED(object->GetUserType(form, &name)) || name == nullptr) return {};
    std::string out = olelite::narrow(std::u16string(name, olelite::wideLength(name)));
    CoTaskMemFree(name);
    return out;
}

// With no object the class identifier and extent stay zero and both texts are empty, yet a
// descriptor is still built; null means the global block could not be had. The caller owns the
// block.
HGLOBAL objectDescriptorOf(ConObject& record) {
    CLSID clsid{};
    SIZEL extent{};
    if (record.ole != nullptr) {
        record.ole->GetUserClassID(&clsid);
        record.ole->GetExtent(DWORD(record.aspect), &extent);
    }
    const std::u16string type = olelite::wide(userTypeOf(record.ole, USERCLASSTYPE_FULL));
    const std::u16string source = type;
    // Both texts count their terminator: for a four-letter name typeBytes is 5 * 2 = 10, the type
    // name sits at sizeof d and the source at sizeof d + 10, and the block ends at sizeof d + 20.
    const size_t typeBytes = (type.size() + 1) * sizeof(char16_t);
    const size_t size = sizeof(OBJECTDESCRIPTOR) + typeBytes + (source.size() + 1) * sizeof(char16_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, size);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    if (bytes == nullptr) {
        if (block != nullptr) GlobalFree(block);
        return nullptr;
    }
    OBJECTDESCRIPTOR d{};
    d.cbSize = ULONG(size);
    d.clsid = clsid;
    d.dwDrawAspect = DWORD(record.aspect);
    d.sizel = extent;
    d.dwFullUserTypeName = DWORD(sizeof d);
    d.dwSrcOfCopy = DWORD(sizeof d + typeBytes);
    std::memcpy(bytes, &d, sizeof d);
    std::memcpy(bytes + d.dwFullUserTypeName, type.c_str(), typeBytes);
    std::memcpy(bytes + d.dwSrcOfCopy, source.c_str(), (source.size() + 1) * sizeof(char16_t));
    GlobalUnlock(block);
    return block;
}

bool renderData(ConObject& record, const FORMATETC& format, STGMEDIUM& medium, bool here) {
    if (format.cfFormat == CF_TEXT && format.tymed != TYMED_NULL) return renderText(record, medium, here);
    // The descriptor is built in a new block of its own size, so a request to fill the caller's
    // medium is turned down.
    if (format.cfFormat == descriptorFormat() && (format.tymed & TYMED_HGLOBAL) != 0 && !here) {
        HGLOBAL block = objectDescriptorOf(record);
        if (block == nullptr) return false;
        medium.tymed = TYMED_HGLOBAL;
        medium.hGlobal = block;
        return true;
    }
    if (format.cfFormat == embeddedFormat() && (format.tymed & TYMED_ISTORAGE) != 0)
        return renderEmbedded(record, medium, here);
    // CF_METAFILEPICT ends here too: it is in the table, but only the object's own data can supply
    // it.
    return false;
}

HRESULT ConObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
    log_printf(kTraceObjects, "dataObject_getData:\n");
    if (format == nullptr || medium == nullptr) return E_INVALIDARG;
    *medium = STGMEDIUM{};
    if (IDataObject* data = ownData(ole)) {
        const HRESULT hr = data->GetData(format, medium);
        data->Release();
        if (SUCCEEDED(hr)) {
            log_printf(kTraceObjects, "dataObject_getData: returning S_OK\n");
            return S_OK;
        }
        *medium = STGMEDIUM{};
    }
    log_printf(kTraceObjects, "dataObject_getData: calling dataObjectSupport_getDataEtc\n");
    // The medium was cleared again after the object's failed attempt, so nothing it left there
    // reaches the renderer or the caller.
    if (renderData(*this, *format, *medium, false)) {
        log_printf(kTraceObjects, "dataObject_getData: returning S_OK\n");
        return S_OK;
    }
    *medium = STGMEDIUM{};
    log_printf(kTraceObjects, "dataObject_getData: returning DATA_E_FORMATETC\n");
    return DV_E_FORMATETC;
}

// Unlike GetData this leaves the medium uncleared, because it carries the caller's block or
// storage to be filled.
HRESULT ConObject::GetDataHere(FORMATETC* format, STGMEDIUM* medium) {
    if (format == nullptr || medium == nullptr) return E_INVALIDARG;
    if (IDataObject* data = ownData(ole)) {
        const HRESULT hr = data->GetDataHere(format, medium);
        data->Release();
        if (SUCCEEDED(hr)) return S_OK;
    }
    return renderData(*this, *format, *medium, true) ? S_OK : DV_E_FORMATETC;
}

HRESULT ConObject::QueryGetData(FORMATETC* format) {
    if (format == nullptr) return E_INVALIDARG;
    if (inTable(format->cfFormat)) return S_OK;
    HRESULT hr = DV_E_FORMATETC;
    if (IDataObject* data = ownData(ole)) {
        // S_FALSE passes SUCCEEDED, so the comparison with S_OK turns it into a refusal as well.
        hr = data->QueryGetData(format) == S_OK ? S_OK : DV_E_FORMATETC;
        data->Release();
    }
    return hr;
}

HRESULT ConObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
    if (out != nullptr) out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

HRESULT ConObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) {
    if (formats == nullptr) return E_POINTER;
    *formats = nullptr;
    // Only formats to read are listed, and only the container's four; further formats the object
    // itself offers do not show up here.
    if (direction != DATADIR_GET) return E_FAIL;
    *formats = olelite::newFormatEnumerator(containerFormats(), kContainerFormats);
    return *formats == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT ConObject::EnumDAdvise(void** advises) {
    if (advises != nullptr) *advises = nullptr;
    return E_FAIL;
}

}  // namespace bramhold
