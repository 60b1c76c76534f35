// The row block writer (see row_block.h).
#include "row_block.h"

#include "vennadok.h"

#include <cstring>

namespace dbserver {

using namespace dbreq;

namespace {

constexpr uint32_t kMaxBlock = 0x7FFFFFFF;  // offset 24 is an int32
constexpr uint32_t kMaxItems = 0xFFFF;      // the header's item word

}  // namespace

// Logical and memo columns have no word of their own and keep the text word set first.
uint16_t rowBlock_typeWord(int valueType, bool acceptsNull) {
    uint16_t word = kRbText;
    if (valueType == kValueDate) word = kRbDate;
    if (valueType == kValueDecimal) word = kRbDecimal;
    if (valueType == kValueInteger) word = kRbInteger;
    return acceptsNull ? static_cast<uint16_t>(word | kRbAcceptsNull) : word;
}

uint16_t rowBlock_widthWord(int valueType, int width, int decimals) {
    const auto w = static_cast<uint32_t>(width);
    if (valueType == kValueDecimal || valueType == kValueInteger) {
        // Width 10 with 2 decimals gives 2560 | 2 = 2562 (0x0A02). The width has only the high
        // byte, so bits above 255 are lost in the cut.
        return static_cast<uint16_t>((w << 8) | static_cast<uint32_t>(decimals));
    }
    return static_cast<uint16_t>(w);
}

bool RowBlockWriter::start(int16_t kind, uint16_t columns) {
    // A block still held from an earlier start is freed here, which lets one writer be started
    // again.
    discard();
    block_ = static_cast<uint8_t*>(dlmSystem_zelCalloc(1, kRbStep));
    if (block_ == nullptr) return false;
    capacity_ = kRbStep;
    used_ = kRbData;
    items_ = 0;
    putU16(block_ + kRbColumns, columns);
    putU16(block_ + kRbKind, static_cast<uint16_t>(kind));
    putU16(block_ + kRbItems, 0);
    return true;
}

bool RowBlockWriter::reserve(size_t bytes) {
    // Subtracting from the limit instead of adding to used_ keeps a huge item length from wrapping
    // the test. Without a started block every item is refused here.
    if (block_ == nullptr || bytes > kMaxBlock - used_) return false;
    if (used_ + bytes <= capacity_) return true;
    const size_t step = bytes >= kRbStep ? bytes : kRbStep;
    // With 2048 bytes held and 2000 used, an item of 100 grows the block to 4096, and one of 3000
    // grows it to 5048.
    size_t grown = capacity_ + step;
    while (grown < used_ + bytes) grown += step;
    if (grown > kMaxBlock) return false;
    void* moved = dlmSystem_zelRealloc(block_, grown);
    if (moved == nullptr) return false;  // the old block stays held
    block_ = static_cast<uint8_t*>(moved);
    // Reallocation does not clear the added tail; this keeps unused bytes zero, as in the block
    // start allocates.
    std::memset(block_ + capacity_, 0, grown - capacity_);
    capacity_ = static_cast<uint32_t>(grown);
    return true;
}

void RowBlockWriter::countItem() {
    ++items_;
    // The header is rewritten with each item, so its count is right whenever the block is handed
    // over.
    putU16(block_ + kRbItems, static_cast<uint16_t>(items_));
}

bool RowBlockWriter::addText(const char* text) {
    const size_t n = std::strlen(text) + 1;
    // The item limit is tested first because the header's 16-bit count would wrap to 0 at 65536.
    if (items_ >= kMaxItems || !reserve(n)) return false;
    std::memcpy(block_ + used_, text, n);
    used_ += static_cast<uint32_t>(n);
    countItem();
    return true;
}

bool RowBlockWriter::addWord(uint16_t word) {
    if (items_ >= kMaxItems || !reserve(2)) return false;
    putU16(block_ + used_, word);
    used_ += 2;
    countItem();
    return true;
}

// Words follow the texts at an even offset: after the 6-byte header, the single name "ID" takes 3
// bytes and ends at 9, so one zero makes it 10.
bool RowBlockWriter::padToEven() {
    if (used_ % 2 == 0) return true;
    if (!reserve(1)) return false;
    block_[used_++] = 0;
    return true;
}

void RowBlockWriter::place(Record r) {
    r.setI32(kOwned, 1);
    // This stays one step even when the block has grown; the true size goes out in kNumber.
    r.setI32(kCapacity, static_cast<int32_t>(kRbStep));
    r.setI32(kNumber, static_cast<int32_t>(used_));
    r.setBlock(block_);
    // The record now owns the block. Forgetting the pointer keeps the destructor from freeing
    // memory the reply still points to.
    block_ = nullptr;
    capacity_ = used_ = items_ = 0;
}

void RowBlockWriter::discard() {
    dlmSystem_zelFree(block_);
    block_ = nullptr;
    capacity_ = used_ = items_ = 0;
}

// Needs a started writer. The parts are laid out by kind, not by column, so two columns add six
// items: two names, two type words, two width words. After a false return the items already
// written remain in the writer.
bool rowBlock_writeDescription(RowBlockWriter& w, const RowColumn* columns, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (!w.addText(columns[i].name)) return false;
    }
    if (!w.padToEven()) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!w.addWord(rowBlock_typeWord(columns[i].valueType, columns[i].acceptsNull))) return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (!w.addWord(rowBlock_widthWord(columns[i].valueType, columns[i].width, columns[i].decimals))) return false;
    }
    return true;
}

}  // namespace dbserver
