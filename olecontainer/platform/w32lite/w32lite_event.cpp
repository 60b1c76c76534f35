// w32lite: events (CreateEventA, SetEvent, ResetEvent) and their waits.
#include "w32lite_sync.h"

#include <chrono>
#include <condition_variable>

namespace {

struct W32Event : W32Object {
    W32Event(bool manual, bool initial) : manualReset(manual), signalled(initial) {}

    DWORD wait(DWORD milliseconds) override {
        std::unique_lock guard(lock);
        auto ready = [this] { return signalled; };
        if (milliseconds == INFINITE) {
            changed.wait(guard, ready);
        } else if (!changed.wait_for(guard, std::chrono::milliseconds(milliseconds), ready)) {
            return WAIT_TIMEOUT;
        }
        if (!manualReset) signalled = false;
        return WAIT_OBJECT_0;
    }

    void set(bool on) {
        {
            std::lock_guard guard(lock);
            signalled = on;
        }
        if (on) changed.notify_all();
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
