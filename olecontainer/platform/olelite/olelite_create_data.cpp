// olelite: creating embedded and linked objects from offered data, and
// asking what data would make.
#include "olelite_create.h"

#include <vector>

namespace {

// The index -1 asks for the whole content aspect, not a page of it.
FORMATETC formatOf(UINT format, DWORD tymed) {
    return FORMATETC{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, tymed};
}

bool offers(IDataObject* source, UINT format, DWORD tymed) {
    FORMATETC f = formatOf(format, tymed);
    // Compares with S_OK and not SUCCEEDED, since S_FALSE also counts as a success but means no.
    return source->QueryGetData(&f) == S_OK;
}

// The class and path of a link source stream.
HRESULT readLinkSource(IStream* stream, CLSID& clsid, std::u16string& path) {
    uint8_t b[16];
    ULONG n = 0;
    // The provider may hand over the stream with its position at the end, where writing left it.
    stream->Seek(0, STREAM_SEEK_SET, nullptr);
    if (FAILED(stream->Read(b, 16, &n)) || n != 16) return DV_E_FORMATETC;
    // The class takes 16 bytes, its three numbers low byte first: 78 56 34 12 gives Data1 =
    // 0x12345678. The last eight bytes are taken as they are.
    clsid.Data1 = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    clsid.Data2 = static_cast<uint16_t>(b[4] | b[5] << 8);
    clsid.Data3 = static_cast<uint16_t>(b[6] | b[7] << 8);
    for (int k = 0; k < 8; ++k) clsid.Data4[k] = b[8 + k];
    path.clear();
    // The path follows as UTF-16, low byte first (41 00 is 'A'), up to a zero unit or the end of
    // the stream. The bound stops a stream without a terminator from growing the path past 32768
    // units.
    for (size_t k = 0; k < 32768; ++k) {
        uint8_t c[2];
        if (FAILED(stream->Read(c, 2, &n)) || n != 2) break;
        const auto ch = static_cast<char16_t>(c[0] | c[1] << 8);
        if (ch == 0) break;
        path.push_back(ch);
    }
    return path.empty() ? DV_E_FORMATETC : S_OK;
}

}  // namespace

HRESULT OleQueryCreateFromData(IDataObject* source) {
    if (source == nullptr) return E_INVALIDARG;
    // An embedded object wins over a picture when both are offered. OLE_S_STATIC is a success code
    // too, so callers have to compare for it by value.
    if (offers(source, olelite::embeddedObjectFormat(), TYMED_ISTORAGE)) return S_OK;
    if (offers(source, CF_METAFILEPICT, TYMED_MFPICT)) return OLE_S_STATIC;
    return S_FALSE;
}

HRESULT OleQueryLinkFromData(IDataObject* source) {
    if (source == nullptr) return E_INVALIDARG;
    return offers(source, olelite::linkSourceFormat(), TYMED_ISTREAM) ? S_OK : S_FALSE;
}

HRESULT OleCreateFromData(IDataObject* source, REFIID iid, DWORD render, FORMATETC* format, IOleClientSite* site,
                          IStorage* storage, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (source == nullptr || storage == nullptr) return E_INVALIDARG;
    FORMATETC f = formatOf(olelite::embeddedObjectFormat(), TYMED_ISTORAGE);
    STGMEDIUM medium{};
    HRESULT hr = source->GetData(&f, &medium);
    if (FAILED(hr)) {
        // Only a picture: a static object, as OLE makes one.
        if (OleQueryCreateFromData(source) == OLE_S_STATIC)
            return OleCreateStaticFromData(source, iid, render, format, site, storage, object);
        return hr;
    }
    if (medium.tymed != TYMED_ISTORAGE || medium.pstg == nullptr) {
        // GetData succeeded, so the medium belongs to this function and has to be released on each
        // path from here, even when it is of the wrong kind.
        ReleaseStgMedium(&medium);
        return DV_E_TYMED;
    }
    CLSID clsid{};
    hr = ReadClassStg(medium.pstg, &clsid);
    // The copy brings elements and class into the caller's storage. The object is then loaded from
    // there, so the medium can go before createObject runs.
    if (SUCCEEDED(hr)) hr = medium.pstg->CopyTo(0, nullptr, nullptr, storage);
    ReleaseStgMedium(&medium);
    if (FAILED(hr)) return hr;
    const olelite::CreateRequest request{olelite::CreateRequest::load, storage, site, nullptr, nullptr};
    return olelite::createObject(clsid, request, iid, object);
}

HRESULT OleCreateLinkFromData(IDataObject* source, REFIID iid, DWORD, FORMATETC*, IOleClientSite* site,
                              IStorage* storage, void** object) {
    // Same order of checks as OleCreateFromData: the out pointer is tested and cleared first, so
    // later failures leave it null.
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (source == nullptr || storage == nullptr) return E_INVALIDARG;
    FORMATETC f = formatOf(olelite::linkSourceFormat(), TYMED_ISTREAM);
    STGMEDIUM medium{};
    HRESULT hr = source->GetData(&f, &medium);
    if (FAILED(hr)) return hr;
    if (medium.tymed != TYMED_ISTREAM || medium.pstm == nullptr) {
        ReleaseStgMedium(&medium);
        return DV_E_TYMED;
    }
    CLSID clsid{};
    // Declared at this level because the request below holds a pointer into it, which has to stay
    // valid until createObject returns.
    std::u16string path;
    hr = readLinkSource(medium.pstm, clsid, path);
    ReleaseStgMedium(&medium);
    if (FAILED(hr)) return hr;
    IMoniker* moniker = nullptr;
    if (FAILED(hr = CreateFileMoniker(path.c_str(), &moniker))) return hr;
    // The class from the link source goes into the storage before the object is made; if that
    // fails, no object is made and only the moniker is left to drop.
    if (SUCCEEDED(hr = WriteClassStg(storage, clsid))) {
        const olelite::CreateRequest request{olelite::CreateRequest::link, storage, site, moniker, path.c_str()};
        hr = olelite::createObject(clsid, request, iid, object);
    }
    // Drops this function's own reference, whether or not the object was created.
    moniker->Release();
    return hr;
}
