// w32lite: global memory blocks.
#include "w32lite_global.h"

#include <new>
#include <vector>

namespace {

struct GlobalBlock : W32Object {
    std::vector<uint8_t> bytes;
};

}  // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T size) {
    auto block = std::make_shared<GlobalBlock>();
    try {
        block->bytes.assign(size == 0 ? 1 : size, 0);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    block->bytes.resize(size);
    return w32lite::addHandle(std::move(block));
}

void* GlobalLock(HGLOBAL block) {
    auto b = w32lite::findHandleOf<GlobalBlock>(block);
    // The block stays alive in the handle table while the caller uses it.
    return b ? static_cast<void*>(b->bytes.data()) : nullptr;
}

BOOL GlobalUnlock(HGLOBAL block) { return w32lite::findHandleOf<GlobalBlock>(block) ? TRUE : FALSE; }

SIZE_T GlobalSize(HGLOBAL block) {
    auto b = w32lite::findHandleOf<GlobalBlock>(block);
    return b ? b->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    if (!w32lite::findHandleOf<GlobalBlock>(block)) return block;
    CloseHandle(block);
    return nullptr;
}
