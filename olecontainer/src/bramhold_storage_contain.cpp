// The bytes of the stream "Contain": header and object records in a fixed
// little-endian layout, and the filter of the records a container loads.
#include "bramhold_storage_contain.h"

#include "bramhold.h"

#include <algorithm>

namespace bramhold {

namespace {

// Every field passes through put32 and get32, which place the bytes by shifting, so the layout
// does not depend on the machine's byte order; 0x08675309 is stored as 09 53 67 08. The encode and
// decode functions lay these values at fixed offsets, and decodeContainRecords steps through a
// buffer and lets one ContainRecordFilter decide which records stay. The decoders of a single
// header or record take no size, so the caller has to supply enough bytes.
void put32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (8 * i));
}

uint32_t get32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

void putRect(uint8_t* at, const RECT& r) {
    put32(at, uint32_t(r.left));
    put32(at + 4, uint32_t(r.top));
    put32(at + 8, uint32_t(r.right));
    put32(at + 12, uint32_t(r.bottom));
}

RECT getRect(const uint8_t* at) {
    // Going through int32_t keeps the sign: FF FF FF FF reads as -1 even where LONG is wider.
    return RECT{LONG(int32_t(get32(at))), LONG(int32_t(get32(at + 4))), LONG(int32_t(get32(at + 8))),
                LONG(int32_t(get32(at + 12)))};
}

}  // namespace

std::array<uint8_t, kContainHeaderBytes> encodeContainHeader(const ContainHeader& header) {
    std::array<uint8_t, kContainHeaderBytes> out{};
    put32(out.data(), header.marker);
    put32(out.data() + 4, header.nextNumber);
    putRect(out.data() + 8, header.window);
    return out;
}

ContainHeader decodeContainHeader(const uint8_t* bytes) {
    return ContainHeader{get32(bytes), get32(bytes + 4), getRect(bytes + 8)};
}

std::array<uint8_t, kContainRecordBytes> encodeContainRecord(const ContainRecord& record) {
    std::array<uint8_t, kContainRecordBytes> out{};
    put32(out.data() + kRecordNumberAt, uint32_t(record.number));
    putRect(out.data() + kRecordRectAt, record.rect);
    return out;
}

ContainRecord decodeContainRecord(const uint8_t* bytes) {
    return ContainRecord{int32_t(get32(bytes + kRecordNumberAt)), getRect(bytes + kRecordRectAt)};
}

bool ContainRecordFilter::accept(const ContainRecord& record) {
    if (record.number < 0) {
        log_printf(kTraceStorage, "open_file: Skipping object %#x. Bad number.\n", unsigned(record.number));
        return false;
    }
    if (std::find(seen_.begin(), seen_.end(), record.number) != seen_.end()) {
        log_printf(kTraceStorage, "open_file: Skipping object %d. Duplicate number.\n", record.number);
        return false;
    }
    // Only accepted numbers are remembered, for the life of the filter.
    seen_.push_back(record.number);
    return true;
}

std::vector<ContainRecord> decodeContainRecords(const uint8_t* bytes, size_t size) {
    std::vector<ContainRecord> out;
    ContainRecordFilter filter;
    size_t at = 0;
    // at never passes size, so the subtraction cannot wrap. With 5000 bytes, records are read at 0
    // and 2120, and the loop stops at 4240 with 760 bytes left for the trace below.
    for (; size - at >= kContainRecordBytes; at += kContainRecordBytes) {
        const ContainRecord r = decodeContainRecord(bytes + at);
        if (filter.accept(r)) out.push_back(r);
    }
    if (at != size) {
        log_printf(kTraceStorage, "open_file: %u bytes after the last whole object record ignored.\n",
                   unsigned(size - at));
    }
    return out;
}

}  // namespace bramhold
