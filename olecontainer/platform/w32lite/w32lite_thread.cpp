// w32lite: CreateThread over std::thread, thread handles and exit codes.
#include "w32lite_thread.h"

#include "w32lite_wait.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace w32lite {
// Drops the calling thread's message queue, windows and timers (message
// system; also done by a thread-local at the end of any other thread).
void endThreadMessages();
void setCurrentThreadId(DWORD id);
}  // namespace w32lite

namespace {

struct W32Thread : W32Object {
    ~W32Thread() override {
        if (thread.joinable()) {
            if (thread.get_id() == std::this_thread::get_id()) {
                thread.detach();
            } else {
                thread.join();
            }
        }
    }

    DWORD wait(DWORD milliseconds) override {
        std::unique_lock guard(lock);
        if (!w32lite::waitUntilReady(guard, changed, milliseconds, [this] { return finished; })) return WAIT_TIMEOUT;
        return WAIT_OBJECT_0;
    }

    bool poll() override {
        std::lock_guard guard(lock);
        return finished;
    }

    void finish(DWORD code) {
        {
            std::lock_guard guard(lock);
            exitCode = code;
            finished = true;
        }
        changed.notify_all();
        w32lite::wakeMessageWaiters();
    }

    std::mutex lock;
    std::condition_variable changed;
    // Held while the thread is joined from outside (joinEndedThread).
    std::mutex joinLock;
    bool finished = false;
    DWORD exitCode = STILL_ACTIVE;
    std::thread thread;
};

}  // namespace

HANDLE CreateThread(SECURITY_ATTRIBUTES*, SIZE_T, LPTHREAD_START_ROUTINE start, void* parameter, DWORD,
                    DWORD* threadId) {
    if (start == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto record = std::make_shared<W32Thread>();
    // Identifiers above the kernel's thread numbers (at most 2^22), given
    // here so that the caller need not wait for the thread to start.
    static std::atomic<DWORD> nextId{0x40000000};
    const DWORD id = nextId++;
    // The thread keeps its record alive; whoever lets it go last joins
    // (or, on the thread itself, detaches).
    W32Thread* raw = record.get();
    {
        std::unique_lock guard(raw->lock);
        raw->thread = std::thread([self = record, start, parameter, id]() mutable {
            w32lite::setCurrentThreadId(id);
            const DWORD code = start(parameter);
            w32lite::endThreadMessages();
            self->finish(code);
            self.reset();
        });
    }
    if (threadId != nullptr) *threadId = id;
    return w32lite::addHandle(std::move(record));
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
    auto t = w32lite::findHandleOf<W32Thread>(thread);
    if (!t || exitCode == nullptr) return FALSE;
    std::lock_guard guard(t->lock);
    *exitCode = t->exitCode;
    return TRUE;
}

namespace w32lite {

bool joinEndedThread(HANDLE thread) {
    auto t = findHandleOf<W32Thread>(thread);
    if (!t) return false;
    {
        std::lock_guard guard(t->lock);
        if (!t->finished) return false;
    }
    std::lock_guard guard(t->joinLock);
    if (!t->thread.joinable()) return true;
    if (t->thread.get_id() == std::this_thread::get_id()) return false;
    t->thread.join();
    return true;
}

}  // namespace w32lite
