// gdilite: reading a metafile record's parameters.  Every read is checked
// against the record's end (and the end of the bits): a read past it is a
// structured fault (Win32Fault with EXCEPTION_ACCESS_VIOLATION), as on
// Win32 a read beyond the mapped bits would be.
#pragma once

#include "w32lite_fault.h"

#include <cstddef>
#include <cstdint>

class MetaRecordReader {
public:
    MetaRecordReader(const uint8_t* record, size_t size) : data_(record), size_(size) {}

    size_t size() const { return size_; }
    const uint8_t* data() const { return data_; }

    uint8_t byte(size_t offset) const {
        check(offset, 1);
        return data_[offset];
    }
    uint16_t u16(size_t offset) const {
        check(offset, 2);
        return uint16_t(data_[offset] | data_[offset + 1] << 8);
    }
    int16_t i16(size_t offset) const { return static_cast<int16_t>(u16(offset)); }
    uint32_t u32(size_t offset) const {
        check(offset, 4);
        return uint32_t(data_[offset]) | uint32_t(data_[offset + 1]) << 8 | uint32_t(data_[offset + 2]) << 16 |
               uint32_t(data_[offset + 3]) << 24;
    }
    int32_t i32(size_t offset) const { return static_cast<int32_t>(u32(offset)); }
    // Faults unless count bytes from offset lie in the record.
    void check(size_t offset, size_t count) const {
        if (offset > size_ || count > size_ - offset) throw Win32Fault(EXCEPTION_ACCESS_VIOLATION);
    }

private:
    const uint8_t* data_;
    size_t size_;
};
