// The stream "Contain" in a root storage: written anew by a save, read by
// an open (a damaged one is reported and repaired).
#include "bramhold.h"
#include "bramhold_storage_contain.h"

namespace bramhold {

namespace {

const std::u16string& containName() {
    static const std::u16string name = olelite::wide("Contain");
    return name;
}

// Reads up to size bytes; the count read (0 on failure).
ULONG readSome(IStream* stream, void* buffer, ULONG size) {
    ULONG read = 0;
    if (FAILED(stream->Read(buffer, size, &read))) return 0;
    return read;
}

HRESULT writeAll(IStream* stream, const void* bytes, ULONG size) {
    ULONG written = 0;
    const HRESULT hr = stream->Write(bytes, size, &written);
    if (FAILED(hr)) return hr;
    return written == size ? S_OK : STG_E_MEDIUMFULL;
}

}  // namespace

HRESULT writeContainStream(IStorage* root, const ContainHeader& header, const std::vector<ContainRecord>& records,
                           bool* created) {
    if (created != nullptr) *created = false;
    if (root == nullptr) return E_POINTER;
    IStream* stream = nullptr;
    HRESULT hr = root->CreateStream(containName().c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0,
                                    &stream);
    if (FAILED(hr)) return hr;
    if (created != nullptr) *created = true;
    ContainHeader written = header;
    // A repaired container's marker stays in memory: the file it writes is
    // a valid one.
    written.marker = kContainMarker;
    const auto head = encodeContainHeader(written);
    hr = writeAll(stream, head.data(), ULONG(head.size()));
    for (size_t i = 0; i < records.size() && SUCCEEDED(hr); ++i) {
        const auto bytes = encodeContainRecord(records[i]);
        hr = writeAll(stream, bytes.data(), ULONG(bytes.size()));
    }
    stream->Release();
    return hr;
}

ContainContents readContainStream(IStorage* root) {
    ContainContents out;
    IStream* stream = nullptr;
    if (root == nullptr ||
        FAILED(root->OpenStream(containName().c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &stream))) {
        bramholdThread_reportError(3, 0);
        return out;
    }
    uint8_t head[kContainHeaderBytes] = {};
    const ULONG read = readSome(stream, head, sizeof head);
    out.header = decodeContainHeader(head);  // what was read, zeros after it
    if (read != sizeof head || out.header.marker != kContainMarker) {
        bramholdThread_reportError(3, 0);
        // The repair rewrites the records after the header.
        stream->Seek(int64_t(kContainHeaderBytes), STREAM_SEEK_SET, nullptr);
        if (attemptFileRepair(root, stream, out.header) != 0) {
            stream->Release();
            return out;
        }
        out.repaired = true;
    }
    if (out.header.nextNumber == 0) out.header.nextNumber = 1;
    // Whole records until a read comes short.
    ContainRecordFilter filter;
    std::vector<uint8_t> record(kContainRecordBytes);
    for (;;) {
        const ULONG n = readSome(stream, record.data(), ULONG(record.size()));
        if (n != record.size()) {
            if (n != 0) log_printf(kTraceStorage, "open_file: %u bytes after the last whole object record ignored.\n",
                                   unsigned(n));
            break;
        }
        const ContainRecord r = decodeContainRecord(record.data());
        if (filter.accept(r)) out.records.push_back(r);
    }
    stream->Release();
    out.result = 0;
    return out;
}

}  // namespace bramhold
