// w32lite: the handle table, CloseHandle and WaitForSingleObject.
#include "w32lite_handle.h"

#include <map>
#include <mutex>

namespace {

struct HandleTable {
    std::mutex lock;
    std::map<HANDLE, std::shared_ptr<W32Object>> live;
};

HandleTable& table() {
    static HandleTable t;
    return t;
}

}  // namespace

DWORD W32Object::wait(DWORD) { return WAIT_FAILED; }
bool W32Object::poll() { return false; }

namespace w32lite {

HANDLE addHandle(std::shared_ptr<W32Object> object) {
    HANDLE handle = object.get();
    HandleTable& t = table();
    std::lock_guard guard(t.lock);
    t.live.emplace(handle, std::move(object));
    return handle;
}

std::shared_ptr<W32Object> findHandle(HANDLE handle) {
    HandleTable& t = table();
    std::lock_guard guard(t.lock);
    auto it = t.live.find(handle);
    if (it == t.live.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second;
}

size_t liveHandleCount() {
    HandleTable& t = table();
    std::lock_guard guard(t.lock);
    return t.live.size();
}

}  // namespace w32lite

BOOL CloseHandle(HANDLE handle) {
    std::shared_ptr<W32Object> object;  // released outside the lock
    HandleTable& t = table();
    std::lock_guard guard(t.lock);
    auto it = t.live.find(handle);
    if (it == t.live.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    object = std::move(it->second);
    t.live.erase(it);
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    std::shared_ptr<W32Object> object = w32lite::findHandle(handle);
    if (!object) return WAIT_FAILED;
    return object->wait(milliseconds);
}
