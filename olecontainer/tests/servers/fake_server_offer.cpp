// Test servers: clipboard offers (an object to embed, a link source, a
// picture).
#include "fake_servers.h"

namespace fakeserver {

namespace {

// Renders clipboard data on request from a stored offer, building a new medium at each successful
// GetData call. GetData first asks QueryGetData, so the two agree on what is offered. After that
// check the format alone picks the branch: a metafile, a link source stream or, as the last case,
// a storage holding an embedded object. Tests get the object through newOffer and see only
// IDataObject.
class OfferData final : public olelite::Unknown<IDataObject, IID_IDataObject> {
public:
    explicit OfferData(Offer offer) : offer_(std::move(offer)) {}
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (medium == nullptr) return E_INVALIDARG;
        *medium = STGMEDIUM{};
        // The medium is already cleared here, so a refused caller holds an empty one. Any refusal,
        // a null format included, comes back as DV_E_FORMATETC.
        if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
        if (format->cfFormat == CF_METAFILEPICT) {
            HDC dc = CreateMetaFileA(nullptr);
            drawScript(dc, offer_.script);
            HMETAFILE mf = CloseMetaFile(dc);
            medium->tymed = TYMED_MFPICT;
            medium->hMetaFilePict = olelite::newMetafilePict(mf, 2646, 2646);
            DeleteMetaFile(mf);
            return S_OK;
        }
        const DWORD mode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
        if (format->cfFormat == olelite::linkSourceFormat()) {
            IStorage* holder = nullptr;
            IStream* stream = nullptr;
            HRESULT hr = StgCreateDocfile(nullptr, mode | STGM_DELETEONRELEASE, 0, &holder);
            if (SUCCEEDED(hr)) hr = holder->CreateStream(u"LinkSource", mode, 0, 0, &stream);
            if (holder != nullptr) holder->Release();
            if (FAILED(hr)) return hr;
            const CLSID c = CLSID_FakeLink;
            // The three integer fields of the CLSID go out low byte first whatever the host's byte
            // order: Data1 0xF5A0E002 becomes 02 E0 A0 F5. Data4 is a byte array and is copied as
            // it stands.
            uint8_t b[16] = {uint8_t(c.Data1), uint8_t(c.Data1 >> 8), uint8_t(c.Data1 >> 16), uint8_t(c.Data1 >> 24),
                             uint8_t(c.Data2), uint8_t(c.Data2 >> 8), uint8_t(c.Data3), uint8_t(c.Data3 >> 8)};
            for (int k = 0; k < 8; ++k) b[8 + k] = c.Data4[k];
            stream->Write(b, 16, nullptr);
            const std::u16string path = olelite::wide(offer_.linkPath);
            // The terminating null is written too, two bytes a character: a path of 3 characters
            // takes 8 bytes.
            stream->Write(path.c_str(), ULONG((path.size() + 1) * 2), nullptr);
            // Writing left the position at the end; the receiver has to start at the class id.
            stream->Seek(0, STREAM_SEEK_SET, nullptr);
            medium->tymed = TYMED_ISTREAM;
            medium->pstm = stream;
            return S_OK;
        }
        IStorage* storage = nullptr;
        HRESULT hr = StgCreateDocfile(nullptr, mode | STGM_DELETEONRELEASE, 0, &storage);
        if (FAILED(hr)) return hr;
        WriteClassStg(storage, CLSID_FakeShapes);
        IStream* stream = nullptr;
        if (SUCCEEDED(hr = storage->CreateStream(u"Shapes", mode, 0, 0, &stream))) {
            stream->Write(offer_.script.data(), ULONG(offer_.script.size()), nullptr);
            stream->Release();
        }
        medium->tymed = TYMED_ISTORAGE;
        medium->pstg = storage;
        return hr;
    }
    HRESULT QueryGetData(FORMATETC* format) override {
        if (format == nullptr) return E_INVALIDARG;
        // tymed is a bit mask, so a caller accepting several media still matches if the right bit
        // is among them.
        if (offer_.picture && format->cfFormat == CF_METAFILEPICT && (format->tymed & TYMED_MFPICT) != 0) return S_OK;
        if (offer_.embed && format->cfFormat == olelite::embeddedObjectFormat() &&
            (format->tymed & TYMED_ISTORAGE) != 0)
            return S_OK;
        if (!offer_.linkPath.empty() && format->cfFormat == olelite::linkSourceFormat() &&
            (format->tymed & TYMED_ISTREAM) != 0)
            return S_OK;
        return DV_E_FORMATETC;
    }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    Offer offer_;
};

}  // namespace

// The object keeps its own copy, so the caller's Offer may change or go away afterwards.
IDataObject* newOffer(const Offer& offer) { return new OfferData(offer); }

}  // namespace fakeserver
