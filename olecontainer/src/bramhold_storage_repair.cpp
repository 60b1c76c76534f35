// The repair of a damaged "Contain" stream: one record per sub-storage
// named by an object number, the next object number from the highest, and
// the stream cut after the rewritten records.
#include "bramhold.h"
#include "bramhold_storage_contain.h"

#include <cstring>

namespace bramhold {

namespace {

constexpr const char* kRepair = "bramholdConFile_attemptFileRepair";

// The object number an element's name gives ("%08lx"), or -1.
int64_t numberOfName(const std::string& name) {
    if (name.size() != 8) return -1;
    uint32_t value = 0;
    for (char c : name) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return -1;
        value = value << 4 | uint32_t(digit);
    }
    return value;
}

}  // namespace

int attemptFileRepair(IStorage* root, IStream* stream, ContainHeader& header) {
    log_printf(kTraceStorage, "%s: current structure:\n", kRepair);
    log_printf(kTraceStorage, "%s:   marker %#08x, next %#x\n", kRepair, unsigned(header.marker),
               unsigned(header.nextNumber));
    header = ContainHeader{kRepairedMarker, 0, RECT{0, 0, 100, 100}};
    STATSTG stat{};
    HRESULT hr = stream->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(hr)) {
        log_printf(kTraceStorage, "%s: Stat failed %#x\n", kRepair, unsigned(hr));
        return 1;
    }
    // Traces only: the records are made from the names.
    if (stat.cbSize < kContainHeaderBytes) {
        log_printf(kTraceStorage, "%s: DocInfo is too small.\n", kRepair);
    } else if ((stat.cbSize - kContainHeaderBytes) % kContainRecordBytes != 0) {
        log_printf(kTraceStorage, "%s: DocInfo is not integral DocInfo. %d %d (%d %d)\n", kRepair,
                   int(kContainHeaderBytes), int(kContainRecordBytes), int(uint32_t(stat.cbSize >> 32)),
                   int(uint32_t(stat.cbSize)));
    }
    IEnumSTATSTG* elements = nullptr;
    hr = root->EnumElements(0, nullptr, 0, &elements);
    if (FAILED(hr)) {
        log_printf(kTraceStorage, "%s: EnumElements failed %#x\n", kRepair, unsigned(hr));
        return 1;
    }
    uint64_t start = 0;
    stream->Seek(0, STREAM_SEEK_CUR, &start);
    uint64_t end = start;
    uint32_t count = 0;
    int64_t highest = -1;
    STATSTG e{};
    ULONG fetched = 0;
    while (elements->Next(1, &e, &fetched) == S_OK && fetched == 1) {
        ++count;
        const std::string name = e.pwcsName != nullptr ? olelite::narrow(e.pwcsName) : std::string();
        CoTaskMemFree(e.pwcsName);
        const int64_t number = numberOfName(name);
        if (name.size() != 8) {
            log_printf(kTraceStorage, "%s: Name is not 8 characters, skipping.\n", kRepair);
            continue;
        }
        // Names that are no object number (not hexadecimal, or beyond the
        // numbers a record holds) give no record.
        if (number < 0 || number > 0x7FFFFFFF) {
            log_printf(kTraceStorage, "%s: Name '%s' is not an object number, skipping.\n", kRepair, name.c_str());
            continue;
        }
        if (number > highest) {
            log_printf(kTraceStorage, "%s: Highest is %#x, was %#x\n", kRepair, unsigned(number),
                       unsigned(highest < 0 ? 0 : highest));
            highest = number;
        }
        log_printf(kTraceStorage, "%s: Rewriting object ID %#x\n", kRepair, unsigned(number));
        const auto bytes = encodeContainRecord(ContainRecord{int32_t(number), RECT{0, 0, 100, 100}});
        ULONG written = 0;
        hr = stream->Write(bytes.data(), ULONG(bytes.size()), &written);
        end += written;
        if (FAILED(hr) || written != bytes.size()) {
            log_printf(kTraceStorage, "%s: Object stream write failure %#x, object %#x, wanted %d, actual %d.\n",
                       kRepair, unsigned(hr), unsigned(number), int(bytes.size()), int(written));
        }
    }
    elements->Release();
    if (highest < int64_t(count)) {
        header.nextNumber = count;
        log_printf(kTraceStorage, "%s: using counter %#x\n", kRepair, unsigned(count));
    } else {
        header.nextNumber = uint32_t(highest + 1);
        log_printf(kTraceStorage, "%s: using object ID %#x\n", kRepair, unsigned(header.nextNumber));
    }
    // What the damaged stream held after the rewritten records would load
    // as records: the stream ends where they end.
    stream->SetSize(end);
    stream->Seek(int64_t(start), STREAM_SEEK_SET, nullptr);
    return 0;
}

}  // namespace bramhold
