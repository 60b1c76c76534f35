// olelite: the task allocator behind CoGetMalloc.
#include "olelite_malloc.h"

#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace {

// Wraps malloc with a table of live blocks, so that sizes can be asked for and foreign pointers
// recognised. CoGetMalloc hands out the one static instance; its reference count is for reporting
// and never destroys it. One non-recursive mutex guards the table, the counters and the forced
// result, so no method may call another locking method while holding it.
class TaskAllocator final : public IMalloc {
public:
    ULONG AddRef() override {
        std::lock_guard guard(lock_);
        return ++references_;
    }
    ULONG Release() override {
        std::lock_guard guard(lock_);
        // The count stops at 0 rather than wrapping on an extra Release.
        return references_ == 0 ? 0 : --references_;
    }
    void* Alloc(SIZE_T size) override {
        // A request for 0 bytes still gets a distinct block, while the table records the size
        // asked for, 0.
        void* block = std::malloc(size == 0 ? 1 : size);
        if (block == nullptr) return nullptr;
        std::lock_guard guard(lock_);
        blocks_[block] = size;
        return block;
    }
    void* Realloc(void* block, SIZE_T size) override {
        // This comes before the lock because Alloc takes the same mutex.
        if (block == nullptr) return Alloc(size);
        std::lock_guard guard(lock_);
        auto it = blocks_.find(block);
        if (it == blocks_.end()) return nullptr;
        void* moved = std::realloc(block, size == 0 ? 1 : size);
        // A failed realloc leaves the old block valid, and its table entry is still in place to
        // match.
        if (moved == nullptr) return nullptr;
        // The old entry goes first: realloc may return the same address, and erasing afterwards
        // would then drop the new entry. Holding the lock throughout also makes an Alloc that is
        // given the freed address wait until the stale entry is gone.
        blocks_.erase(it);
        blocks_[moved] = size;
        return moved;
    }
    void Free(void* block) override {
        if (block == nullptr) return;
        std::lock_guard guard(lock_);
        auto it = blocks_.find(block);
        // A pointer not in the table, such as one already freed, is counted and never reaches
        // std::free.
        if (it == blocks_.end()) {
            ++refusedFrees_;
            return;
        }
        blocks_.erase(it);
        std::free(block);
    }
    SIZE_T GetSize(void* block) override {
        std::lock_guard guard(lock_);
        auto it = blocks_.find(block);
        return it == blocks_.end() ? SIZE_T(-1) : it->second;
    }
    int DidAlloc(void* block) override {
        if (block == nullptr) return -1;
        std::lock_guard guard(lock_);
        return blocks_.count(block) != 0 ? 1 : 0;
    }
    void HeapMinimize() override {}

    std::mutex lock_;
    std::unordered_map<void*, SIZE_T> blocks_;
    ULONG references_ = 0;
    size_t refusedFrees_ = 0;
    HRESULT getResult_ = S_OK;
};

TaskAllocator& taskAllocator() {
    static TaskAllocator a;
    return a;
}

}  // namespace

HRESULT CoGetMalloc(DWORD context, IMalloc** allocator) {
    if (allocator == nullptr) return E_INVALIDARG;
    *allocator = nullptr;
    if (context != MEMCTX_TASK) return E_INVALIDARG;
    TaskAllocator& a = taskAllocator();
    {
        std::lock_guard guard(a.lock_);
        if (FAILED(a.getResult_)) return a.getResult_;
    }
    // The scope above has ended by now, since AddRef locks the same mutex.
    a.AddRef();
    *allocator = &a;
    return S_OK;
}

namespace olelite {

void setCoGetMallocResult(HRESULT result) {
    TaskAllocator& a = taskAllocator();
    std::lock_guard guard(a.lock_);
    a.getResult_ = result;
}

size_t taskAllocatorBlocks() {
    TaskAllocator& a = taskAllocator();
    std::lock_guard guard(a.lock_);
    return a.blocks_.size();
}

ULONG taskAllocatorReferences() {
    TaskAllocator& a = taskAllocator();
    std::lock_guard guard(a.lock_);
    return a.references_;
}

size_t refusedFrees() {
    TaskAllocator& a = taskAllocator();
    std::lock_guard guard(a.lock_);
    return a.refusedFrees_;
}

}  // namespace olelite
