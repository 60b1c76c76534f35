// w32lite: events (CreateEventA, SetEvent, ResetEvent) and their waits.
#include "w32lite_sync.h"

#include "w32lite_wait.h"

#include <chrono>
#include <condition_variable>

namespace {

struct W32Event : W32Object {
    W32Event(bool manual, bool initial) : manualReset(manual), signalled(initial) {}

    DWORD wait(DWORD milliseconds) override {
        std::unique_lock guard(lock);
        if (!w32lite::waitUntilReady(guard, changed, milliseconds, [this] { return signalled; })) return WAIT_TIMEOUT;
        if (!manualReset) signalled = false;
        return WAIT_OBJECT_0;
    }

    bool poll() override {
        std::lock_guard guard(lock);
        if (!signalled) return false;
        if (!manualReset) signalled = false;
        return true;
    }

    void set(bool on) {
        {
            std::lock_guard guard(lock);
            signalled = on;
        }
        if (on) {
            changed.notify_all();
            w32lite::wakeMessageWaiters();
        }
    }

    std::mutex lock;
    std::condition_variable changed;
    const bool manualReset;
    bool signalled;
};

}  // namespace

HANDLE CreateEventA(SECURITY_ATTRIBUTES*, BOOL manualReset, BOOL initialState, LPCSTR name) {
    if (name != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return w32lite::addHandle(std::make_shared<W32Event>(manualReset != 0, initialState != 0));
}

BOOL SetEvent(HANDLE event) {
    auto e = w32lite::findHandleOf<W32Event>(event);
    if (!e) return FALSE;
    e->set(true);
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    auto e = w32lite::findHandleOf<W32Event>(event);
    if (!e) return FALSE;
    e->set(false);
    return TRUE;
}
