// The stream "Contain" of a storage file: the container's header (marker,
// next object number, window rectangle) and one fixed-size record per
// object (its number and rectangle; every other field written as zero).
// Encoding and decoding of the bytes, and reading and writing the stream of
// a root storage (with the repair of a damaged one from the sub-storage
// names).
#pragma once

#include "olelite.h"
#include "w32lite.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bramhold {

inline constexpr uint32_t kContainMarker = 0x08675309;
// What a repaired container holds in memory; never written.
inline constexpr uint32_t kRepairedMarker = 0x04582675;
inline constexpr size_t kContainHeaderBytes = 24;
inline constexpr size_t kContainRecordBytes = 2120;
// Trace class of the storage file traces.
inline constexpr uint32_t kTraceStorage = 1;
// The record fields read back.
inline constexpr size_t kRecordNumberAt = 0, kRecordRectAt = 12;

struct ContainHeader {
    uint32_t marker = kContainMarker;
    uint32_t nextNumber = 1;
    RECT window{0, 0, 0, 0};
};

struct ContainRecord {
    int32_t number = 0;
    RECT rect{0, 0, 0, 0};
};

std::array<uint8_t, kContainHeaderBytes> encodeContainHeader(const ContainHeader& header);
ContainHeader decodeContainHeader(const uint8_t* bytes);
std::array<uint8_t, kContainRecordBytes> encodeContainRecord(const ContainRecord& record);
ContainRecord decodeContainRecord(const uint8_t* bytes);

// Keeps the records a container may load: a number over 0x7FFFFFFF or one
// seen before (the first is kept) is traced and left out.
class ContainRecordFilter {
public:
    bool accept(const ContainRecord& record);

private:
    std::vector<int32_t> seen_;
};

// The records of the bytes after the header, filtered; bytes after the
// last whole record are traced and ignored.
std::vector<ContainRecord> decodeContainRecords(const uint8_t* bytes, size_t size);

// ---- the stream in a root storage
// Writes "Contain" anew: the header (always with the valid marker, also for
// a repaired container) and the records in order.  S_OK or the failure.
// created (when given) tells whether the stream could be made at all.
HRESULT writeContainStream(IStorage* root, const ContainHeader& header, const std::vector<ContainRecord>& records,
                           bool* created = nullptr);

struct ContainContents {
    // 0: read; 1: no usable stream (reported, code 3, when it is damaged
    // beyond repair or missing).
    int result = 1;
    bool repaired = false;
    ContainHeader header;
    std::vector<ContainRecord> records;
};
// Reads "Contain" of an opened root: a missing stream reports code 3; a
// short header or a wrong marker reports code 3 and repairs the stream from
// the sub-storage names.  A next object number of 0 reads as 1.
ContainContents readContainStream(IStorage* root);

// Rewrites the records of the stream (positioned after the header) from
// the root's element names and fills the header; 0 repaired, 1 not.  The
// stream ends after the rewritten records.
int attemptFileRepair(IStorage* root, IStream* stream, ContainHeader& header);

// Commits the working storage (STGC_DEFAULT, on STG_E_MEDIUMFULL once more
// with STGC_OVERWRITE); a final failure shows a warning box.
HRESULT commitWorkingStorage(IStorage* storage);

}  // namespace bramhold
