// olelite: the OLE task allocator (CoGetMalloc with MEMCTX_TASK).  It knows
// every block it handed out, so DidAlloc answers exactly and Free of a block
// it does not own is refused instead of corrupting the heap.
#pragma once

#include "olelite_types.h"

inline constexpr DWORD MEMCTX_TASK = 1;

struct IMalloc {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual void* Alloc(SIZE_T size) = 0;
    virtual void* Realloc(void* block, SIZE_T size) = 0;
    virtual void Free(void* block) = 0;
    virtual SIZE_T GetSize(void* block) = 0;
    // 1 = this allocator's block, 0 = not, -1 = cannot tell (null).
    virtual int DidAlloc(void* block) = 0;
    virtual void HeapMinimize() = 0;

protected:
    ~IMalloc() = default;
};

HRESULT CoGetMalloc(DWORD context, IMalloc** allocator);

namespace olelite {

// Test controls: the result CoGetMalloc gives (S_OK by default), the blocks
// the task allocator holds, its references, and frees it refused.
void setCoGetMallocResult(HRESULT result);
size_t taskAllocatorBlocks();
ULONG taskAllocatorReferences();
size_t refusedFrees();

}  // namespace olelite
