// Fuzz target: arbitrary bytes as another application's clipboard data (a
// link source stream) read by the paste strategy's look at the clipboard
// object and by making a link from it.
#include "bramhold.h"
#include "olelite.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// A data object that serves the fuzzer's bytes as a link source stream. QueryGetData decides which
// formats are accepted, and GetData asks it first, so the two cannot disagree on a refusal.
class LinkSourceBytes final : public olelite::Unknown<IDataObject, IID_IDataObject> {
public:
    // The bytes are copied, so the object does not depend on the fuzzer's buffer, which is valid
    // only during one run.
    LinkSourceBytes(const uint8_t* data, size_t size) : bytes_(data, data + size) {}
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (medium == nullptr) return E_INVALIDARG;
        *medium = STGMEDIUM{};
        if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
        IStorage* holder = nullptr;
        const DWORD mode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
        HRESULT hr = StgCreateDocfile(nullptr, mode | STGM_DELETEONRELEASE, 0, &holder);
        if (FAILED(hr)) return hr;
        IStream* stream = nullptr;
        hr = holder->CreateStream(u"LinkSource", mode, 0, 0, &stream);
        holder->Release();
        if (FAILED(hr)) return hr;
        stream->Write(bytes_.data(), ULONG(bytes_.size()), nullptr);
        // Writing leaves the position at the end; without the rewind a receiver reading from the
        // current position would get nothing.
        stream->Seek(0, STREAM_SEEK_SET, nullptr);
        medium->tymed = TYMED_ISTREAM;
        // The reference from CreateStream passes to the medium, so it is not released here;
        // whoever receives the medium releases it.
        medium->pstm = stream;
        return S_OK;
    }
    HRESULT QueryGetData(FORMATETC* format) override {
        if (format == nullptr) return E_INVALIDARG;
        // tymed is a bit mask, so a request naming several media is accepted as long as a stream
        // is among them.
        if (format->cfFormat == olelite::linkSourceFormat() && (format->tymed & TYMED_ISTREAM) != 0) return S_OK;
        // A picture is offered too, so the strategy looks at the object.
        if (format->cfFormat == CF_METAFILEPICT && (format->tymed & TYMED_MFPICT) != 0) return S_OK;
        return DV_E_FORMATETC;
    }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A static initializer runs once per process, so the configuration is not read again for each
    // input.
    static const bool configured = [] {
        bramholdUtil_getConfiguration(nullptr);
        return true;
    }();
    (void)configured;
    IDataObject* offer = new LinkSourceBytes(data, size);
    OleSetClipboard(offer);
    unsigned char entries[300], options[288];
    // The paste strategy takes the addresses of its buffer pointers, and an array cannot be passed
    // that way, hence the separate position variables.
    unsigned char* entryPos = entries;
    unsigned char* optionPos = options;
    int32_t entryCount = 0, optionCount = 0;
    const int32_t format = int32_t(olelite::linkSourceFormat());
    // The results are ignored: the run is after crashes and memory errors, and the link below is
    // attempted whatever the strategy found.
    bramholdClipboardNative_pasteStrategyAlternate(&entryCount, &entryPos, &format, 1, &optionPos, &optionCount);
    IStorage* storage = nullptr;
    if (SUCCEEDED(StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DELETEONRELEASE,
                                   0, &storage))) {
        IOleObject* link = nullptr;
        if (SUCCEEDED(OleCreateLinkFromData(offer, IID_IOleObject, OLERENDER_NONE, nullptr, nullptr, storage,
                                            reinterpret_cast<void**>(&link))) &&
            link != nullptr)
            link->Release();
        storage->Release();
    }
    // The clipboard is emptied before the last local reference goes, so no offer is carried over
    // into the next input.
    OleSetClipboard(nullptr);
    offer->Release();
    return 0;
}
