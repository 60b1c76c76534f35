// The row block: the host-heap reply of DS_DescribeTable, DS_OpenCursor and
// DS_FetchRow.  A 6-byte header (int16 column count, int16 kind, int16 items
// written), then NUL-terminated texts and int16 words; the block starts at
// 2048 bytes and grows by 2048 (by an item's own length for texts of 2048
// bytes or more).  Sizes are kept in 32 bits: a block may pass 32767 bytes.
#pragma once

#include "dbrequest.h"

#include <cstddef>
#include <cstdint>

namespace dbserver {

// Value types of statement validation.
enum ValueType : int {
    kValueText = 1,
    kValueDate = 2,
    kValueDecimal = 3,
    kValueInteger = 4,
    kValueLogical = 5,
    kValueMemo = 6,
};

// One column of a description.
struct RowColumn {
    const char* name;
    int valueType;
    int width;
    int decimals;
    bool acceptsNull;
};

// The description's type word: date 3, decimal 2, integer 4, others 1; bit
// 15 when the column accepts nulls.
uint16_t rowBlock_typeWord(int valueType, bool acceptsNull);
// The width word: for decimal and integer columns (width << 8) | decimals,
// for the others the width, cut to 16 bits.
uint16_t rowBlock_widthWord(int valueType, int width, int decimals);

class RowBlockWriter {
public:
    RowBlockWriter() = default;
    ~RowBlockWriter() { discard(); }
    RowBlockWriter(const RowBlockWriter&) = delete;
    RowBlockWriter& operator=(const RowBlockWriter&) = delete;

    // A new zeroed block of 2048 bytes with its header; false when the host
    // heap has none (nothing held then).
    bool start(int16_t kind, uint16_t columns);
    // The header's column count.
    void setColumns(uint16_t columns) {
        if (block_ != nullptr) dbreq::putU16(block_ + dbreq::kRbColumns, columns);
    }
    // One item; false when the block cannot grow (it stays as it was and is
    // still held, for discard()).
    bool addText(const char* text);
    bool addWord(uint16_t word);
    // One zero byte when the size is odd (not an item).
    bool padToEven();

    bool holding() const { return block_ != nullptr; }
    const uint8_t* data() const { return block_; }
    uint32_t size() const { return used_; }        // header included: the reply's offset 24
    uint32_t capacity() const { return capacity_; }
    uint32_t items() const { return items_; }

    // Hands the block to the reply: offset 12 = 1, 16 = 2048, 24 = size,
    // 28 = the block.  The writer holds nothing afterwards.
    void place(dbreq::Record r);
    // Frees the block (nothing when none is held).
    void discard();

private:
    bool reserve(size_t bytes);
    void countItem();

    uint8_t* block_ = nullptr;
    uint32_t capacity_ = 0;
    uint32_t used_ = 0;
    uint32_t items_ = 0;
};

// A description: every name, a pad byte when the offset is odd, one type
// word per column, one width word per column.  false when memory ran out.
bool rowBlock_writeDescription(RowBlockWriter& w, const RowColumn* columns, size_t count);

}  // namespace dbserver
